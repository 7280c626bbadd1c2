#pragma once

// The theme preview's browser on QtWebEngine: an off-the-record profile whose requests are
// refused unless they name a file directly inside one folder (or are inline data), so the
// preview never reaches the network.
#include "platform/ThemePreviewBrowser.h"

#include <QString>

class QWidget;
class QWebEngineView;

namespace WebPreview {

// Before the QApplication: the shared OpenGL contexts QtWebEngine asks for, and, for a run as
// root (where its sandbox cannot start), the sandbox switched off.
void prepareApplication();

// The address rule of the preview's interceptor.
bool isAllowedAddress(const QUrl &url, const QString &folder);

class TWebPreviewBrowser : public IThemePreviewBrowser
{
public:
    // The view is made a child of parent and fills it; it lives as long as parent.
    TWebPreviewBrowser(QWidget *parent, const QString &folder);
    QUrl currentUrl() const override;
    void navigate(const QUrl &url) override;
    void reloadBypassingCache() override;
    QWebEngineView *view() const { return m_view; }

private:
    QWebEngineView *m_view = nullptr;
};

} // namespace WebPreview
