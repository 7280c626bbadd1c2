#include "app/MainForm.h"

#include "ui/DLLForm.h"
#include "app/HelpWindow.h"
#include "app/MainFormCharsets.h"
#include "ui/MessageService.h"
#include "app/MainFormRules.h"
#include "app/ModelCreation.h"
#include "platform/SettingsStore.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/TestEnvironment.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenu>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTimer>
#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>

namespace {

// A main window whose project commands record their calls instead of opening anything.
class TRecordingMainForm : public TMainForm
{
public:
    QList<std::pair<QString, bool>> opened;
    int generations = 0;
    QString genAllDuringGeneration;
    bool generationThrows = false;

    void OpenProjFile(const QString &fileName, bool sync) override
    {
        opened.append({fileName, sync});
    }
    void BtnGenerateClick(bool) override
    {
        ++generations;
        genAllDuringGeneration = ROOT()->Setting(QStringLiteral("GenAll")).toString();
        if (generationThrows)
            throw std::runtime_error("generation failed");
    }
};

class MainWindowTest : public TProgramSettingsTest
{
};

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Catches a start-up that stops at the first missing data file and leaves no model behind.
TEST_F(MainWindowTest, MissingThemeFileIsNamedAndTheModelStillExists)
{
    QTemporaryDir base;
    QFile::copy(buildTreePath(VARNISTO_BASE_FOLDER "/src/phpcodebase.xml"),
                base.filePath(QStringLiteral("phpcodebase.xml")));
    QDir(base.path()).mkpath(QStringLiteral("src"));
    QFile::rename(base.filePath(QStringLiteral("phpcodebase.xml")),
                  base.filePath(QStringLiteral("src/phpcodebase.xml")));
    useBaseFolder(base.path());

    TMainForm form;
    const QStringList texts = shownTexts();
    EXPECT_EQ(texts.filter(QStringLiteral("themes/theme.xml")).size(), 1)
        << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("phpcodebase.xml")).isEmpty());
    ASSERT_NE(form.ROOT(), nullptr);
    EXPECT_NE(form.PROJECT(), nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Varnisto 2021"));
}

// Catches a staged base folder that start-up cannot read without errors.
TEST_F(MainWindowTest, ShippedBaseFolderStartsWithoutErrors)
{
    TMainForm form;
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(form.BaseFolder(), buildTreePath(VARNISTO_BASE_FOLDER "/"));
    EXPECT_EQ(form.ChartTypes().size(), 16);
    EXPECT_EQ(form.ValidationTypes().value(29), QStringLiteral("Regular Expression"));
    EXPECT_EQ(form.DateFormats().value(117), QStringLiteral("dmyHi"));
    EXPECT_FALSE(form.PreviewStyles().value(0).isEmpty());
}

// Catches a project path split by a blank not being joined again, or another file opened.
TEST_F(MainWindowTest, CommandLineProjectIsOpenedWithSync)
{
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("dir/my proj.QRX")), "<project/>");
    writeFile(folder.filePath(QStringLiteral("dir/readme.txt")), "text");

    TRecordingMainForm form;
    form.setCommandLine({folder.filePath(QStringLiteral("dir/my")), QStringLiteral("proj.QRX")});
    form.show();
    ASSERT_EQ(form.opened.size(), 1);
    EXPECT_EQ(form.opened.at(0).first, folder.filePath(QStringLiteral("dir/my proj.QRX")));
    EXPECT_TRUE(form.opened.at(0).second);

    TRecordingMainForm other;
    other.setCommandLine({folder.filePath(QStringLiteral("dir/readme.txt"))});
    other.show();
    EXPECT_TRUE(other.opened.isEmpty());
}

// Catches F9 being taken from the menus while no project is open.
TEST_F(MainWindowTest, F9WithoutProjectIsNotHandled)
{
    TRecordingMainForm form;
    EXPECT_FALSE(form.FormShortCut(Qt::Key_F9, Qt::NoModifier));
    EXPECT_FALSE(form.FormShortCut(Qt::Key_F9, Qt::ControlModifier));
    EXPECT_FALSE(form.FormShortCut(Qt::Key_F5, Qt::NoModifier));
    EXPECT_EQ(form.generations, 0);
}

