// The main window's commands as a user meets them: every command does something or says it is
// not available yet, the page buttons switch pages, the Home Page follows its setting, and the
// menus' enabling rules follow the project.
#include "app/MainFormRules.h"
#include "platform/SettingsStore.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/TestEnvironment.h"

#include <QCoreApplication>
#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Reads how many slots listen to a command's signals (QObject keeps that count protected), less
// those the menus and tool buttons showing it connect for themselves, measured on a bare action
// shown in one of each.
class TCommandProbe : public QAction
{
public:
    static int listeners(QAction *command)
    {
        auto *probe = static_cast<TCommandProbe *>(command);
        return probe->receivers(SIGNAL(triggered(bool))) + probe->receivers(SIGNAL(toggled(bool)));
    }
    static bool isConnected(QAction *command)
    {
        static const std::pair<int, int> own = [] {
            QMenu menu;
            QToolBar bar;
            QAction inMenu, inBar;
            menu.addAction(&inMenu);
            bar.addAction(&inBar);
            return std::pair<int, int>(listeners(&inMenu), listeners(&inBar));
        }();
        int expected = 0;
        for (QObject *shownIn : command->associatedObjects()) {
            if (qobject_cast<QMenu *>(shownIn))
                expected += own.first;
            else if (qobject_cast<QToolButton *>(shownIn))
                expected += own.second;
        }
        return listeners(command) > expected;
    }
};

class MainFormCommandsTest : public TProgramSettingsTest
{
};

QList<QAction *> windowCommands(TMainForm &form)
{
    QList<QAction *> commands;
    for (QAction *command : form.findChildren<QAction *>()) {
        // Qt's own actions (a line edit's clear button) are not the program's commands.
        if (!command->objectName().isEmpty() &&
            !command->objectName().startsWith(QLatin1String("_q_")) && !command->isSeparator())
            commands << command;
    }
    return commands;
}

} // namespace

// Catches a command that does nothing when clicked and does not say so, and a command without
// work in this program that can be clicked.
TEST_F(MainFormCommandsTest, EveryCommandActsOrSaysItIsNotAvailableYet)
{
    TMainForm form;
    form.ObjectKindList(); // the object tree wires its commands when first used
    form.ROOT()->NewProject(QStringLiteral("demo"));
    form.SetPROJECT(form.ROOT()->Project());
    form.ToolsMenuPopup();
    const QStringList notBuilt = App::notBuiltCommands();
    const QHash<QString, QString> withoutWork = App::commandsWithoutWork();
    QStringList silent;
    for (QAction *command : windowCommands(form)) {
        if (notBuilt.contains(command->objectName()))
            continue;
        if (withoutWork.contains(command->objectName())) {
            EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
            EXPECT_FALSE(TCommandProbe::isConnected(command))
                << command->objectName().toStdString();
            EXPECT_TRUE(command->toolTip().endsWith(withoutWork.value(command->objectName())));
            continue;
        }
        if (!TCommandProbe::isConnected(command))
            silent << command->objectName();
    }
    EXPECT_TRUE(silent.isEmpty()) << silent.join(QLatin1Char(' ')).toStdString();
}

// Catches a command not built yet that looks usable, or that a menu's rules enable again.
TEST_F(MainFormCommandsTest, CommandsNotBuiltStayDisabledAndSaySo)
{
    TMainForm form;
    form.ROOT()->NewProject(QStringLiteral("demo"));
    form.SetPROJECT(form.ROOT()->Project());
    form.SetProjectName(QStringLiteral("demo"));
    form.FileMenuPopup();
    form.ViewMenuPopup();
    form.ToolsMenuPopup();
    const QStringList notBuilt = App::notBuiltCommands();
    // Every command is built now: none may still tell the user it is not available.
    for (const QAction *command : form.findChildren<QAction *>()) {
        if (!notBuilt.contains(command->objectName())) {
            EXPECT_FALSE(command->toolTip().endsWith(App::notBuiltToolTip()))
                << command->objectName().toStdString();
        }
    }
    for (const QString &name : notBuilt) {
        SCOPED_TRACE(name.toStdString());
        QAction *command = form.action(name);
        ASSERT_NE(command, nullptr);
        EXPECT_FALSE(command->isEnabled());
        EXPECT_TRUE(command->toolTip().endsWith(QStringLiteral("not available yet")))
            << command->toolTip().toStdString();
        command->setEnabled(true); // as a rule written later might
        EXPECT_FALSE(command->isEnabled());
    }
    // The built Tools commands the same rules decide are enabled on an open project.
    EXPECT_TRUE(form.action(QStringLiteral("dxBarBtnGenerateAll"))->isEnabled());
}

