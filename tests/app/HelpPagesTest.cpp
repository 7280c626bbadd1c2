// The help pages: every page and anchor the program names is shipped, the pages' own links
// lead somewhere, and Help shows them in the program's own window.
#include "tests/main/MainWindowFixture.h"
#include "tests/main/TestEnvironment.h"

#include "app/HelpWindow.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QDesktopServices>
#include <QDirIterator>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString HelpFolder = buildTreePath(VARNISTO_BASE_FOLDER "/help/");

struct THelpReference
{
    QString page;
    QString anchor;
    QString where; // the file that names it
};

// A quoted help page name, with an optional anchor: "tools.htm#package".
const QRegularExpression &quotedHelpPage()
{
    static const QRegularExpression pattern(
        QStringLiteral("\"([A-Za-z0-9_-]+\\.htm)(?:#([A-Za-z0-9_-]+))?\""));
    return pattern;
}

// The help pages named in the program's sources and in the settings sheets it ships.
QList<THelpReference> referencesInSources()
{
    QList<THelpReference> references;
    const QString root = buildTreePath(VARNISTO_SOURCE_FOLDER "/");
    for (const char *folder : {"app", "database", "objects", "tables", "fields", "generation",
                               "settings", "reports", "model", "platform", "base/src"}) {
        QDirIterator files(root + QString::fromLatin1(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui"),
                            QStringLiteral("*.xml")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            auto matches = quotedHelpPage().globalMatch(TestEnvironment::readText(file));
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                references.append({match.captured(1), match.captured(2), file.mid(root.size())});
            }
        }
    }
    return references;
}

QSet<QString> anchorsOf(const QString &page)
{
    static const QRegularExpression anchor(QStringLiteral("\\b(?:id|name)=\"([^\"]+)\""));
    QSet<QString> anchors;
    auto matches = anchor.globalMatch(TestEnvironment::readText(HelpFolder + page));
    while (matches.hasNext())
        anchors.insert(matches.next().captured(1));
    return anchors;
}

void expectShipped(const THelpReference &reference)
{
    SCOPED_TRACE((reference.where + QStringLiteral(": ") + reference.page + QLatin1Char('#') +
                  reference.anchor)
                     .toStdString());
    ASSERT_TRUE(QFileInfo::exists(HelpFolder + reference.page));
    if (!reference.anchor.isEmpty()) {
        EXPECT_TRUE(anchorsOf(reference.page).contains(reference.anchor));
    }
}

class HelpWindowTest : public TProgramSettingsTest
{
};

} // namespace

// Catches a help page or anchor that the code opens but the base folder does not ship.
TEST(HelpPagesTest, EveryPageAndAnchorTheProgramNamesIsShipped)
{
    const QList<THelpReference> references = referencesInSources();
    QStringList pages;
    for (const THelpReference &reference : references)
        pages << reference.page;
    // The scan itself must see the pages the program is known to open.
    EXPECT_TRUE(pages.contains(QStringLiteral("index.htm")));
    EXPECT_TRUE(pages.contains(QStringLiteral("integrate.htm")));
    for (const THelpReference &reference : references)
        expectShipped(reference);
}

// Catches a help page linking to a page or anchor that is not there.
TEST(HelpPagesTest, LinksBetweenThePagesLeadSomewhere)
{
    static const QRegularExpression link(
        QStringLiteral("href=\"([A-Za-z0-9_-]+\\.htm)?(?:#([A-Za-z0-9_-]+))?\""));
    const QStringList pages = QDir(HelpFolder).entryList({QStringLiteral("*.htm")}, QDir::Files);
    ASSERT_TRUE(pages.contains(QStringLiteral("index.htm")));
    for (const QString &page : pages) {
        auto matches = link.globalMatch(TestEnvironment::readText(HelpFolder + page));
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const QString target = match.captured(1).isEmpty() ? page : match.captured(1);
            expectShipped({target, match.captured(2), QStringLiteral("help/") + page});
        }
    }
}

// Catches Help handed to the desktop browser, which may refuse to start (as root) without the
// program hearing of it: the page opens in the program's own window, which names its file, at
// the anchor asked for; a page that is not there is named in a message.
TEST_F(HelpWindowTest, PagesOpenInTheProgramsOwnWindow)
{
    TMainForm form;
    MessageService::clearTest();
    TestEnvironment::urls().opened.clear();
    form.action(QStringLiteral("HelpContentsItem"))->trigger();
    auto *window = form.findChild<THelpWindow *>(QStringLiteral("HelpWindow"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->currentPage().toLocalFile(), QDir::cleanPath(HelpFolder + "index.htm"));
    EXPECT_TRUE(window->findChild<QLabel *>(QStringLiteral("lblHelpFile"))
                    ->text()
                    .contains(QDir::toNativeSeparators(QDir::cleanPath(HelpFolder + "index.htm"))));
    EXPECT_TRUE(TestEnvironment::urls().opened.isEmpty());

    form.OpenHelpFile(QStringLiteral("integrate.htm#settings"));
    EXPECT_EQ(form.findChildren<THelpWindow *>().size(), 1);
    EXPECT_EQ(window->currentPage().fileName(), "integrate.htm");
    EXPECT_EQ(window->currentPage().fragment(), "settings");
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_TRUE(TestEnvironment::urls().opened.isEmpty());

    form.OpenHelpFile(QStringLiteral("nosuchpage.htm"));
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().contains("nosuchpage.htm"));
}
