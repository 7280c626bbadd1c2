// The main window's menus, toolbars, page buttons, enabling rules and window-wide shortcuts.
#include "app/MainForm.h"

#include "ui/Icons.h"
#include "app/MainFormRules.h"
#include "app/MainFormWorker.h"
#include "generation/TemplatePackage.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

// Creates a command and files it in m_actions under its object name. The menus, toolbars and
// handler bindings all find it by that name, so a renamed command must be renamed in each of those
// lists as well.
QAction *TMainForm::addAction(const QString &objectName, const QString &caption,
                              const QKeySequence &shortcut, bool checkable)
{
    // The window is the parent, so it owns the action and deletes it; menus and toolbars only
    // refer to it.
    auto *created = new QAction(caption, this);
    created->setObjectName(objectName);
    created->setShortcut(shortcut);
    created->setCheckable(checkable);
    // The tool tip is the caption without its mnemonic mark and dots: "Save &As..." becomes "Save
    // As".
    created->setToolTip(QString(caption).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    m_actions.insert(objectName, created);
    return created;
}

namespace {

// Disabled for good, with the reason after the tool tip; a rule that enables it is undone.
void keepDisabled(QAction *command, const QString &why)
{
    // The reason is appended to the present tool tip, so this belongs after addAction has set one,
    // and a second call on the same command would append a second reason.
    command->setEnabled(false);
    command->setToolTip(command->toolTip() + QStringLiteral(": ") + why);
    // QAction emits changed whenever one of its properties changes, including when it is enabled.
    // The setEnabled(false) inside emits it once more, but the command is disabled by then, so the
    // nested call does nothing and the chain ends. With the command as context, the connection
    // goes away together with it.
    QObject::connect(command, &QAction::changed, command, [command] {
        if (command->isEnabled())
            command->setEnabled(false);
    });
}

} // namespace

// Must run before buildMenus, buildToolbars and connectOwnCommands, which look the actions up in
// m_actions and would get null pointers. Within it, icons and shortcut contexts come after the
// addAction calls they refer to, and the permanent disabling comes last, when every command listed
// here exists.
void TMainForm::buildActions()
{
    // Uses the looked-up action without a null test, so the name must already have been added.
    const auto icon = [this](const char *name, const char *image) {
        m_actions.value(QString::fromLatin1(name))
            ->setIcon(Icons::named(QString::fromLatin1(image)));
    };
    // Project
    addAction(QStringLiteral("FileNew"), tr("&New"), QKeySequence(QStringLiteral("Ctrl+N")));
    addAction(QStringLiteral("FileOpen"), tr("&Open..."), QKeySequence(QStringLiteral("Ctrl+O")));
    addAction(QStringLiteral("OpenwithoutAutoSync1"), tr("Open &without Auto Sync..."));
    addAction(QStringLiteral("dxBarBtnImport"), tr("&Import..."));
    addAction(QStringLiteral("FileSave"), tr("&Save"), QKeySequence(QStringLiteral("Ctrl+S")));
    addAction(QStringLiteral("FileSaveAs"), tr("Save &As..."),
              QKeySequence(QStringLiteral("Shift+Ctrl+S")));
    addAction(QStringLiteral("dxBarBtnSaveCopy"), tr("Save a Cop&y..."),
              QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    addAction(QStringLiteral("SaveDefault1"), tr("Save &Default"));
    addAction(QStringLiteral("TemplateSource1"), tr("&Template Source"));
    addAction(QStringLiteral("DestinationFolder1"), tr("&Destination Folder"));
    // Close1 concerns the project menu's own command; leaving the program is FileExit, which
    // connectOwnCommands ties to the window's close.
    addAction(QStringLiteral("Close1"), tr("&Close"), QKeySequence(QStringLiteral("Ctrl+W")));
    addAction(QStringLiteral("dxBarBtnHistory"), tr("&History"));
    addAction(QStringLiteral("FileExit"), tr("E&xit"), QKeySequence(QStringLiteral("Ctrl+Q")));
    icon("FileNew", "new");
    icon("FileOpen", "open");
    icon("FileSave", "save");
    icon("FileSaveAs", "saveas");
    icon("FileExit", "exit");
    // View
    addAction(QStringLiteral("dxBarBtnShowTView"), tr("&Database"), {}, true)->setChecked(true);
    addAction(QStringLiteral("dxBarBtnTables"), tr("&Tables"));
    addAction(QStringLiteral("dxBarBtnShowLoadedTablesOnly"), tr("Show &Loaded Tables Only"), {},
              true);
    // This and Edit Tag start unchecked here; connectOwnCommands later sets their marks from the
    // actual state of the panels.
    addAction(QStringLiteral("dxBarBtnViewTag"), tr("&View Tag"), {}, true);
    addAction(QStringLiteral("dxBarBtnEditTag"), tr("&Edit Tag"), {}, true);
    addAction(QStringLiteral("dxBarBtnRelationships"), tr("Relation&ships"), {}, true);
    addAction(QStringLiteral("dxBarBtnTableOptions"), tr("Table-specific &Options"), {}, true);
    icon("dxBarBtnShowTView", "database");
    icon("dxBarBtnTables", "tables");
    // Tools
    addAction(QStringLiteral("dxBarBtnGenerateAll"), tr("&Generate All Scripts"),
              QKeySequence(Qt::Key_F9));
    // F9 and Ctrl+F9 are also the two cases that FormShortCut tells apart by the Control modifier,
    // so a change of these keys has to be made in both places.
    addAction(QStringLiteral("dxBarBtnGenerateLast"), tr("Ge&nerate Last Selected Files"),
              QKeySequence(QStringLiteral("Ctrl+F9")));
    addAction(QStringLiteral("dxBarBtnSync"), tr("&Synchronize"));
    addAction(QStringLiteral("dxBarBtnAutoSync"), tr("&Auto Synchronize"), {}, true);
    addAction(QStringLiteral("dxBarBtnLang"), tr("&Languages"));
    addAction(QStringLiteral("dxBarBtnCaptionEditor"), tr("Multi-Language P&roperty Editor"));
    addAction(QStringLiteral("dxBarBtnCustomSettings"), tr("Ad&vanced Settings"));
    addAction(QStringLiteral("dxBarBtnLocale"), tr("L&ocale Settings"));
    addAction(QStringLiteral("dxBarBtnExt"), tr("&Extensions"));
    addAction(QStringLiteral("dxBarBtnCopyTableSettings"), tr("Cop&y Table Settings"));
    addAction(QStringLiteral("dxBarBtnCopyFieldSettings"), tr("Copy &Field Settings"));
    addAction(QStringLiteral("dxBarBtnSortTables"), tr("Sort &Tables Alphabetically"));
    addAction(QStringLiteral("dxBarBtnDeleteTemplateCache"), tr("&Delete Template Cache"));
    addAction(QStringLiteral("dxBarBtnUpdateTemplate"), tr("&Update Template"));
    addAction(QStringLiteral("dxBarBtnMenuEditor"), tr("&Menu Editor"));
    // In a menu caption a doubled ampersand is shown as one, while the single one marks the letter
    // after it as the mnemonic.
    addAction(QStringLiteral("dxBarBtnScripts"), tr("S&cripts && Stylesheets"));
    addAction(QStringLiteral("dxBarBtnComposer"), tr("Co&mposer"), {}, true);
    addAction(QStringLiteral("dxBarBtnAddPackage"), tr("Composer &Packages"));
    addAction(QStringLiteral("dxBarBtnCreateReportHistoryTable"),
              tr("Create report history table"));
    addAction(QStringLiteral("dxBarBtnCreateEmailHistoryTable"), tr("Create email history table"));
    icon("dxBarBtnGenerateAll", "generate");
    icon("dxBarBtnSync", "sync");
    icon("dxBarBtnMenuEditor", "menueditor");
    // Git
    addAction(QStringLiteral("dxBarBtnGitFetch"), tr("&Fetch"));
    addAction(QStringLiteral("dxBarBtnGitPull"), tr("&Pull"));
    addAction(QStringLiteral("dxBarBtnGitPush"), tr("P&ush"));
    addAction(QStringLiteral("dxBarBtnGitSync"), tr("&Sync"));
    // Help
    addAction(QStringLiteral("HelpContentsItem"), tr("&Contents"));
    addAction(QStringLiteral("dxBarBtnHPage"), tr("Varnisto &Home Page"));
    addAction(QStringLiteral("HelpAbout"), tr("&About..."));
    icon("HelpContentsItem", "help");
    icon("dxBarBtnHPage", "home");
    icon("HelpAbout", "about");
    // Page buttons of the Project toolbar
    addAction(QStringLiteral("dxBarBtnDbs"), tr("Select Database"));
    addAction(QStringLiteral("dxBarBtnCode"), tr("PHP Settings"));
    addAction(QStringLiteral("dxBarBtnScriptListOption"), tr("Page Options (Global)"));
    addAction(QStringLiteral("dxBarBtnEmailSettings"), tr("Email Settings"));
    addAction(QStringLiteral("dxBarBtnHTMLGeneral"), tr("HTML General Settings"));
    addAction(QStringLiteral("dxBarBtnTheme"), tr("Theme"));
    addAction(QStringLiteral("dxBarBtnStyles"), tr("Styles"));
    addAction(QStringLiteral("dxBarBtnSecu"), tr("Security Settings"));
    addAction(QStringLiteral("dxBarBtnGenerate"), tr("Generate PHP"));
    icon("dxBarBtnDbs", "connect");
    icon("dxBarBtnCode", "settings");
    icon("dxBarBtnScriptListOption", "settings");
    icon("dxBarBtnEmailSettings", "email");
    icon("dxBarBtnHTMLGeneral", "html");
    icon("dxBarBtnTheme", "theme");
    icon("dxBarBtnStyles", "styles");
    icon("dxBarBtnSecu", "security");
    icon("dxBarBtnGenerate", "generate");
    // Code editor
    addAction(QStringLiteral("dxBarBtnUndo"), tr("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
    addAction(QStringLiteral("dxBarBtnRedo"), tr("Redo"),
              QKeySequence(QStringLiteral("Shift+Ctrl+Z")));
    addAction(QStringLiteral("dxBarBtnFind"), tr("Find"), QKeySequence(QStringLiteral("Ctrl+F")));
    addAction(QStringLiteral("dxBarBtnReplace"), tr("Replace"),
              QKeySequence(QStringLiteral("Ctrl+R")));
    // F3 has a second use: FormShortCut takes it while the table tree or grid has the focus. The
    // narrow shortcut context set further down keeps this action from claiming the key across the
    // whole window.
    addAction(QStringLiteral("dxBarBtnFindNext"), tr("Find next"), QKeySequence(Qt::Key_F3));
    addAction(QStringLiteral("dxBarBtnWordWrap"), tr("Word wrap"), {}, true);
    addAction(QStringLiteral("dxBarBtnClear"), tr("&Clear"));
    addAction(QStringLiteral("dxBarBtnCodeRepository"), tr("Code &Repository..."));
    addAction(QStringLiteral("dxBarBtnSelectAll"), tr("Select all"),
              QKeySequence(QStringLiteral("Ctrl+A")));
    icon("dxBarBtnUndo", "undo");
    icon("dxBarBtnRedo", "redo");
    icon("dxBarBtnFind", "find");
    icon("dxBarBtnReplace", "replace");
    icon("dxBarBtnFindNext", "findnext");
    icon("dxBarBtnWordWrap", "wordwrap");
    icon("dxBarBtnClear", "clear");
    icon("dxBarBtnCodeRepository", "repository");
    icon("dxBarBtnSelectAll", "selectall");
    // The editor's own keys act only while the editor has the focus (bound there by its owner).
    for (const char *name : {"dxBarBtnUndo", "dxBarBtnRedo", "dxBarBtnFind", "dxBarBtnReplace",
                             "dxBarBtnFindNext", "dxBarBtnSelectAll"})
        m_actions.value(QString::fromLatin1(name))->setShortcutContext(Qt::WidgetShortcut);
    // A command whose work is not built yet looks disabled and says why; no rule enables it.
    for (const QString &name : App::notBuiltCommands()) {
        // Names in the list that have no action here are passed over.
        if (QAction *command = m_actions.value(name))
            holdNotBuiltCommand(command);
    }
    // Kept in a local variable so that both iterators of the loop come from the same hash, even if
    // the function returns a new one on each call.
    const QHash<QString, QString> withoutWork = App::commandsWithoutWork();
    for (auto it = withoutWork.cbegin(); it != withoutWork.cend(); ++it) {
        if (QAction *command = m_actions.value(it.key()))
            keepDisabled(command, it.value());
    }
}

// Gives code outside this file a way to apply the same permanent hold, since keepDisabled is
// visible only here.
void TMainForm::holdNotBuiltCommand(QAction *command)
{
    keepDisabled(command, App::notBuiltToolTip());
}

// Needs the actions and the dock panels to exist already: the actions are taken from m_actions,
// and the Panels submenu lists just the docks found at this moment.
void TMainForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("Main"));
    // Builds one top-level menu from a list of action names, where "-" stands for a separator. The
    // menu bar owns the menu, and the actions are shared with the toolbars, so a changed enabled
    // state or check mark shows in both.
    const auto menu = [this, bar](const char *name, const QString &caption,
                                  std::initializer_list<const char *> items) {
        QMenu *created = bar->addMenu(caption);
        created->setObjectName(QString::fromLatin1(name));
        for (const char *item : items) {
            if (QLatin1String(item) == QLatin1String("-"))
                created->addSeparator();
            else
                created->addAction(m_actions.value(QString::fromLatin1(item)));
        }
        return created;
    };
    QMenu *file =
        menu("FileMenu", tr("&Project"),
             {"FileNew", "FileOpen", "OpenwithoutAutoSync1", "dxBarBtnImport", "-", "FileSave",
              "FileSaveAs", "dxBarBtnSaveCopy", "SaveDefault1", "TemplateSource1",
              "DestinationFolder1", "Close1", "-", "dxBarBtnHistory", "-"});
    // A named separator that marks a position between History and Exit. It directly follows the
    // separator ending the list above; QMenu collapses neighbouring separators by default, so the
    // two appear as a single line.
    QAction *recent = file->addSeparator();
    recent->setObjectName(QStringLiteral("MRUList"));
    // Added separately, so that Exit comes after the MRUList separator.
    file->addAction(m_actions.value(QStringLiteral("FileExit")));
    // Created without items; its object name is the handle by which it can be found later.
    menu("EditMenu", tr("&Edit"), {});
    QMenu *view = menu("ViewMenu", tr("&View"),
                       {"dxBarBtnShowTView", "dxBarBtnTables", "dxBarBtnShowLoadedTablesOnly", "-",
                        "dxBarBtnViewTag", "dxBarBtnEditTag", "dxBarBtnRelationships",
                        "dxBarBtnTableOptions"});
    // Every panel, so that a closed one can be shown again.
    QMenu *panels = view->addMenu(tr("&Panels"));
    panels->setObjectName(QStringLiteral("PanelsMenu"));
    for (QDockWidget *dock : findChildren<QDockWidget *>()) {
        // The action belongs to the dock, which keeps its check mark in step with the panel being
        // open or closed, so it needs no handler of its own here.
        QAction *shown = dock->toggleViewAction();
        // The name is derived from the dock's: dpDatabase gives dpDatabaseShown.
        shown->setObjectName(dock->objectName() + QStringLiteral("Shown"));
        panels->addAction(shown);
    }
    QMenu *tools = menu("ToolsMenu", tr("&Tools"),
                        {"dxBarBtnGenerateAll",
                         "dxBarBtnGenerateLast",
                         "-",
                         "dxBarBtnSync",
                         "dxBarBtnAutoSync",
                         "-",
                         "dxBarBtnLang",
                         "dxBarBtnCaptionEditor",
                         "dxBarBtnCustomSettings",
                         "dxBarBtnLocale",
                         "dxBarBtnExt",
                         "-",
                         "dxBarBtnCopyTableSettings",
                         "dxBarBtnCopyFieldSettings",
                         "dxBarBtnSortTables",
                         "-",
                         "dxBarBtnDeleteTemplateCache",
                         "dxBarBtnUpdateTemplate",
                         "dxBarBtnMenuEditor",
                         "dxBarBtnScripts",
                         "-",
                         "dxBarBtnComposer",
                         "dxBarBtnAddPackage",
                         "-",
                         "dxBarBtnCreateReportHistoryTable",
                         "dxBarBtnCreateEmailHistoryTable"});
    GitMenu = menu("GitMenu", tr("&Git"),
                   {"dxBarBtnGitFetch", "dxBarBtnGitPull", "dxBarBtnGitPush", "dxBarBtnGitSync"});
    // The menu starts out disabled, and its pointer is kept in a member so that it can be enabled
    // after this method has ended.
    GitMenu->setEnabled(false);
    QMenu *help =
        menu("HelpMenu", tr("&Help"), {"HelpContentsItem", "dxBarBtnHPage", "-", "HelpAbout"});
    // aboutToShow is emitted just before a menu opens, so the enabling rules are worked out afresh
    // from the current state each time. The same holds for the three menus connected below.
    connect(help, &QMenu::aboutToShow, this, [this] { guard([this] { HelpMenuPopup(); }); });

    connect(file, &QMenu::aboutToShow, this, [this] { guard([this] { FileMenuPopup(); }); });
    connect(view, &QMenu::aboutToShow, this, [this] { guard([this] { ViewMenuPopup(); }); });
    connect(tools, &QMenu::aboutToShow, this, [this] { guard([this] { ToolsMenuPopup(); }); });
}

// Needs buildActions to have run, because the buttons are made from the actions in m_actions. The
// toolbars go to the top area in the order of the calls: Project first, then Editor.
void TMainForm::buildToolbars()
{
    const auto toolbar = [this](const char *name, const QString &title,
                                std::initializer_list<const char *> items) {
        auto *created = new QToolBar(title, this);
        // QMainWindow's saveState and restoreState recognise a toolbar by its object name, so
        // changing a name loses its stored position.
        created->setObjectName(QString::fromLatin1(name));
        created->setIconSize(QSize(16, 16));
        // With icons only, the tool tip made in addAction is what names a button. An action
        // without an icon would show its text instead, so a command added to a toolbar also needs
        // an icon.
        created->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (const char *item : items) {
            if (QLatin1String(item) == QLatin1String("-"))
                created->addSeparator();
            else
                created->addAction(m_actions.value(QString::fromLatin1(item)));
        }
        addToolBar(Qt::TopToolBarArea, created);
        return created;
    };
    ProjectBar = toolbar("Project", tr("Project"),
                         {"FileNew",
                          "FileOpen",
                          "FileSave",
                          "-",
                          "dxBarBtnShowTView",
                          "dxBarBtnTables",
                          "-",
                          "dxBarBtnDbs",
                          "dxBarBtnCode",
                          "dxBarBtnScriptListOption",
                          "dxBarBtnEmailSettings",
                          "dxBarBtnHTMLGeneral",
                          "dxBarBtnTheme",
                          "dxBarBtnStyles",
                          "dxBarBtnSecu",
                          "-",
                          "dxBarBtnMenuEditor",
                          "dxBarBtnGenerate",
                          "dxBarBtnSync",
                          "-",
                          "HelpContentsItem"});
    // The program's main job shows its name beside its icon.
    if (auto *generate = qobject_cast<QToolButton *>(
            ProjectBar->widgetForAction(m_actions.value(QStringLiteral("dxBarBtnGenerate")))))
        generate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // These buttons work wherever the focus is, as a click triggers the action directly; the focus
    // condition set in buildActions applies to the keys alone.
    EditorBar = toolbar("Editor", tr("Editor"),
                        {"dxBarBtnUndo", "dxBarBtnRedo", "-", "dxBarBtnFind", "dxBarBtnReplace",
                         "dxBarBtnFindNext", "-", "dxBarBtnWordWrap", "dxBarBtnClear",
                         "dxBarBtnCodeRepository"});
}

// Ties the actions to their handlers, first those listed here and then, through the connect
// methods, those of the other command groups. Actions and dock panels must exist before it runs,
// since the panels are looked up and used without a null test.
void TMainForm::connectOwnCommands()
{
    // Handlers bound here take no argument, so the checked flag of triggered is dropped. Those of
    // checkable commands, such as dxBarBtnShowTViewClick, read the state from the action instead.
    // Each call goes through guard.
    const auto bind = [this](const char *name, void (TMainForm::*handler)()) {
        connect(m_actions.value(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, handler] { guard([=, this] { (this->*handler)(); }); });
    };
    bind("dxBarBtnDbs", &TMainForm::dxBarBtnDbsClick);
    // This button and the HTML one are bound to the GeneralClick handlers, not to
    // dxBarBtnCodeClick and dxBarBtnHTMLClick below, which serve as the first step of the buttons
    // for inner pages.
    bind("dxBarBtnCode", &TMainForm::dxBarBtnCodeGeneralClick);
    bind("dxBarBtnHTMLGeneral", &TMainForm::dxBarBtnHTMLGeneralClick);
    bind("dxBarBtnSecu", &TMainForm::dxBarBtnSecuClick);
    bind("dxBarBtnScriptListOption", &TMainForm::dxBarBtnScriptListOptionClick);
    bind("dxBarBtnEmailSettings", &TMainForm::dxBarBtnEmailSettingsClick);
    bind("dxBarBtnTheme", &TMainForm::dxBarBtnThemeClick);
    bind("dxBarBtnStyles", &TMainForm::dxBarBtnStylesClick);
    bind("dxBarBtnGenerate", &TMainForm::dxBarBtnGenerateTabClick);
    bind("dxBarBtnSelectAll", &TMainForm::dxBarBtnSelectAllClick);
    bind("dxBarBtnShowTView", &TMainForm::dxBarBtnShowTViewClick);
    bind("dxBarBtnComposer", &TMainForm::dxBarBtnComposerClick);
    bind("dxBarBtnGenerateAll", &TMainForm::dxBarBtnGenerateAllClick);
    bind("dxBarBtnGenerateLast", &TMainForm::dxBarBtnGenerateLastClick);
    bind("HelpContentsItem", &TMainForm::HelpContentsItemClick);
    bind("dxBarBtnHPage", &TMainForm::dxBarBtnHPageClick);
    bind("HelpAbout", &TMainForm::HelpAbout);
    connectTemplateCommands();
    connectDatabaseCommands();
    connectViewCommands();
    connectSettingsCommands();
    connectGitCommands();
    connectExtensionCommands();
    connectMenuEditor();
    connectTableSpecificOptions();
    // Exit closes the window, which asks to save through CloseProj.
    connect(m_actions.value(QStringLiteral("FileExit")), &QAction::triggered, this,
            &QWidget::close);
    // The dock also reports a change when the whole window is minimised or hidden. Ignoring those
    // cases keeps the button checked for a panel that will return with the window. setChecked does
    // not emit triggered, so dxBarBtnShowTViewClick is not called back from here.
    connect(dpDatabase, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!isMinimized() && isVisible())
            m_actions.value(QStringLiteral("dxBarBtnShowTView"))->setChecked(visible);
    });
    // View Tag and Edit Tag show and hide the field panels of the same names.
    for (const auto &[name, dockName] :
         {std::pair("dxBarBtnViewTag", "dpViewTag"), std::pair("dxBarBtnEditTag", "dpEditTag")}) {
        QAction *command = m_actions.value(QString::fromLatin1(name));
        auto *dock = findChild<QDockWidget *>(QString::fromLatin1(dockName));
        // isHidden asks whether the panel itself was hidden. isVisible would also be false for an
        // open panel as long as the main window is not shown yet.
        command->setChecked(!dock->isHidden());
        // triggered comes from the user's action and not from setChecked, so the update in the
        // opposite direction below cannot loop back into this handler.
        connect(command, &QAction::triggered, this, [this, dock](bool checked) {
            guard([=] {
                dock->setVisible(checked);
                if (checked)
                    dock->raise();
            });
        });
        // The opposite direction: when the panel is closed by its own button or through the Panels
        // menu, the command's check mark follows.
        connect(dock->toggleViewAction(), &QAction::toggled, command, &QAction::setChecked);
    }
}

