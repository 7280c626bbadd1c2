// The commands of the object tree's popup and the "&Edit" menu: when they are enabled, the
// database views and custom views, linked tables, the removal of objects and the names of new
// objects.
#include "app/MainForm.h"
#include "app/MainFormRules.h"

#include "ui/ShowAgainMessages.h"
#include "ui/TreeSearches.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "database/frmLinkTable.h"
#include "objects/DeletePrompt.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectTreeNodes.h"
#include "objects/ObjectTreeRoles.h"
#include "objects/ObjectTreeState.h"
#include "objects/TreeCommands.h"
#include "objects/frmQueryBuilder.h"
#include "objects/querybuilder/DialogRules.h"
#include "platform/BandedTreeGrid.h"
#include "reports/ReportKinds.h"
#include "tables/TableGridModel.h"
#include "platform/DrawingHold.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>

using namespace ObjectTree;

namespace {

// The depth of a node counted by its ancestors: a top-level node gives 0, one with three ancestors
// gives 3, and no node gives -1. TreeViewPopupMenuPopup treats level 3 as a field.
int levelOf(const QTreeWidgetItem *node)
{
    if (!node)
        return -1;
    int level = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++level;
    return level;
}

// A node in error: a custom view or summary image with an error, or an object node that
// keeps an error text (a linked table in error is drawn grey but stays selectable).
bool holdsError(const QTreeWidgetItem *node)
{
    // These image numbers are the ones nodes carry in RoleImage, so a change to the icon numbering
    // has to be followed here. A disabled node counts as an error whatever its image.
    const int image = node->data(0, RoleImage).toInt();
    if (image == 78 || image == 79 || node->isDisabled())
        return true;
    // The error text is considered for object nodes alone; on a node of another role it does not
    // count.
    return nodeRole(node) == nrObject && !node->data(0, RoleError).toString().isEmpty();
}

// Searches the node and its branch depth first and stops at the first hit. A tree without errors
// is walked completely, and this happens each time one of the two menus opens.
bool anyErrorNode(const QTreeWidgetItem *node)
{
    if (!node)
        return false;
    if (holdsError(node))
        return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (anyErrorNode(node->child(i)))
            return true;
    return false;
}

// The objects whose source is `name` (reports built on a view), in the database's order.
QStringList objectsBuiltOn(const KTVDatabase &db, const QString &name)
{
    // Object indexes run from 1 to ObjectCount inclusive. Names are compared ignoring case, and an
    // object that names itself as its source is left out, so the delete prompt does not list the
    // object being deleted.
    QStringList names;
    for (int i = 1; i <= db.ObjectCount(); ++i) {
        const KTVTablePtr object = db.ObjectByIndex(i);
        if (object && object->SourceObject().compare(name, Qt::CaseInsensitive) == 0 &&
            object->TblName().compare(name, Qt::CaseInsensitive) != 0)
            names << object->TblName();
    }
    return names;
}

} // namespace

// ---- the node the commands work on

QTreeWidgetItem *TMainFormObjects::commandNode() const
{
    // The tree's current item follows the fields grid's focused row (without a selection
    // change); the commands work on the node the user selected.
    QTreeWidgetItem *selected = objectTree()->selected;
    // The remembered node is used only while it still belongs to this tree. Otherwise the tree's
    // own current item serves, and without a tree the result is null.
    if (selected && selected->treeWidget() == TreeView1())
        return selected;
    return TreeView1() ? TreeView1()->currentItem() : nullptr;
}

// ---- names and kinds

QString TMainFormObjects::GetNewName(const QString &baseName)
{
    // The lambda answers whether a name is taken, and newObjectName tries candidates against it.
    // With View1 in the kind list and View2 known to the model alone, View gives View3. Without a
    // database the kind list decides by itself.
    const KTVDatabasePtr db = objectTree()->current.database();
    const TObjectKindList &kinds = ObjectKindList();
    // The kind list misses unloaded objects under "Show Loaded Tables Only": the model's
    // objects are asked too.
    return Objects::newObjectName(baseName, [&](const QString &name) {
        return kinds.indexOf(name) >= 0 || (db && db->TableByName(name));
    });
}

int TMainFormObjects::GetObjectKind(const QString &kind)
{
    return Objects::GetObjectKind(kind);
}