// Catches "GenAll" left on after a generation that failed.
TEST_F(MainWindowTest, GenAllIsResetAfterAFailedGeneration)
{
    TRecordingMainForm form;
    form.ROOT()->NewProject(QStringLiteral("demo"));
    form.generationThrows = true;
    EXPECT_TRUE(form.FormShortCut(Qt::Key_F9, Qt::ShiftModifier));
    EXPECT_EQ(form.generations, 1);
    EXPECT_EQ(form.genAllDuringGeneration, QStringLiteral("True"));
    EXPECT_EQ(form.ROOT()->Setting(QStringLiteral("GenAll")).toString(), QStringLiteral("False"));
    EXPECT_EQ(form.PageControl2->currentWidget(), form.TabGenerate);

    form.genAllDuringGeneration.clear();
    EXPECT_TRUE(form.FormShortCut(Qt::Key_F9, Qt::ControlModifier));
    EXPECT_EQ(form.generations, 2);
    EXPECT_EQ(form.genAllDuringGeneration, QStringLiteral("False"));
}

// Catches a help page whose anchor is lost or escaped into the file name.
TEST_F(MainWindowTest, HelpPageOpensAtItsAnchor)
{
    TMainForm form;
    form.OpenHelpFile(QStringLiteral("tools.htm#package"));
    auto *help = form.findChild<THelpWindow *>(QStringLiteral("HelpWindow"));
    ASSERT_TRUE(help);
    const QUrl page = help->currentPage();
    EXPECT_TRUE(page.isLocalFile());
    EXPECT_EQ(page.toLocalFile(), buildTreePath(VARNISTO_BASE_FOLDER "/help/tools.htm"));
    EXPECT_EQ(page.fragment(), QStringLiteral("package"));
    form.OpenHelpFile(QString());
    EXPECT_EQ(help->currentPage().toLocalFile(),
              buildTreePath(VARNISTO_BASE_FOLDER "/help/index.htm"));
}

// Catches a two-button box that still answers Cancel, and a three-button box losing one.
TEST_F(MainWindowTest, TimedMessageBoxAnswersWithItsButtons)
{
    MessageService::testQueue().push({mrYes});
    EXPECT_EQ(ShowTimedMessageBox(QStringLiteral("Title"), QStringLiteral("Go on?"),
                                  QStringLiteral("Yes,No")),
              mrYes);
    MessageService::testQueue().push({mrNo});
    EXPECT_EQ(ShowTimedMessageBox(QStringLiteral("Title"), QStringLiteral("Go on?"),
                                  QStringLiteral("Yes,No")),
              mrNo);
    ASSERT_EQ(MessageService::shown().size(), 2);
    EXPECT_EQ(MessageService::shown().at(0).buttonCaptions(),
              (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));

    // Esc and the window manager's close are refused while there is no Cancel button.
    TDLLForm form;
    form.removeCancel();
    form.reject();
    EXPECT_EQ(form.result(), 0);

    MessageService::testQueue().push({mrCancel});
    EXPECT_EQ(ShowTimedMessageBox(QStringLiteral("Title"), QStringLiteral("Which?"),
                                  QStringLiteral("Replace,Keep,Stop")),
              mrCancel);
    EXPECT_EQ(
        MessageService::shown().last().buttonCaptions(),
        (QStringList{QStringLiteral("Replace"), QStringLiteral("Keep"), QStringLiteral("Stop")}));
}

// Catches a search timer that keeps firing when the tree has nothing to search.
TEST_F(MainWindowTest, SearchTimerStopsWithAnEmptyTree)
{
    TMainForm form;
    QTimer *search = form.timer(QStringLiteral("SearchTreeViewTimer"));
    search->start();
    form.SearchTreeViewTimerTimer();
    EXPECT_FALSE(search->isActive());
}

