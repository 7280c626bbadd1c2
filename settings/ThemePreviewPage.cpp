/*
 * Builds the HTML page that previews a theme and controls how its rebuilds follow one another. The
 * page comes from a template whose markers are replaced by style sheets and class names.
 * TThemePreviewRebuilds merges requests that arrive during a rebuild, so rebuilds never nest.
 */
#include "settings/ThemePreviewPage.h"

#include "core/Conversions.h"
#include "platform/SettingsStore.h"

#include <QScopeGuard>
#include <QUrl>

#include <exception>

namespace Settings {

// Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing and no quote can end
// the attribute: "my sheet.css" becomes "my%20sheet.css". A "/" is encoded too, so pass a bare
// file name, not a path.
QString themePreviewLink(const QString &fileName)
{
    return QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") +
           QString::fromLatin1(QUrl::toPercentEncoding(fileName)) + QStringLiteral("\">");
}

QString themePreviewPage(const QStringList &templateLines, const QString &adminLteCss,
                         const QString &compiledSheetName, const QString &userSheetName,
                         const TThemePreviewSettings &settings)
{
    QString page = templateLines.join(QStringLiteral("\r\n"));
    const auto replace = [&page](const QString &marker, const QString &text) {
        page.replace(marker, text, Qt::CaseInsensitive);
    };
    // The compiled sheet is linked after the inline styles, so its rules win where both are
    // equally specific.
    replace(QStringLiteral("<!--STYLE-->"), QStringLiteral("<style>") + adminLteCss +
                                                QStringLiteral("</style>") +
                                                themePreviewLink(compiledSheetName));
    // Without a user sheet the marker stays in the page, where it is an HTML comment and shows
    // nothing.
    if (!userSheetName.isEmpty())
        replace(QStringLiteral("<!--STYLESHEET-->"), themePreviewLink(userSheetName));
    // A value that cannot be read as a boolean counts as no border.
    const bool border = TSettingsStore::parseBool(settings.navbarBorder).value_or(false);
    replace(QStringLiteral("{ThemeSidebarClass}"), settings.sidebarClass);
    replace(QStringLiteral("{ThemeNavbarClass}"), GetNavbarClass(settings.navbarClass));
    replace(QStringLiteral("{ThemeBrandLogoClass}"), settings.brandLogoClass);
    replace(QStringLiteral("{ThemeAccentColor}"), settings.accentColor);
    replace(QStringLiteral("{ThemeNavbarBorder}"),
            border ? QStringLiteral("border-bottom") : QString());
    return page;
}

QString themePreviewSystemText(const QString &systemPart, const QString &userPart)
{
    return systemPart + QStringLiteral("\r\n\r\n") + userPart;
}

QString themePreviewPageName()
{
    return QStringLiteral("varnisto_preview.html");
}

void TThemePreviewRebuilds::run(const std::function<void()> &rebuild)
{
    // Reached when a rebuild leads to another call before it has ended. The request is only noted,
    // so three calls during one rebuild cause a single further run.
    if (m_running) {
        m_pending = true;
        return;
    }
    m_running = true;
    // Resets the flag on the rethrow below as well; otherwise every later request would only be
    // noted and never run.
    const auto done = qScopeGuard([this] { m_running = false; });
    // A failed rebuild keeps the old page; a request it missed still runs, and the first
    // error is reported after the last run.
    std::exception_ptr error;
    do {
        // Cleared before the rebuild, not after it, so that a request arriving during the rebuild
        // is kept for the next round.
        m_pending = false;
        try {
            rebuild();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    } while (m_pending);
    if (error)
        std::rethrow_exception(error);
}

} // namespace Settings