// ---- building the menus

void TMainFormObjects::buildTreeCommands()
{
    // Fills the popup and the Edit menu from one command table, with the same QAction in both, so
    // enabling or disabling a command takes effect in both places at once.
    TMainForm *self = &mainForm();
    QMenu *edit = self->findChild<QMenu *>(QStringLiteral("EditMenu"));
    objectTree(); // the popup exists once the tree is wired
    if (!TreeViewPopupMenu)
        return;
    using Handler = void (TMainForm::*)();
    // Commands with different captions may share a handler: four delete commands lead to
    // dxBarBtnDeleteCustomViewClick and two edit commands to dxBarBtnEditCustomViewClick. Those
    // handlers tell the cases apart by the selected node, not by the action that was triggered.
    const QHash<QString, Handler> handlers = {
        {QStringLiteral("dxBarBtnAddCustomField"), &TMainForm::dxBarBtnAddCustomFieldClick},
        {QStringLiteral("dxBarBtnDeleteCustomField"), &TMainForm::dxBarBtnDeleteCustomFieldClick},
        {QStringLiteral("dxBarBtnEditCustomField"), &TMainForm::dxBarBtnEditCustomFieldClick},
        {QStringLiteral("dxBarBtnAddLinkTable"), &TMainForm::dxBarBtnAddLinkTableClick},
        {QStringLiteral("dxBarBtnDeleteLinkTable"), &TMainForm::dxBarBtnDeleteCustomViewClick},
        {QStringLiteral("dxBarBtnAddView"), &TMainForm::dxBarBtnAddViewClick},
        {QStringLiteral("dxBarBtnAlterView"), &TMainForm::dxBarBtnEditCustomViewClick},
        {QStringLiteral("dxBarBtnDropView"), &TMainForm::dxBarBtnDeleteCustomViewClick},
        {QStringLiteral("dxBarBtnAddCustomView"), &TMainForm::dxBarBtnAddCustomViewClick},
        {QStringLiteral("dxBarBtnDeleteCustomView"), &TMainForm::dxBarBtnDeleteCustomViewClick},
        {QStringLiteral("dxBarBtnEditCustomView"), &TMainForm::dxBarBtnEditCustomViewClick},
        {QStringLiteral("dxBarBtnDeleteReport"), &TMainForm::dxBarBtnDeleteCustomViewClick},
        {QStringLiteral("dxBarBtnAddFile"), &TMainForm::dxBarBtnAddFileClick},
        {QStringLiteral("dxBarBtnDeleteFile"), &TMainForm::dxBarBtnDeleteFileClick},
        {QStringLiteral("dxBarBtnEditFile"), &TMainForm::dxBarBtnEditFileClick},
        {QStringLiteral("dxBarBtnDeleteInvalidObjects"),
         &TMainForm::dxBarBtnDeleteInvalidObjectsClick},
    };
    TreeViewPopupMenu->clear();
    bool first = true;
    for (const Objects::TTreeCommand &command : Objects::treeCommands()) {
        const QString name = QString::fromLatin1(command.name);
        QAction *action = self->action(name);
        // Handlers are connected only to actions made here. An action that already exists keeps
        // the connections it has, so a click does not run its command twice.
        if (!action) {
            action = self->addAction(name, TMainForm::tr(command.caption));
            if (App::notBuiltCommands().contains(name))
                self->holdNotBuiltCommand(action);
            // A command without an entry still gets its action and its place in the menus; its
            // work has to be connected elsewhere, as connectReportCommands does for the report
            // commands.
            if (const auto handler = handlers.constFind(name); handler != handlers.cend()) {
                const Handler method = *handler;
                TMainForm::connect(action, &QAction::triggered, self,
                                   [self, method] { self->guard([=] { (self->*method)(); }); });
            }
        }
        // The first command gets no separator even if it starts a group, so the menu does not open
        // with a line.
        if (command.groupStart && !first) {
            TreeViewPopupMenu->addSeparator();
            if (edit)
                edit->addSeparator();
        }
        first = false;
        TreeViewPopupMenu->addAction(action);
        if (edit)
            edit->addAction(action);
    }
    const auto popup = [self] { self->guard([self] { self->TreeViewPopupMenuPopup(); }); };
    // Both menus recompute the enabling just before they show. The state of the actions between
    // two openings can therefore be out of date with the tree.
    TMainForm::connect(TreeViewPopupMenu, &QMenu::aboutToShow, self, popup);
    if (edit)
        TMainForm::connect(edit, &QMenu::aboutToShow, self, popup);
}