// Catches a main window whose commands lack the names other code finds them by.
TEST_F(MainWindowTest, CommandsCarryTheirNamesAndShortcuts)
{
    TMainForm form;
    for (const char *name : {"FileNew", "FileOpen", "dxBarBtnSaveCopy", "Close1", "SaveDefault1",
                             "dxBarBtnGenerateAll", "dxBarBtnGenerateLast", "dxBarBtnComposer",
                             "dxBarBtnGitSync", "HelpContentsItem", "dxBarBtnHPage", "HelpAbout",
                             "dxBarBtnDbs", "dxBarBtnWordWrap", "dxBarBtnCodeRepository"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(form.findChild<QAction *>(QString::fromLatin1(name)), nullptr);
    }
    EXPECT_EQ(form.action(QStringLiteral("dxBarBtnGenerateAll"))->shortcut(),
              QKeySequence(Qt::Key_F9));
    EXPECT_EQ(form.action(QStringLiteral("FileSaveAs"))->shortcut(),
              QKeySequence(QStringLiteral("Shift+Ctrl+S")));
    EXPECT_FALSE(form.GitMenu->isEnabled());
    EXPECT_FALSE(form.StatusPanelVisible(0));
}

// Catches a second start that forgets the first one's placement, or a window below 800 x 600.
TEST_F(MainWindowTest, SecondStartRestoresPlacementAndLayout)
{
    {
        TMainForm first;
        first.show();
        first.resize(1010, 707);
        first.findChild<QDockWidget *>(QStringLiteral("dpDatabase"))->hide();
        first.close();
    }
    EXPECT_TRUE(TSettingsStore::program().sectionExists(QStringLiteral("Menu")));
    TMainForm second;
    second.show();
    EXPECT_EQ(second.size(), QSize(1010, 707));
    EXPECT_TRUE(second.findChild<QDockWidget *>(QStringLiteral("dpDatabase"))->isHidden());
    {
        TMainForm small;
        small.show();
        small.resize(300, 200);
        small.close();
    }
    TMainForm third;
    EXPECT_GE(third.width(), 800);
    EXPECT_GE(third.height(), 600);
}

} // namespace

namespace {

// Catches a charset list out of step with the HTML settings, or Esc still taking a row.
TEST_F(MainWindowTest, CharsetListTakesTheRowUnlessEscWasPressed)
{
    EXPECT_EQ(App::charsetRows().size(), 50);
    EXPECT_EQ(App::codePageOfCharset(QStringLiteral("utf-8")), 65001);
    EXPECT_EQ(App::codePageOfCharset(QStringLiteral("no-such")), 0);

    TMainForm form;
    TCharsetDropDown *list = form.LMDListBox1();
    form.dropDownCharsets();
    // Each column is as wide as its longest text.
    for (int column = 0; column < list->columnCount(); ++column) {
        int widest = 0;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(
                                          list->topLevelItem(row)->text(column)));
        EXPECT_GE(list->header()->sectionSize(column), widest) << column;
    }
    list->setCurrentItem(list->topLevelItem(44));
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(form.cbCharSet->text(), QStringLiteral("utf-8"));

    form.dropDownCharsets();
    list->setCurrentItem(list->topLevelItem(47));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(form.cbCharSet->text(), QStringLiteral("iso-8859-1"));
}

} // namespace

namespace {

// Catches F9 run twice, once by the window's shortcut hook and once more by the menu's action.
TEST_F(MainWindowTest, F9KeyRunsTheGenerationOnce)
{
    TRecordingMainForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.tvTables->setFocus();
    form.ROOT()->NewProject(QStringLiteral("demo"));
    QTest::keyClick(form.tvTables, Qt::Key_F9);
    EXPECT_EQ(form.generations, 1);
    EXPECT_EQ(form.genAllDuringGeneration, QStringLiteral("True"));
}

// The names of the window's commands that are enabled now.
QStringList enabledCommands(const TMainForm &form)
{
    QStringList names;
    for (const QAction *command : form.findChildren<QAction *>()) {
        const QString name = command->objectName();
        if (!name.isEmpty() && form.action(name) == command && command->isEnabled())
            names.append(name);
    }
    names.sort();
    return names;
}

// Catches a start-up without a model that hides the error, leaves commands working on a model
// that is not there, or lets a menu's rules enable them again.
TEST_F(MainWindowTest, WithoutAModelOnlyExitHelpAndTheDatabaseViewStayEnabled)
{
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("HomePageUrl"),
                                          QStringLiteral("https://example.org/"));
    App::setModelFactory([]() -> KTVPtr { throw std::runtime_error("model library missing"); });
    std::unique_ptr<TMainForm> form;
    try {
        form = std::make_unique<TMainForm>();
    } catch (...) {
        App::setModelFactory({});
        throw;
    }
    App::setModelFactory({});
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("model library missing")});
    EXPECT_EQ(form->ROOT(), nullptr);
    EXPECT_EQ(form->PROJECT(), nullptr);

    QStringList expected = App::commandsWithoutModel();
    expected.sort();
    EXPECT_EQ(enabledCommands(*form), expected);
    form->show();
    form->FileMenuPopup();
    form->ViewMenuPopup();
    form->ToolsMenuPopup();
    form->HelpMenuPopup();
    EXPECT_EQ(enabledCommands(*form), expected);
    EXPECT_FALSE(form->FormShortCut(Qt::Key_F9, Qt::NoModifier));
    EXPECT_EQ(shownTexts().size(), 1) << shownTexts().join('\n').toStdString();
}

