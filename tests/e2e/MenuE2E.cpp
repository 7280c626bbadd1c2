// End to end for the menu: items made in the menu editor through its dialog's rows (a custom
// item with a hostile URL, a group title with a child, a hidden item, a navbar item with a
// child, a reordered object item), generated through Generate All and the real generator, and
// served by php -S: every page shows that menu in that order and nesting, escaped. On SQLite
// the sub-menu and the dropdown are opened in chromium too (MenuBrowser.js).
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "database/QtConnection.h"
#include "tables/frmDbTree.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/e2e/E2eGeneration.h"
#include "tests/e2e/E2eProjectTest.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

using E2eGeneration::answerOf;
using E2eGeneration::TPage;
using ServerEnvironment::TServer;

namespace {

const QString kHostileUrl = QStringLiteral("https://example.org/?q=\"x\"<y>&z=1");

const char *const kSqliteFixture[] = {
    "CREATE TABLE menu_customers (id integer PRIMARY KEY, name varchar(60) NOT NULL)",
    "CREATE TABLE menu_orders (id integer PRIMARY KEY, customer integer)",
    "INSERT INTO menu_customers (name) VALUES ('Harbour Books')",
};

const char *const kPostgresFixture[] = {
    "DROP SCHEMA IF EXISTS menu_e2e CASCADE",
    "CREATE SCHEMA menu_e2e",
    "CREATE TABLE menu_e2e.menu_customers (id serial PRIMARY KEY, name varchar(60) NOT NULL)",
    "CREATE TABLE menu_e2e.menu_orders (id serial PRIMARY KEY, customer integer)",
    "INSERT INTO menu_e2e.menu_customers (name) VALUES ('Harbour Books')",
};

const char *const kMariaDbFixture[] = {
    "DROP TABLE IF EXISTS menu_orders",
    "DROP TABLE IF EXISTS menu_customers",
    "CREATE TABLE menu_customers (id int AUTO_INCREMENT PRIMARY KEY, name varchar(60) NOT NULL) "
    "ENGINE=InnoDB",
    "CREATE TABLE menu_orders (id int AUTO_INCREMENT PRIMARY KEY, customer int) ENGINE=InnoDB",
    "INSERT INTO menu_customers (name) VALUES ('Harbour Books')",
};

TPage get(QNetworkAccessManager &network, const QString &url)
{
    return answerOf(network.get(QNetworkRequest(QUrl(url))));
}

// The part of the page between two markers.
QString between(const QString &text, const QString &from, const QString &to)
{
    const qsizetype start = text.indexOf(from);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(to, start + from.size());
    return text.mid(start, end < 0 ? -1 : end - start);
}

// The menu's texts and their markup in page order: "header:Reports", "link:Docs", ...
QStringList menuShape(const QString &html)
{
    static const QRegularExpression piece(QStringLiteral(
        "<li class=\"nav-header\">([^<]*)</li>|<p>([^<]*)(?:<i class=\"right[^\"]*\"></i>)?</p>|"
        "<ul class=\"nav nav-treeview\">|</ul>"));
    QStringList shape;
    for (auto it = piece.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<ul")))
            shape << QStringLiteral("(");
        else if (m.captured(0) == QLatin1String("</ul>"))
            shape << QStringLiteral(")");
        else if (!m.captured(1).isEmpty())
            shape << QStringLiteral("header:") + m.captured(1);
        else
            shape << m.captured(2).trimmed();
    }
    return shape;
}

const QString kSuite = QStringLiteral("MenuE2E");
const QString kSqliteName = QStringLiteral("menus.db");

class MenuE2E : public E2eGeneration::TProjectTest
{
protected:
    // The cases read the site MenuE2ESite generates once per database.
    void SetUp() override
    {
        shareSite(kSuite);
        ASSERT_NO_FATAL_FAILURE(openSharedSite(kSqliteName));
    }