// ---- page buttons

void TMainFormCommands::dxBarBtnDbsClick()
{
    // Goes from the outer tabs to the inner ones. TabDatabaseShow is called explicitly, so it runs
    // on every click, even when the database page is already in front and switching to it changes
    // nothing.
    mainForm().pcMain->setCurrentWidget(mainForm().tsSettings);
    mainForm().PageControl2->setCurrentWidget(mainForm().TabDatabase);
    mainForm().TabDatabaseShow();
}

// Leaves the inner pages of pcOptions as they are. The page options and email buttons call this
// first and then choose their own page there.
void TMainFormCommands::dxBarBtnCodeClick()
{
    mainForm().pcMain->setCurrentWidget(mainForm().tsSettings);
    mainForm().PageControl2->setCurrentWidget(mainForm().TabASP);
}

// The counterpart for the HTML tab: the theme and styles buttons call it before they choose a page
// in pcHTML.
void TMainFormCommands::dxBarBtnHTMLClick()
{
    mainForm().pcMain->setCurrentWidget(mainForm().tsSettings);
    mainForm().PageControl2->setCurrentWidget(mainForm().TabHTML);
}

void TMainFormCommands::dxBarBtnScriptListOptionClick()
{
    // The outer tabs must lead to TabASP, since the page chosen next lies inside it and would
    // otherwise change out of sight.
    dxBarBtnCodeClick();
    // The inner page has no member of its own used here; it is found by object name, so that name
    // must stay the same as where the page is built.
    mainForm().pcOptions->setCurrentWidget(
        mainForm().pcOptions->findChild<QWidget *>(QStringLiteral("TabASPListOptions")));
}