// Writes a stand-in "node" printing the version, as the real one does with --version.
void writeNodeProgram(const QString &folder, const QByteArray &version)
{
    QFile node(QDir(folder).filePath(QStringLiteral("node")));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.write("#!/bin/sh\necho " + version + "\n");
    node.close();
    node.setPermissions(node.permissions() | QFileDevice::ExeOwner);
}

// Catches a Node.js on the PATH that is not taken (or not remembered), an old one taken, the
// base folder's missing Node.js not named once the start's check has answered, without anyone
// asking for the folder, or named twice.
TEST_F(MainWindowTest, NodeIsTakenFromThePathOrItsAbsenceIsNamed)
{
    const QByteArray oldPath = qgetenv("PATH");
    struct Case
    {
        const char *name;
        QByteArray version; // empty: no node on the PATH
        bool fromPath;
    };
    const Case cases[] = {
        {"a recent node on the PATH", "v20.11.1", true},
        {"a node older than 12.13", "v12.12.0", false},
        {"no node at all", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageService::clearTest();
        TSettingsStore::program().deleteValue(QStringLiteral("Settings\\General"),
                                              QStringLiteral("NodePath"));
        QTemporaryDir bin;
        QTemporaryDir base;
        useBaseFolder(base.path());
        if (!c.version.isEmpty())
            writeNodeProgram(bin.path(), c.version);
        // The stand-in names its shell by its full path, so the PATH holds its folder alone.
        qputenv("PATH", QFile::encodeName(bin.path()));
        TMainForm form;
        const QString found = form.DetectNodePath();
        qputenv("PATH", oldPath);
        const QString missing =
            QStringLiteral("node.exe (>= 12.13) not found in ") + base.path() + "/node.";
        const auto named = [&] { return shownTexts().filter(missing).size(); };
        const auto rememberedPath = [] {
            return TSettingsStore::program().readString(QStringLiteral("Settings\\General"),
                                                        QStringLiteral("NodePath"), QString());
        };
        TSettingsStore::program().deleteValue(QStringLiteral("Settings\\General"),
                                              QStringLiteral("NodePath"));
        // The window's own check answers through the event loop.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return c.fromPath ? !rememberedPath().isEmpty() : named() > 0; }, 10000));

        const QString remembered = rememberedPath();
        if (c.fromPath) {
            EXPECT_EQ(found, bin.path() + QLatin1Char('/'));
            EXPECT_EQ(form.NodeFolder(), found);
            EXPECT_EQ(remembered, found);
            EXPECT_TRUE(shownTexts().filter(QStringLiteral("node.exe")).isEmpty())
                << shownTexts().join('\n').toStdString();
        } else {
            EXPECT_EQ(found, base.path() + QStringLiteral("/node"));
            EXPECT_EQ(form.NodeFolder(), found);
            EXPECT_TRUE(remembered.isEmpty());
            EXPECT_EQ(named(), 1) << shownTexts().join('\n').toStdString();
        }
    }
    useBaseFolder(buildTreePath(VARNISTO_BASE_FOLDER));
}

// Catches a folder asked for before the start's check has answered that is not the checked
// one: the asking waits for the answer, and the old node's absence is named once.
TEST_F(MainWindowTest, NodeFolderAskedAtOnceWaitsForTheCheck)
{
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir bin;
    QTemporaryDir base;
    useBaseFolder(base.path());
    writeNodeProgram(bin.path(), "v12.12.0");
    qputenv("PATH", QFile::encodeName(bin.path()));
    TMainForm form;
    qputenv("PATH", oldPath);
    EXPECT_EQ(form.NodeFolder(), base.path() + QStringLiteral("/node"));
    QTest::qWait(100);
    EXPECT_EQ(shownTexts().filter(QStringLiteral("node.exe")).size(), 1)
        << shownTexts().join('\n').toStdString();
    useBaseFolder(buildTreePath(VARNISTO_BASE_FOLDER));
}

// Catches the Git menu opened without all three credentials, or the fetch timer not following
// the auto-fetch settings (a period that is not a number counts as 180 seconds).
TEST_F(MainWindowTest, GitStatusFollowsTheProjectsGitSettings)
{
    struct Case
    {
        const char *name;
        bool withPassword;
        const char *autoFetch;
        const char *period;
        bool gitOn;
        int interval; // 0: the timer does not run
    };
    const Case cases[] = {
        {"credentials and a fetch every minute", true, "True", "60", true, 60000},
        {"a period that is not a number", true, "true", "soon", true, 180000},
        {"no auto fetch", true, "False", "60", true, 0},
        {"a zero period", true, "True", "0", true, 0},
        {"no password", false, "True", "60", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm form;
        ASSERT_NE(form.ROOT(), nullptr);
        form.ROOT()->NewProject(QStringLiteral("shop"));
        const auto set = [&](const char *name, const QString &value) {
            form.ROOT()->SetSetting(QString::fromLatin1(name), value);
        };
        set("GitRemoteUrl", QStringLiteral("https://git.example.org/shop.git"));
        set("GitUserName", QStringLiteral("ann"));
        set("GitPassword", c.withPassword ? QStringLiteral("s3cret") : QString());
        set("GitAutoFetch", QString::fromLatin1(c.autoFetch));
        set("GitAutoFetchPeriod", QString::fromLatin1(c.period));
        QTimer *fetch = form.timer(QStringLiteral("FetchTimer"));
        ASSERT_NE(fetch, nullptr);
        fetch->stop();
        form.GitMenu->setEnabled(false);
        form.SetStatusPanelVisible(0, false);

        form.UpdateGitStatus();
        EXPECT_EQ(form.GitMenu->isEnabled(), c.gitOn);
        EXPECT_EQ(form.StatusPanelVisible(0), c.gitOn);
        EXPECT_EQ(fetch->isActive(), c.interval > 0);
        if (c.interval > 0) {
            EXPECT_EQ(fetch->interval(), c.interval);
        }
    }
}

// Catches the captions of tabified docks cut to "Table-spe..." or scrolled out of sight on the
// window's dock tab bars, and an option panel squeezed by the central pages.
TEST_F(MainWindowTest, DockTabCaptionsAreWhole)
{
    TMainForm form;
    form.resize(1024, 700);
    form.show();
    // The docks are laid out once the window's geometry settled, as the user first sees them;
    // on a busy machine that takes a while.
    const auto panelBarFits = [&form] {
        for (const QTabBar *tabs : form.findChildren<QTabBar *>(Qt::FindDirectChildrenOnly))
            for (int index = 0; tabs->isVisible() && index < tabs->count(); ++index)
                if (!tabs->rect().contains(tabs->tabRect(index)))
                    return false;
        return true;
    };
    QTest::qWait(200);
    QElapsedTimer waited;
    waited.start();
    while (!panelBarFits() && waited.elapsed() < 5000)
        QTest::qWait(50);
    int dockTabBars = 0;
    for (const QTabBar *tabs : form.findChildren<QTabBar *>(Qt::FindDirectChildrenOnly)) {
        if (!tabs->isVisible())
            continue;
        ++dockTabBars;
        EXPECT_EQ(tabs->elideMode(), Qt::ElideNone);
        // What the user sees of the bar: its own rectangle, within the window.
        const QRect shown =
            tabs->rect().intersected(QRect(tabs->mapFrom(&form, QPoint(0, 0)), form.size()));
        for (int index = 0; index < tabs->count(); ++index) {
            SCOPED_TRACE(tabs->tabText(index).toStdString());
            const bool alongTheSide =
                tabs->shape() == QTabBar::RoundedEast || tabs->shape() == QTabBar::RoundedWest;
            const QRect tab = tabs->tabRect(index);
            EXPECT_GE(alongTheSide ? tab.height() : tab.width(),
                      tabs->fontMetrics().horizontalAdvance(tabs->tabText(index)));
            // A bar shorter than its tabs scrolls them: "ble-specific Options" with the start
            // of the caption out of sight.
            EXPECT_TRUE(shown.contains(tab))
                << "tab " << qPrintable(tabs->tabText(index)) << " at " << tab.x() << "," << tab.y()
                << " size " << tab.width() << "x" << tab.height() << " in a bar of "
                << shown.width() << "x" << shown.height();
        }
    }
    EXPECT_GE(dockTabBars, 1);
    // The panel in front keeps room for its grid's captions: the central pages ask for more
    // than this window has, which left it 123 pixels.
    const auto *specific = form.findChild<QDockWidget *>(QStringLiteral("dpTableSpecificOptions"));
    ASSERT_TRUE(specific);
    EXPECT_GE(specific->width(), 200);
}

} // namespace
