#pragma once

// The program's side of the theme preview's browser. The web view lives in a library of its
// own that is loaded the first time the preview shows, so that a start of the program does
// not load QtWebEngine.
#include "platform/ThemePreviewBrowser.h"

#include <QString>

class QWidget;

namespace WebPreview {

// Before the QApplication: for a run as root, where QtWebEngine's sandbox cannot start, the
// sandbox switched off.
void prepareApplication();

// The web view's library: the one beside the program, else the one the build made.
QString libraryPath();

// Makes the web view in panel from the library at libraryPath(), loading it the first time
// (and the OpenGL context it shares with Qt). Throws std::runtime_error with the loader's
// reason when the library cannot be loaded.
IThemePreviewBrowser *createBrowser(QWidget *panel, const QString &folder);
// The same from the library at path.
IThemePreviewBrowser *createBrowserFrom(const QString &path, QWidget *panel, const QString &folder);

} // namespace WebPreview
