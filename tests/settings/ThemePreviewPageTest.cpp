#include "settings/ThemePreviewPage.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Settings::TThemePreviewSettings;

namespace {

TThemePreviewSettings someSettings()
{
    TThemePreviewSettings settings;
    settings.sidebarClass = QStringLiteral("sidebar-dark-primary");
    settings.navbarClass = QStringLiteral("navbar-white");
    settings.brandLogoClass = QStringLiteral("brand-x");
    settings.accentColor = QStringLiteral("accent-teal");
    settings.navbarBorder = QStringLiteral("True");
    return settings;
}

} // namespace

// Catches a marker matched only in one letter case or only once, or the link of a sheet whose
// name breaks out of its attribute.
TEST(ThemePreviewPageTest, MarkersInAnyCaseAndEveryPlace)
{
    const QStringList lines{QStringLiteral("<head><!--style--><!--STYLESHEET--></head>"),
                            QStringLiteral("<!--Style--> <!--stylesheet-->")};
    const QString page =
        Settings::themePreviewPage(lines, QStringLiteral("a{b:c}"), QStringLiteral("qv1.css"),
                                   QStringLiteral("my \"x\".css"), {});
    const QString compiled =
        QStringLiteral("<style>a{b:c}</style><link rel=\"stylesheet\" type=\"text/css\" "
                       "href=\"qv1.css\">");
    const QString user =
        QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"my%20%22x%22.css\">");
    EXPECT_EQ(page, QStringLiteral("<head>") + compiled + user + QStringLiteral("</head>\r\n") +
                        compiled + QStringLiteral(" ") + user);
}

// Catches the user sheet's marker removed when there is no user sheet.
TEST(ThemePreviewPageTest, StylesheetMarkerStaysWithoutUserSheet)
{
    const QString page =
        Settings::themePreviewPage({QStringLiteral("<!--STYLESHEET-->|{ThemeNavbarBorder}")}, {},
                                   QStringLiteral("a.css"), {}, {});
    EXPECT_EQ(page, QStringLiteral("<!--STYLESHEET-->|"));
}

// Catches a Boolean text read wrongly, the navbar class not completed, or a placeholder left.
TEST(ThemePreviewPageTest, Placeholders)
{
    const QStringList lines{QStringLiteral("{ThemeSidebarClass}|{themenavbarclass}|"
                                           "{ThemeBrandLogoClass}|{ThemeAccentColor}|"
                                           "{ThemeNavbarBorder}")};
    const std::pair<const char *, const char *> borders[] = {{"True", "border-bottom"},
                                                             {"true", "border-bottom"},
                                                             {"1", "border-bottom"},
                                                             {"False", ""},
                                                             {"0", ""},
                                                             {"", ""},
                                                             {"x", ""}};
    for (const auto &[text, expected] : borders) {
        SCOPED_TRACE(text);
        TThemePreviewSettings settings = someSettings();
        settings.navbarBorder = QString::fromLatin1(text);
        EXPECT_EQ(Settings::themePreviewPage(lines, {}, QStringLiteral("a.css"), {}, settings),
                  QStringLiteral("sidebar-dark-primary|navbar-white navbar-light|brand-x|"
                                 "accent-teal|") +
                      QString::fromLatin1(expected));
    }
    TThemePreviewSettings dark = someSettings();
    dark.navbarClass = QStringLiteral("navbar-primary");
    EXPECT_EQ(Settings::themePreviewPage({QStringLiteral("{ThemeNavbarClass}")}, {},
                                         QStringLiteral("a.css"), {}, dark),
              QStringLiteral("navbar-primary navbar-dark"));
}

// Catches the placeholders filled out of order: a value that itself reads like a later
// placeholder is filled too, one that reads like an earlier one stays.
TEST(ThemePreviewPageTest, PlaceholderOrder)
{
    TThemePreviewSettings settings = someSettings();
    settings.sidebarClass = QStringLiteral("{ThemeAccentColor}");
    settings.accentColor = QStringLiteral("{ThemeSidebarClass}");
    EXPECT_EQ(Settings::themePreviewPage({QStringLiteral("{ThemeSidebarClass}")}, {},
                                         QStringLiteral("a.css"), {}, settings),
              QStringLiteral("{ThemeSidebarClass}"));
}

TEST(ThemePreviewPageTest, SystemViewJoin)
{
    EXPECT_EQ(Settings::themePreviewSystemText(QStringLiteral("a{}"), QStringLiteral("b{}")),
              QStringLiteral("a{}\r\n\r\nb{}"));
    EXPECT_EQ(Settings::themePreviewSystemText({}, {}), QStringLiteral("\r\n\r\n"));
}

// Catches a request during a rebuild lost, run inside it, or run more than once after it; and
// a failed rebuild leaving the guard shut.
TEST(ThemePreviewPageTest, RebuildGuard)
{
    Settings::TThemePreviewRebuilds rebuilds;
    int runs = 0, depth = 0, deepest = 0;
    std::function<void()> rebuild = [&] {
        ++runs;
        deepest = std::max(deepest, ++depth);
        if (runs == 1) {
            rebuilds.run(rebuild);
            rebuilds.run(rebuild);
        }
        --depth;
    };
    rebuilds.run(rebuild);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(deepest, 1);
    EXPECT_FALSE(rebuilds.running());

    runs = 0;
    EXPECT_THROW(rebuilds.run([&] {
        if (++runs == 1) {
            rebuilds.run([] {});
            throw std::runtime_error("compile failed");
        }
    }),
                 std::runtime_error);
    EXPECT_EQ(runs, 2); // the remembered request still ran
    EXPECT_FALSE(rebuilds.running());
    rebuilds.run([&] { ++runs; });
    EXPECT_EQ(runs, 3);
}