void TMainFormCommands::dxBarBtnEmailSettingsClick()
{
    dxBarBtnCodeClick();
    mainForm().pcOptions->setCurrentWidget(
        mainForm().pcOptions->findChild<QWidget *>(QStringLiteral("TabEmailSettings")));
}

void TMainFormCommands::dxBarBtnThemeClick()
{
    // Brings the HTML tab to the front first, because pcHTML, whose page is set next, lies within
    // it.
    dxBarBtnHTMLClick();
    mainForm().pcHTML->setCurrentWidget(
        mainForm().pcHTML->findChild<QWidget *>(QStringLiteral("TabTheme")));
}

void TMainFormCommands::dxBarBtnStylesClick()
{
    dxBarBtnHTMLClick();
    mainForm().pcHTML->setCurrentWidget(
        mainForm().pcHTML->findChild<QWidget *>(QStringLiteral("TabStyles")));
}

void TMainFormCommands::dxBarBtnSecuClick()
{
    mainForm().pcMain->setCurrentWidget(mainForm().tsSettings);
    mainForm().PageControl2->setCurrentWidget(mainForm().TabSecurity);
}

// Only shows the generation page. The generation commands have handlers of their own,
// dxBarBtnGenerateAllClick and dxBarBtnGenerateLastClick.
void TMainFormCommands::dxBarBtnGenerateTabClick()
{
    mainForm().pcMain->setCurrentWidget(mainForm().tsSettings);
    mainForm().PageControl2->setCurrentWidget(mainForm().TabGenerate);
}

