#pragma once

// What the picture programs share: the program's settings kept in a folder of their own, the
// folder the pictures go to, and pictures of a widget or of the whole screen once drawn.
class QString;
class QTemporaryDir;
class QWidget;

namespace Screens {

// The program's settings file in `settings`, git looked for in `gitFolder`.
void useSettings(const QTemporaryDir &settings, const QString &gitFolder);

// The folder named by the program's first argument (`fallback` without one), made when missing.
QString outputFolder(int argc, char **argv, const QString &fallback);

// Lets the window system draw for `milliseconds`.
void settle(int milliseconds);

// The widget as it draws itself, saved to `file` once drawn.
bool saveWidget(QWidget &widget, const QString &file);

// The whole screen (ImageMagick's import) saved to `file` after `milliseconds` to draw.
bool saveScreen(const QString &file, int milliseconds = 600);

// The window shown and raised, then the whole screen saved to `file` a second later.
bool shoot(QWidget &window, const QString &file);

} // namespace Screens
