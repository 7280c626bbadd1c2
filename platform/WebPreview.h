#pragma once

// The theme preview's browser on QtWebEngine, the one library that links it: an off-the-record
// profile whose requests are refused unless they name a file directly inside one folder (or are
// inline data), so the preview never reaches the network. The program loads it at run time
// (platform/WebPreviewLoader.h) and reaches it through createThemePreviewBrowser alone.
#include "platform/ThemePreviewBrowser.h"

#include <QString>

class QWidget;
class QWebEngineView;

namespace WebPreview {

// The web view, made a child of panel and filling it; it lives as long as panel.
extern "C" Q_DECL_EXPORT IThemePreviewBrowser *createThemePreviewBrowser(QWidget *panel,
                                                                         const QString &folder);
inline constexpr char kCreateSymbol[] = "createThemePreviewBrowser";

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