    // Only this test's own tables, so that the menu holds no items of the others'.
    void connectProject()
    {
        ASSERT_NO_FATAL_FAILURE(
            TProjectTest::connectProject(QStringLiteral("menu_e2e"), [](const QString &name) {
                return name.startsWith(QLatin1String("menu_"));
            }));
        ASSERT_EQ(m_form->PROJECT()->Database()->ObjectCount(), 2);
    }

    int row(const QString &text) const
    {
        const auto &rows = m_form->tblMenu();
        for (int i = 0; i < rows.count(); ++i)
            if (rows.value(i, QStringLiteral("Text")).toString() == text)
                return i;
        return -1;
    }

    // Adds an item after the focused one (or as its child) and gives it its values.
    void addItem(TfrmDbTree &dialog, bool child, const QString &text, const QString &url,
                 const QList<std::pair<const char *, QVariant>> &more = {})
    {
        if (child)
            dialog.miAddChildClick();
        else
            dialog.miAddClick();
        auto &rows = m_form->tblMenu();
        const int added = rows.count() - 1;
        rows.setValue(added, QStringLiteral("Text"), text);
        rows.setValue(added, QStringLiteral("Url"), url);
        for (const auto &[field, value] : more)
            rows.setValue(added, QString::fromLatin1(field), value);
        dialog.focusRow(added);
    }

    // The menu editor as a user works it: the Tools command, the dialog's commands, OK.
    void editMenu()
    {
        bool shown = false;
        QTimer::singleShot(50, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<TfrmDbTree *>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                shown = true;
                const int orders = row(QStringLiteral("menu_orders"));
                dialog->focusRow(orders);
                addItem(*dialog, false, QStringLiteral("Docs"), kHostileUrl,
                        {{"IconClass", QStringLiteral("fas fa-book")}});
                addItem(*dialog, false, QStringLiteral("Reports"), QString(), {{"Group", true}});
                addItem(*dialog, false, QStringLiteral("Secret"), QStringLiteral("secret.php"),
                        {{"Show", false}});
                addItem(*dialog, false, QStringLiteral("Help"), QString(), {{"Navbar", true}});
                addItem(*dialog, true, QStringLiteral("About"), QStringLiteral("about.php"));
                dialog->focusRow(row(QStringLiteral("Help")));
                addItem(*dialog, false, QStringLiteral("Tools"), QString());
                addItem(*dialog, true, QStringLiteral("Calculator"), QStringLiteral("calc.php"));
                // menu_customers, menu_orders, Docs, Reports, Secret, Help(About),
                // Tools(Calculator): the orders go under Reports, the customers after Docs.
                dialog->focusRow(row(QStringLiteral("menu_orders")));
                dialog->miMoveDownClick();
                dialog->miMoveDownClick();
                dialog->miMoveDownLevelClick();
                dialog->focusRow(row(QStringLiteral("menu_customers")));
                dialog->miMoveDownClick();
                dialog->accept();
                return;
            }
        });
        m_form->action(QStringLiteral("dxBarBtnMenuEditor"))->trigger();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(MessageService::shownTexts().isEmpty())
            << MessageService::shownTexts().join('\n').toStdString();
    }
};

} // namespace

// The setup case: the menu edited in the menu editor and Generate All into the shared site.
class MenuE2ESite : public MenuE2E
{
protected:
    void SetUp() override
    {
        shareSite(kSuite);
        setUpProject(QStringLiteral("menus"), kSqliteName,
                     {kSqliteFixture, kPostgresFixture, kMariaDbFixture});
    }
};

TEST_P(MenuE2ESite, Generate)
{
    ASSERT_NO_FATAL_FAILURE(connectProject());
    ASSERT_NO_FATAL_FAILURE(editMenu());
    ASSERT_NO_FATAL_FAILURE(generate());
}

// The cleanup case: the shared site's database on the server dropped.
class MenuE2ESiteCleanup : public E2eGeneration::TProjectTest
{
};

TEST_P(MenuE2ESiteCleanup, DropsTheSitesDatabase)
{
    shareSite(kSuite);
    dropSharedDatabase();
}