void TMainFormObjects::TreeViewPopupMenuPopup()
{
    // Collects facts about the selected node and the project into a plain state, lets
    // treeCommandEnabling decide from them, and applies the answers to the actions by name. The
    // rules themselves are not here.
    QTreeWidgetItem *node = commandNode();
    Objects::TTreeCommandState state;
    // All three must hold: a root object, an open project and at least one database. The order
    // matters, as the later tests go through the root.
    state.connected = mainForm().ROOT() && mainForm().ROOT()->ProjectOpen() &&
                      mainForm().ROOT()->DatabaseCount() > 0;
    state.level = levelOf(node);
    state.parentText = node && node->parent() ? node->parent()->text(0) : QString();
    state.dynamicLoad = mainForm().PROJECT() && mainForm().PROJECT()->DynamicLoad();
    if (state.level == 3) {
        const KTVFieldPtr field = GetCurrentField();
        // A field counts as custom when its SQL holds more than white space; a text of blanks is
        // treated like none.
        state.customField = field && !field->CustomFieldSql().trimmed().isEmpty();
    }
    // Looks at the whole tree, not the selected node, since removing invalid objects is not tied
    // to a selection.
    state.errorNode = anyErrorNode(treeRoot());
    const QHash<QString, bool> enabled = Objects::treeCommandEnabling(state);
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it) {
        // Names in the rules for which the form has no action are skipped.
        QAction *action = mainForm().action(it.key());
        if (!action)
            continue;
        bool on = it.value();
        // The report dialogs give these commands their work; until then they stay off.
        if (Objects::reportCommands().contains(it.key()) &&
            !action->property(Objects::kReportHandled).toBool())
            on = false;
        action->setEnabled(on);
    }
}

// ---- database views and custom views

void TMainFormObjects::selectNewObject(const QString &name, const QString &category)
{
    // The last step of adding an object: the tree gets its node, the grid is brought in line with
    // the tree and its order saved, then the node is selected and the grid's category expanded.
    // The model must already hold the object; if it does not, nothing happens.
    const KTVDatabasePtr db = objectTree()->current.database();
    const KTVTablePtr table = db ? db->TableByName(name) : nullptr;
    if (!table)
        return;
    AddObjectNode(table);
    mainForm().SyncTableGridWithTree();
    mainForm().SaveTableGridOrder();
    // The category is looked up after AddObjectNode, and the selection goes by the object's name
    // below that category, so the caller must pass the category the new node is put under.
    QTreeWidgetItem *categoryItem = categoryNode(treeRoot(), category);
    // Selecting the node loads the fields grid, whose first focused row takes the tree's current
    // item along to the first field: the new object's node is made current again.
    if (categoryItem && FindTreeNodeByText(TreeView1(), categoryItem, name, true))
        restoreTreeSelection();
    if (TTableGridModel *grid = mainForm().TableGridModel()) {
        for (int i = 0; i < grid->categoryCount(); ++i) {
            if (grid->text(grid->categoryIndex(i), 0) == category && mainForm().tlTables)
                mainForm().tlTables->expand(grid->categoryIndex(i));
        }
    }
    mainForm().UpdateTableGridCategoryRows();
}

void TMainFormObjects::dxBarBtnAddViewClick()
{
    // frmQueryBuilder is a shared form that keeps its values between uses, so it is touched only
    // after queryBuilder() has succeeded, and each command sets mode, name, SQL and edit mode
    // anew.
    if (!queryBuilder())
        return;
    frmQueryBuilder->SetQBMode(qb::qbView);
    mainForm().SetupQueryBuilder();
    frmQueryBuilder->SetName(GetNewName(QStringLiteral("View")));
    frmQueryBuilder->SetSQL(QString());
    frmQueryBuilder->SetEditMode(false);
    frmQueryBuilder->edName()->setEnabled(true);
    if (!frmQueryBuilder->Execute())
        return;
    // The name is read back from the form because the user could change it there; the suggested
    // one may no longer apply.
    selectNewObject(frmQueryBuilder->Name(), QStringLiteral("Views"));
}

