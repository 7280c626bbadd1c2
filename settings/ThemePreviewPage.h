#pragma once

// The theme preview's page and System view texts, and the rule that gathers rebuild requests:
// plain functions and a small state class that the main window's preview uses and tests call.
#include <QString>
#include <QStringList>

#include <functional>

namespace Settings {

// The project settings the preview page shows, as the project stores them.
struct TThemePreviewSettings
{
    QString sidebarClass;   // ThemeSidebarClass
    QString navbarClass;    // ThemeNavbarClass, before GetNavbarClass
    QString brandLogoClass; // ThemeBrandLogoClass
    QString accentColor;    // ThemeAccentColor
    QString navbarBorder;   // ThemeNavbarBorder, a Boolean text
};

// The link element of a style sheet lying beside the page; the name is URL-encoded.
QString themePreviewLink(const QString &fileName);

// The filled preview page. Markers and placeholders are matched ignoring letter case and
// replaced wherever they occur: "<!--STYLE-->" by the AdminLTE sheet inline and the compiled
// sheet's link, "<!--STYLESHEET-->" by the user sheet's link (kept when userSheetName is
// empty), then the five placeholders in this order: sidebar class, navbar class (through
// GetNavbarClass), brand logo class, accent colour, navbar border ("border-bottom" when the
// Boolean text is on, otherwise nothing).
QString themePreviewPage(const QStringList &templateLines, const QString &adminLteCss,
                         const QString &compiledSheetName, const QString &userSheetName,
                         const TThemePreviewSettings &settings);

// The System view's text: the system part, an empty line, the user part.
QString themePreviewSystemText(const QString &systemPart, const QString &userPart);

// The file name of the written page, in the work folder beside the compiled sheet.
QString themePreviewPageName();

// One guard for the timer's rebuild and "Compile styles": a rebuild asked for while one runs
// (the style compilers let events run) is remembered and runs once right after it ends, so
// no change stays unseen and two rebuilds never overlap.
class TThemePreviewRebuilds
{
public:
    // Runs the rebuild now, or, while one runs, once after it. The first error of a rebuild
    // passes through after the last run, with the guard released.
    void run(const std::function<void()> &rebuild);
    bool running() const { return m_running; }
    bool pending() const { return m_pending; }

private:
    bool m_running = false;
    bool m_pending = false;
};

} // namespace Settings