// Catches a menu that the editor does not store, the generator does not nest or order, a
// hidden item shown, a navbar item in the sidebar, and a URL printed unescaped.
TEST_P(MenuE2E, EveryPageShowsTheEditedMenu)
{
    const QString base = startPhp();
    QNetworkAccessManager network;
    const QStringList expected{QStringLiteral("Docs"),
                               QStringLiteral("menu_customers"),
                               QStringLiteral("header:Reports"),
                               QStringLiteral("menu_orders"),
                               QStringLiteral("Tools"),
                               QStringLiteral("("),
                               QStringLiteral("Calculator"),
                               QStringLiteral(")"),
                               QStringLiteral(")")};
    for (const char *page : {"index.php", "menu_customerslist.php", "menu_orderslist.php"}) {
        SCOPED_TRACE(page);
        const TPage answer = get(network, base + QString::fromLatin1(page));
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        const QString sidebar =
            between(answer.body, QStringLiteral("nav-sidebar"), QStringLiteral("</nav>"));
        QStringList shape = menuShape(sidebar);
        EXPECT_EQ(shape.join(QLatin1Char('|')), expected.join(QLatin1Char('|')))
            << sidebar.toStdString();
        EXPECT_FALSE(answer.body.contains(QLatin1String("Secret")));
        EXPECT_TRUE(sidebar.contains(
            QStringLiteral("href=\"https://example.org/?q=&quot;x&quot;&lt;y&gt;&amp;z=1\"")))
            << sidebar.toStdString();
        EXPECT_FALSE(answer.body.contains(QLatin1String("\"x\"<y>")));
        EXPECT_TRUE(sidebar.contains(QLatin1String("<i class=\"nav-icon fas fa-book\"></i>")));
        const QString navbar =
            between(answer.body, QStringLiteral("varnisto-navbar-menu"), QStringLiteral("</ul>"));
        EXPECT_TRUE(navbar.contains(QLatin1String("nav-item dropdown")));
        EXPECT_TRUE(navbar.contains(QLatin1String(">Help</a>")));
        EXPECT_TRUE(navbar.contains(QLatin1String("href=\"about.php\">About</a>")));
        EXPECT_FALSE(sidebar.contains(QLatin1String("About")));
    }
    const QString list = get(network, base + QStringLiteral("menu_orderslist.php")).body;
    EXPECT_TRUE(
        list.contains(QLatin1String("<li class=\"nav-item\"><a href=\"menu_orderslist.php\" "
                                    "class=\"nav-link active\">")))
        << between(list, QStringLiteral("nav-sidebar"), QStringLiteral("</nav>")).toStdString();
}

// The edited menu in chromium (MenuBrowser.js), on SQLite alone: registered with the browser
// tooling.
class MenuBrowser : public MenuE2E
{
};

TEST_P(MenuBrowser, EditedMenuOpensInTheBrowser)
{
    if (qEnvironmentVariable("VARNISTO_CHROMIUM").isEmpty())
        FAIL()
            << "VARNISTO_CHROMIUM names no browser: the browser cases run with the browser tooling";
    E2eGeneration::runBrowserScript(
        buildTreePath(VARNISTO_E2E_FOLDER "/MenuBrowser.js"),
        {startPhp(), qEnvironmentVariable("VARNISTO_MENU_SCREENSHOTS", m_folder.path())});
}

namespace {

const auto kDatabases =
    ::testing::Values(TServer{"SQLite", "", "SQLite"}, TServer{"PostgreSQL", "PG", "PostgreSQL"},
                      TServer{"MariaDB", "MARIADB", "MySQL"});
std::string databaseName(const ::testing::TestParamInfo<TServer> &info)
{
    return info.param.name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Databases, MenuE2ESite, kDatabases, databaseName);
INSTANTIATE_TEST_SUITE_P(Databases, MenuE2E, kDatabases, databaseName);
INSTANTIATE_TEST_SUITE_P(Databases, MenuE2ESiteCleanup,
                         ::testing::Values(TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         databaseName);
INSTANTIATE_TEST_SUITE_P(Databases, MenuBrowser, ::testing::Values(TServer{"SQLite", "", "SQLite"}),
                         databaseName);