void TMainFormObjects::dxBarBtnAddCustomViewClick()
{
    if (!queryBuilder())
        return;
    // Called before the mode is chosen, unlike in dxBarBtnAddViewClick, because the database type
    // it returns is needed for the recommendation below.
    const TdbType type = mainForm().SetupQueryBuilder();
    const KTVDatabasePtr db = objectTree()->current.database();
    const QString version = db ? db->ServerVersion() : QString();
    if (Objects::recommendsDatabaseView(type, version,
                                        ShowAgain::isOn(Objects::kRecommendViewMessage))) {
        const auto answer =
            ShowAgain::showAgainDialog(Objects::kRecommendViewMessage, mtConfirmation,
                                       Objects::recommendViewText(), mbYes | mbNo);
        // Yes hands over to the database view command, which sets the shared form up again for its
        // own mode. Any other outcome, including no answer at all, goes on with the custom view.
        if (answer && *answer == mrYes) {
            dxBarBtnAddViewClick();
            return;
        }
    }
    frmQueryBuilder->SetQBMode(qb::qbCustomView);
    frmQueryBuilder->SetName(GetNewName(QStringLiteral("CustomView")));
    frmQueryBuilder->SetSQL(QString());
    frmQueryBuilder->SetEditMode(false);
    frmQueryBuilder->edName()->setEnabled(true);
    if (!frmQueryBuilder->Execute())
        return;
    selectNewObject(frmQueryBuilder->Name(), QStringLiteral("Custom Views"));
}

void TMainFormObjects::dxBarBtnEditCustomViewClick()
{
    // Serves database views and custom views alike. The name, if changed, is settled first, then
    // the SQL, and at the end the reports built on the view are brought in line.
    QTreeWidgetItem *node = commandNode();
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!queryBuilder() || !db || nodeRole(node) != nrObject)
        return;
    const QString name = objectNameOf(node);
    SetBookmark();
    // From here on each way out, including the early returns and an exception, goes back to the
    // bookmark.
    const auto restore = qScopeGuard([this] { GotoBookmark(); });
    const KTVTablePtr table = db->TableByName(name);
    if (!table)
        return;
    const QString kind = table->TblType();
    const bool view = kind == QLatin1String("VIEW");
    QString sql;
    if (view) {
        // DoView gets its own copy of the name, so the constant name stays fit for the lookups
        // below. The SHOW call puts the view's statement into sql, which is also what the edited
        // text is compared with later.
        QString viewName = name;
        mainForm().DoView(QStringLiteral("SHOW"), viewName, sql);
        frmQueryBuilder->SetQBMode(qb::qbView);
    } else {
        sql = table->CustomViewSQL();
        frmQueryBuilder->SetQBMode(qb::qbCustomView);
    }
    mainForm().SetupQueryBuilder();
    frmQueryBuilder->SetName(name);
    frmQueryBuilder->SetSQL(sql);
    frmQueryBuilder->SetEditMode(true);
    // A database view keeps its name here; only a custom view can be renamed, and the rename
    // branch below tests for that again.
    frmQueryBuilder->edName()->setEnabled(!view);
    if (!frmQueryBuilder->Execute())
        return;
    QString current = name;
    bool renamed = false;
    const QString newName = frmQueryBuilder->Name();
    if (!view && newName != name) {
        // The model is asked first. If it refuses, the command ends before the kind list, the node
        // and the grid are changed, and a new SQL text from the same edit is not applied either.
        if (!db->Tables()->Rename(name, newName)) {
            mainForm().showError(QStringLiteral("The custom view '%1' cannot be renamed to '%2'.")
                                     .arg(name, newName));
            return;
        }
        ObjectKindList().rename(name, newName);
        node->setText(0, newName);
        node->setData(0, RoleObject, newName);
        if (TTableGridModel *grid = mainForm().TableGridModel()) {
            const QModelIndex row = grid->findObjectRow(name);
            if (row.isValid())
                grid->setText(row, 0, newName);
        }
        // After the rename the model knows the object by its new name only, so the lookups below
        // use current. For a database view it stays equal to name.
        current = newName;
        renamed = true;
    }
    QCoreApplication::processEvents();
    const QString newSql = frmQueryBuilder->SQL();
    // PostgreSQL gives back its own spelling of a view's definition: only a change of the
    // statement itself counts.
    const bool sqlChanged = qb::NormalizeSQL(newSql) != qb::NormalizeSQL(sql);
    if (sqlChanged) {
        if (!view) {
            const KTVTablePtr custom = db->TableByName(current);
            // For a custom view the text lives in the model: it is stored first and synchronized
            // after, so that SynchronizeCustomView finds the new statement.
            custom->SetCustomViewSQL(newSql);
            mainForm().ROOT()->SynchronizeCustomView(current);
        } else {
            QString viewName = name;
            QString altered = newSql;
            // If the database does not accept the new statement, the command stops with the model,
            // the node and the reports left as they were.
            if (!mainForm().DoView(QStringLiteral("ALTER"), viewName, altered))
                return;
            mainForm().ROOT()->SynchronizeTable(name);
        }
        const KTVTablePtr refreshed = db->TableByName(current);
        RefreshObjectNode(refreshed, node);
        TreeView1Change(node);
        // The image is worked out again after the refresh, because the new statement may have
        // brought in or cleared an error, and holdsError judges a node by its RoleImage.
        const int image = Objects::objectImage(*refreshed);
        node->setData(0, RoleImage, image);
        node->setIcon(0, imageIcon(image));
        mainForm().RefreshTableGridRow(refreshed);
    }
    const KTVTablesPtr tables = db->Tables();
    QStringList reports;
    for (int i = 1; tables && i <= tables->Count(); ++i) {
        const KTVTablePtr object = tables->Item(i);
        // Takes reports whose source is still the old name and, after a rename, also those that
        // already carry the new one. With CustomView1 renamed to Sales, both spellings are found
        // and the loop below gives them Sales.
        if (object->TblType().compare(QLatin1String("REPORT"), Qt::CaseInsensitive) == 0 &&
            (object->SourceObject() == name || (renamed && object->SourceObject() == current)))
            reports << object->TblName();
    }
    for (const QString &report : reports) {
        const KTVTablePtr object = db->TableByName(report);
        if (renamed)
            object->SetSourceObject(current);
        // An edit confirmed without any change leaves the reports' nodes alone.
        if (sqlChanged || renamed)
            RefreshReportNode(report);
    }
}

