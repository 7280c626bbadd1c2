#pragma once

// What the theme preview asks of its browser; the web view implements it, tests record it.
#include <QUrl>

class IThemePreviewBrowser
{
public:
    virtual ~IThemePreviewBrowser() = default;
    // Empty while no page was shown yet.
    virtual QUrl currentUrl() const = 0;
    virtual void navigate(const QUrl &url) = 0;
    // Loads the shown page again, bypassing the cache.
    virtual void reloadBypassingCache() = 0;
};