// Catches a page button of the Project toolbar that does not open its page.
TEST_F(MainFormCommandsTest, PageButtonsOpenTheirPages)
{
    TMainForm form;
    struct Case
    {
        const char *command;
        QTabWidget *pages;
        const char *page;
    };
    const Case cases[] = {
        {"dxBarBtnScriptListOption", form.pcOptions, "TabASPListOptions"},
        {"dxBarBtnEmailSettings", form.pcOptions, "TabEmailSettings"},
        {"dxBarBtnTheme", form.pcHTML, "TabTheme"},
        {"dxBarBtnStyles", form.pcHTML, "TabStyles"},
        {"dxBarBtnCode", form.PageControl2, "TabASP"},
        {"dxBarBtnSecu", form.PageControl2, "TabSecurity"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        form.pcMain->setCurrentWidget(form.tsGrids);
        QAction *command = form.action(QString::fromLatin1(c.command));
        ASSERT_NE(command, nullptr);
        EXPECT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_EQ(form.pcMain->currentWidget(), form.tsSettings);
        ASSERT_NE(c.pages->currentWidget(), nullptr);
        EXPECT_EQ(c.pages->currentWidget()->objectName(), QString::fromLatin1(c.page));
    }
}

// Catches a Home Page command that opens a built-in address, or one enabled with none set.
TEST_F(MainFormCommandsTest, HomePageOpensTheAddressOfItsSetting)
{
    TMainForm form;
    QAction *home = form.action(QStringLiteral("dxBarBtnHPage"));
    ASSERT_NE(home, nullptr);
    TestEnvironment::urls().opened.clear();
    form.HelpMenuPopup();
    EXPECT_FALSE(home->isEnabled());
    form.dxBarBtnHPageClick();
    EXPECT_TRUE(TestEnvironment::urls().opened.isEmpty());

    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("HomePageUrl"),
                                          QStringLiteral("https://example.org/varnisto/"));
    form.HelpMenuPopup();
    EXPECT_TRUE(home->isEnabled());
    home->trigger();
    ASSERT_EQ(TestEnvironment::urls().opened.size(), 1);
    EXPECT_EQ(TestEnvironment::urls().opened.first(),
              QUrl(QStringLiteral("https://example.org/varnisto/")));
}

// Catches Delete Template Cache offered for a project whose template left no cache, and the
// browse commands of the Generate tab offered with no project open.
TEST_F(MainFormCommandsTest, MenusOfferOnlyWhatThisProjectHas)
{
    TMainForm form;
    form.FileMenuPopup();
    EXPECT_FALSE(form.action(QStringLiteral("TemplateSource1"))->isEnabled());
    EXPECT_FALSE(form.action(QStringLiteral("DestinationFolder1"))->isEnabled());
    // The folder of all caches exists, but this project's template has none in it.
    QDir().mkpath(TMainForm::ProgramDataFolder());
    form.ToolsMenuPopup();
    EXPECT_FALSE(form.action(QStringLiteral("dxBarBtnDeleteTemplateCache"))->isEnabled());

    form.ROOT()->NewProject(QStringLiteral("demo"));
    form.SetPROJECT(form.ROOT()->Project());
    form.SetProjectName(QStringLiteral("demo"));
    form.FileMenuPopup();
    EXPECT_TRUE(form.action(QStringLiteral("TemplateSource1"))->isEnabled());
    EXPECT_TRUE(form.action(QStringLiteral("DestinationFolder1"))->isEnabled());
    form.ToolsMenuPopup();
    const QString cache = form.GetTemplateCacheFolder();
    EXPECT_EQ(form.action(QStringLiteral("dxBarBtnDeleteTemplateCache"))->isEnabled(),
              QFileInfo(cache).isDir() && cache != TMainForm::ProgramDataFolder());
}

// Catches a panel that cannot be shown again once closed, and Generate shown as a bare icon.
TEST_F(MainFormCommandsTest, ViewMenuBringsEveryPanelBack)
{
    TMainForm form;
    form.show();
    QMenu *panels = form.findChild<QMenu *>(QStringLiteral("PanelsMenu"));
    ASSERT_NE(panels, nullptr);
    const QList<QDockWidget *> docks = form.findChildren<QDockWidget *>();
    ASSERT_GE(docks.size(), 8);
    for (QDockWidget *dock : docks) {
        SCOPED_TRACE(dock->objectName().toStdString());
        EXPECT_TRUE(panels->actions().contains(dock->toggleViewAction()));
        dock->close();
        ASSERT_TRUE(dock->isHidden());
        dock->toggleViewAction()->trigger();
        EXPECT_FALSE(dock->isHidden());
    }
    auto *viewTag = form.findChild<QDockWidget *>(QStringLiteral("dpViewTag"));
    QAction *viewTagCommand = form.action(QStringLiteral("dxBarBtnViewTag"));
    viewTagCommand->setEnabled(true);
    viewTag->close();
    QCoreApplication::processEvents(); // the panel's close handler runs once the close is done
    EXPECT_FALSE(viewTagCommand->isChecked());
    viewTagCommand->trigger();
    EXPECT_FALSE(viewTag->isHidden());
    EXPECT_TRUE(viewTagCommand->isChecked());

    auto *generate = qobject_cast<QToolButton *>(
        form.ProjectBar->widgetForAction(form.action(QStringLiteral("dxBarBtnGenerate"))));
    ASSERT_NE(generate, nullptr);
    EXPECT_EQ(generate->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}