// ---- linked tables

void TMainFormObjects::dxBarBtnAddLinkTableClick()
{
    QStringList labels;
    if (mainForm().cbDbType)
        for (int i = 0; i < mainForm().cbDbType->count(); ++i)
            if (mainForm().cbDbType->itemText(i) != QLatin1String("ODBC")) // not for linking
                labels << mainForm().cbDbType->itemText(i);
    TfrmLinkTable dialog(*mainForm().ROOT(), labels, mainForm().MySqlOdbcDriver(), &mainForm());
    dialog.projectFile = mainForm().ProjectFile();
    QStringList added;
    // Runs on every way out, also after a cancelled dialog or an error, so the tree is painted
    // again in any case.
    const auto repaint = qScopeGuard([this] {
        if (TreeView1())
            TreeView1()->viewport()->update();
    });
    if (runLinkTableDialog ? runLinkTableDialog(dialog) : dialog.Execute()) {
        const KTVDatabasesPtr links = mainForm().PROJECT()->LinkDatabases();
        // The dialog counts from 0, the collection from 1: the first entry, 0, becomes 1, while -1
        // becomes 0 and fails the range test, giving no link.
        const int index = dialog.selectedDatabase() + 1;
        const KTVLinkDatabasePtr link =
            links && index >= 1 && index <= links->Count() ? links->Item(index) : nullptr;
        if (link) {
            TWaitCursor wait;
            const QString dbId = link->DbID();
            for (const Database::TLinkRow &row : dialog.rows()) {
                if (!row.ticked)
                    continue;
                mainForm().ROOT()->AddLinkTables(dbId, row.tableName, row.linkedName);
                // Remembers the name the table has in this project, not its name in the linked
                // database, because the lookups after BrowseData go by the project's name.
                added << row.linkedName;
            }
        }
    }
    // A dialog that was cancelled may still have synchronized, hence the test outside the OK
    // branch. It has to come before the loop below, which searches the tree for the new nodes.
    if (dialog.Synchronized || !added.isEmpty())
        BrowseData();
    const KTVDatabasePtr db = objectTree()->current.database();
    // Selects one table, not all: the first added name the model knows is selected and its grid
    // category expanded, then the loop ends. Names that are not found are passed over.
    for (const QString &name : added) {
        const KTVTablePtr table = db ? db->TableByName(name) : nullptr;
        if (!table)
            continue;
        if (QTreeWidgetItem *category = categoryNode(treeRoot(), QStringLiteral("Linked Tables")))
            FindTreeNodeByText(TreeView1(), category, table->TblName(), true);
        if (TTableGridModel *grid = mainForm().TableGridModel())
            for (int i = 0; i < grid->categoryCount(); ++i)
                if (grid->text(grid->categoryIndex(i), 0) == QLatin1String("Linked Tables") &&
                    mainForm().tlTables)
                    mainForm().tlTables->expand(grid->categoryIndex(i));
        break;
    }
}