// Calls selectAll by name through Qt's meta-object system, so the editor's class need not be known
// here. The method must therefore remain a slot or be invokable. If no widget has the name
// smEvent, nothing happens.
void TMainFormCommands::dxBarBtnSelectAllClick()
{
    // The code editor smEvent belongs to the server-events page; it selects its own text.
    if (QWidget *editor = mainForm().findChild<QWidget *>(QStringLiteral("smEvent")))
        QMetaObject::invokeMethod(editor, "selectAll");
}

void TMainFormCommands::dxBarBtnShowTViewClick()
{
    // A checkable action changes its mark before it emits triggered, so isChecked already holds
    // the state the user asked for.
    mainForm().dpDatabase->setVisible(
        mainForm().m_actions.value(QStringLiteral("dxBarBtnShowTView"))->isChecked());
}

void TMainFormCommands::dxBarBtnComposerClick()
{
    // Writes the new mark to the project. With no project open there is nothing to store it in.
    if (mainForm().m_project)
        mainForm().m_project->SetUseComposer(
            mainForm().m_actions.value(QStringLiteral("dxBarBtnComposer"))->isChecked());
}

// ---- enabling rules

namespace {

// Collects what the menu rules need into plain values, so that the rule functions decide without
// touching the window or the model. It is taken anew each time a menu opens.
App::TMenuState menuState(const TMainForm &form, bool templateCheckRunning)
{
    App::TMenuState state;
    // These two values do not depend on the model, so they are set before the early return and are
    // valid even without a project.
    state.projectNamed = !form.ProjectName().isEmpty();
    state.templateCheckRunning = templateCheckRunning;
    const KTVPtr root = form.ROOT();
    const KTVProjectPtr project = form.PROJECT();
    // The code below uses both pointers, so if either is missing the remaining fields keep their
    // defaults.
    if (!root || !project)
        return state;
    state.projectOpen = root->ProjectOpen();
    state.databaseCount = root->DatabaseCount();
    // The setting is compared as text without regard to case: "True" counts as set, while "1" or
    // an empty value does not.
    state.showLoadedTablesOnly = root->Setting(QStringLiteral("ShowLoadedTablesOnly"))
                                     .toString()
                                     .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    state.useComposer = project->UseComposer();
    const QString templateFile = project->TemplateFile();
    // Tests the disk, not just the name, so a template file deleted since the last time the menu
    // opened gives false.
    state.templateFileExists = !templateFile.isEmpty() && QFileInfo::exists(templateFile);
    // Either the database or its tables may be missing. hasTablesCollection is recorded apart from
    // the count, so that a collection with 0 tables can be told from no collection at all.
    if (const auto database = project->Database()) {
        if (const auto tables = database->Tables()) {
            state.hasTablesCollection = true;
            state.tableCount = tables->Count();
        }
    }
    return state;
}

// Applies the rules in steps whose order matters, because later ones override earlier ones: first
// the rules themselves, then the commands not built yet, and last the case without a model.
void apply(TMainForm &form, const App::TMenuRules &rules)
{
    for (auto it = rules.enabled.cbegin(); it != rules.enabled.cend(); ++it) {
        // A rule may name a command for which the window has no action; it is skipped.
        if (QAction *ruled = form.action(it.key()))
            ruled->setEnabled(it.value());
    }
    for (auto it = rules.checked.cbegin(); it != rules.checked.cend(); ++it) {
        // setChecked does not emit triggered, so showing the stored state does not run the
        // command's handler.
        if (QAction *ruled = form.action(it.key()))
            ruled->setChecked(it.value());
    }
    // Comes after the rules, so that a rule allowing one of these commands does not take effect.
    for (const QString &name : App::notBuiltCommands()) {
        if (QAction *waiting = form.action(name))
            waiting->setEnabled(false);
    }
    // Without a model the menus' rules have nothing to decide on: what start-up disabled stays so.
    if (!form.ROOT()) {
        const QStringList kept = App::commandsWithoutModel();
        // Goes through the ruled names again, so commands outside the rules are left alone. Those
        // in kept hold the value their rule gave them above, and the others are disabled whatever
        // their rule said.
        for (auto it = rules.enabled.cbegin(); it != rules.enabled.cend(); ++it) {
            if (QAction *ruled = form.action(it.key()); ruled && !kept.contains(it.key()))
                ruled->setEnabled(false);
        }
    }
}

} // namespace