// ---- removing objects

void TMainFormObjects::removeRelationshipsOf(const QString &name)
{
    const KTVProjectPtr project = mainForm().PROJECT();
    if (!project)
        return;
    // Counts down because a removal moves the later entries forward. Going up, removing number 2
    // of 3 would turn number 3 into 2 and the loop would step over it.
    for (int i = project->RelationshipCount(); i >= 1; --i) {
        const KTVRelationshipPtr relationship = project->Relationship(i);
        if (!relationship)
            continue;
        const QString master = relationship->MasterTable();
        const QString detail = relationship->DetailTable();
        // The object can stand on either side, so a relationship goes if it is the master or the
        // detail.
        if (master == name || detail == name)
            mainForm().ROOT()->RemoveRelationship(master, detail);
    }
}

bool TMainFormObjects::deleteObject(const QString &name, int &code)
{
    const KTVDatabasePtr db = objectTree()->current.database();
    // Nothing is changed in the kind list when the model refuses, and code is left as the caller
    // set it.
    if (!db || !db->Tables()->Delete(name)) {
        mainForm().showError(QStringLiteral("The object '%1' cannot be deleted.").arg(name));
        return false;
    }
    TObjectKindList &kinds = ObjectKindList();
    const int index = kinds.indexOf(name);
    // The kind is read before the entry is removed, since the callers need it afterwards. An
    // object missing from the list, for example an unloaded one, gives okUnknown and still counts
    // as deleted.
    code = index >= 0 ? kinds.code(index) : Objects::okUnknown;
    if (index >= 0)
        kinds.remove(name);
    return true;
}

void TMainFormObjects::dxBarBtnDeleteCustomViewClick()
{
    QTreeWidgetItem *node = commandNode();
    if (nodeRole(node) != nrObject)
        return;
    // The name is copied out now because the node is deleted further down while the name is still
    // needed for the relationships.
    const QString name = objectNameOf(node);
    const KTVDatabasePtr db = objectTree()->current.database();
    // The prompt is given the objects built on this one. They are not deleted here; their images
    // are updated afterwards.
    if (!confirmDelete(name, db ? objectsBuiltOn(*db, name) : QStringList()))
        return;
    // For a node under Views the view is dropped in the database first. If that fails, the project
    // keeps the object, so the two stay in agreement.
    if (node->parent() && node->parent()->text(0) == QLatin1String("Views")) {
        QString viewName = name;
        QString none;
        if (!mainForm().DoView(QStringLiteral("DROP"), viewName, none))
            return;
    }
    int code = 0;
    if (!deleteObject(name, code))
        return;
    // Must come before the delete: the selection memory holds plain pointers, and commandNode
    // would follow one to a destroyed item.
    forgetNode(node);
    delete node;
    mainForm().SyncTableGridWithTree();
    removeRelationshipsOf(name);
    // Views, custom views and linked tables can be the source of reports, whose icons may have to
    // change once the source is gone. The kind list no longer holds the name by now, and that is
    // what the update tests.
    if (code == Objects::okView || code == Objects::okCustomView || code == Objects::okLinkTable)
        UpdateReportSourceImages();
    UpdateStatusBar(false);
    mainForm().SaveTableGridOrder();
    mainForm().UpdateTableGridCategoryRows();
}

void TMainFormObjects::forgetNode(QTreeWidgetItem *node)
{
    const auto state = objectTree();
    // Deleting a tree item deletes its children too, so the walk goes up from the remembered item.
    // If a field is remembered and its object is being removed, the object is met one step up and
    // the pointer is cleared.
    for (QTreeWidgetItem **kept : {&state->selected, &state->previous}) {
        for (QTreeWidgetItem *up = *kept; up; up = up->parent()) {
            if (up == node) {
                *kept = nullptr;
                break;
            }
        }
    }
}

void TMainFormObjects::dxBarBtnDeleteInvalidObjectsClick()
{
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!db)
        return;
    struct TInvalid
    {
        QString name;
        int code;
        QString type;
    };
    // Gathered completely before anything is deleted: removing objects while walking the
    // collection by index would shift the ones still to come. Name, kind and type are copied,
    // since the object cannot be asked once it is deleted.
    QList<TInvalid> invalid;
    {
        // The block ends the bookmark before the first delete, so the restore still finds the
        // object it refers to.
        TBookmarkScope bookmark(objectTree()->current);
        const KTVTablesPtr tables = db->Tables();
        for (int i = 1; tables && i <= tables->Count(); ++i) {
            const KTVTablePtr table = tables->Item(i);
            if (table && !table->ErrorText().isEmpty())
                invalid.append(
                    {table->TblName(), Objects::objectKindCode(*table), table->TblType()});
        }
    }
    QTreeWidget *tree = TreeView1();
    // Holds back the tree's drawing while nodes are removed one after another, until the method
    // ends.
    const TUpdatesOff drawnOnce(tree);
    bool removed = false;
    for (const TInvalid &object : invalid) {
        const QString &name = object.name;
        const int code = object.code;
        // Each object is asked about separately; a refusal keeps that one and goes on to the next.
        if (!confirmDelete(name))
            continue;
        int listed = 0;
        if (!deleteObject(name, listed))
            continue;
        removed = true;
        // Every object removed loses its node, whatever its kind: its node would name an
        // object the project no longer has.
        QTreeWidgetItem *category =
            categoryNode(treeRoot(), Objects::categoryOfKind(code, object.type));
        // The first category comes from the kind found on the object itself; if the tree has none
        // for it, the kind noted in the list decides, as deleteObject returned it in listed.
        if (!category)
            category = categoryNode(treeRoot(), Objects::removalCategory(listed));
        if (QTreeWidgetItem *objectNode = childByName(category, RoleObject, name)) {
            forgetNode(objectNode);
            delete objectNode;
        }
        removeRelationshipsOf(name);
        if (code == Objects::okView || code == Objects::okCustomView ||
            code == Objects::okLinkTable)
            UpdateReportSourceImages();
    }
    // The grid is synchronized once after the loop rather than per object, and even if the user
    // declined them all; the status bar and the saved order follow only when something was
    // removed.
    if (!invalid.isEmpty()) {
        mainForm().SyncTableGridWithTree();
        mainForm().UpdateTableGridCategoryRows();
    }
    if (removed) {
        UpdateStatusBar(false);
        mainForm().SaveTableGridOrder();
    }
}

void TMainFormObjects::UpdateReportSourceImages()
{
    const KTVDatabasePtr db = objectTree()->current.database();
    QTreeWidgetItem *reports = categoryNode(treeRoot(), QStringLiteral("Reports"));
    if (!db || !reports)
        return;
    // The reports are looked up one by one below; the bookmark brings the current object back
    // afterwards.
    TBookmarkScope bookmark(objectTree()->current);
    const TUpdatesOff drawnOnce(TreeView1());
    for (int i = 0; i < reports->childCount(); ++i) {
        QTreeWidgetItem *node = reports->child(i);
        const KTVTablePtr report = db->TableByName(objectNameOf(node));
        // Only reports whose source is missing from the kind list get a new image, so a deleted
        // source must have left that list before this is called, as deleteObject sees to. The
        // others keep the icon they have.
        if (!report || ObjectKindList().indexOf(report->SourceObject()) >= 0)
            continue;
        const int image = Reports::GetReportImageIndex(*report);
        // Data and icon are set together: RoleImage is what holdsError reads, the icon is what is
        // drawn.
        node->setData(0, RoleImage, image);
        node->setIcon(0, imageIcon(image));
    }
}