void TMainFormCommands::FileMenuPopup()
{
    // The thread member is passed as the flag for a running template check: when it is set, a
    // check counts as running.
    apply(mainForm(), App::fileMenuRules(menuState(mainForm(), mainForm().m_templateCheckThread)));
}

void TMainFormCommands::ViewMenuPopup()
{
    apply(mainForm(), App::viewMenuRules(menuState(mainForm(), mainForm().m_templateCheckThread)));
}

void TMainFormCommands::ToolsMenuPopup()
{
    // Starts from the common state and adds the one value that menuState does not fill, since
    // finding out about the cache folder is needed for this menu alone.
    App::TMenuState state = menuState(mainForm(), mainForm().m_templateCheckThread);
    // Only a cache folder of this project's template is deleted, so only one that exists counts.
    const QString cache = mainForm().GetTemplateCacheFolder();
    // completeBaseName drops the folder and only the last suffix, so "shop.v2.zip" becomes
    // "shop.v2". Without a project the path is empty, and so is the name.
    const QString templateName =
        QFileInfo(mainForm().m_project ? mainForm().m_project->TemplateFile() : QString())
            .completeBaseName();
    // The folder's existence is tested first; if it is not there, isDeletableTemplateCache is not
    // called.
    state.templateCacheExists =
        QFileInfo(cache).isDir() &&
        Generation::isDeletableTemplateCache(cache, TMainForm::ProgramDataFolder(), templateName);
    apply(mainForm(), App::toolsMenuRules(state));
}

// ---- window-wide shortcuts

bool TMainForm::FormShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    // Returns true when the key was used here and false to leave it to others. F3 is taken just
    // for the table tree and grid; elsewhere it stays free, for instance for Find next in the
    // editor.
    if (key == Qt::Key_F3) {
        QWidget *focus = QApplication::focusWidget();
        // The focus may be null, or lie on a child widget inside the tree, such as an open cell
        // editor, which counts as the tree too.
        const bool onTree = focus && (focus == tvTables || tvTables->isAncestorOf(focus));
        // The grid is recognised by object name, and only when it has the focus itself, not one of
        // its children.
        const bool onTablesGrid = focus && focus->objectName() == QLatin1String("tlTables");
        if (!onTree && !onTablesGrid)
            return false;
        dxBarBtnPropertiesClick();
        return true;
    }
    // Every other key ends here, as does F9 without a model or an open project.
    if (key != Qt::Key_F9 || !m_root || !m_root->ProjectOpen())
        return false;
    // Plain F9 passes true and Ctrl+F9 passes false, in line with the shortcuts of Generate All
    // and Generate Last. Other modifiers are not looked at, so Shift+F9 acts like F9.
    generateFromShortcut(!(modifiers & Qt::ControlModifier));
    return true;
}
