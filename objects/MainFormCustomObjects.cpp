// The custom field and custom file commands: each fills a settings sheet from an inline
// definition, whose close check validates it (and, for custom fields, changes the project).
#include "app/MainForm.h"

#include "ui/TreeSearches.h"
#include "ui/qvMessageBoxDlg.h"
#include "objects/DeletePrompt.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectTreeNodes.h"
#include "objects/ObjectTreeRoles.h"
#include "objects/ObjectTreeState.h"
#include "objects/TreeCommands.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "settings/frmSetting.h"
#include "tables/TableGridModel.h"

#include <QAction>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTreeWidget>

using namespace ObjectTree;

namespace {

// Chooses the definition, the help page and the width of the name column in setUpSheet.
enum class TSheetKind { Field, File };

// The rows come from the definition loaded here, so callers fill, lock or hide rows only after
// this call.
void setUpSheet(TfrmSetting &sheet, const QString &caption, TSheetKind kind)
{
    sheet.setWindowTitle(caption);
    sheet.LoadFromFile(kind == TSheetKind::Field ? Objects::customFieldDefinition()
                                                 : Objects::customFileDefinition(),
                       false);
    sheet.Help = kind == TSheetKind::Field ? QStringLiteral("customfields.htm")
                                           : QStringLiteral("customfiles.htm");
    sheet.resize(600, 250);
    sheet.vgSetting->header()->resizeSection(0, kind == TSheetKind::Field ? 150 : 250);
}

QStringList fieldNames(const KTVTablePtr &table)
{
    QStringList names;
    // A null table gives null fields, which the loop condition tests, so the result is then an
    // empty list.
    const KTVFieldsPtr fields = table ? table->Fields() : nullptr;
    for (int i = 1; fields && i <= fields->Count(); ++i)
        names << fields->Item(i)->Name();
    return names;
}

// The sheet's Boolean row as the project keeps it: false when the row is empty.
bool booleanRow(const TfrmSetting &sheet, const QString &name)
{
    return Objects::settingIsTrue(sheet.rowValue(name));
}

} // namespace

// Runs the sheet and tells whether it was accepted. A runCustomSheet function, when one is set,
// takes the place of the sheet's own Execute, so both have to answer true only for an accepted
// sheet.
bool TMainFormObjects::runSheet(TfrmSetting &sheet)
{
    mainForm().wireSheetHelp(sheet);
    // While the sheet is open, dxBarBtnDeleteSettingClick reaches it through this pointer. The
    // guard clears it on every way out, also when the sheet throws; otherwise it would go on
    // pointing at a local object of the caller that no longer exists.
    frmSetting = &sheet;
    const auto cleared = qScopeGuard([] { frmSetting = nullptr; });
    return runCustomSheet ? runCustomSheet(sheet) : sheet.Execute();
}

// Brings the tree in line after a custom field was added, changed or removed. The sender only
// matters for objects that are not custom views, where it is handed on to the synchronise command.
void TMainFormObjects::syncAfterCustomField(QObject *sender)
{
    const KTVTablePtr table = GetCurrentTable();
    if (!table)
        return;
    if (table->TblType() != QLatin1String("CUSTOMVIEW")) {
        mainForm().dxBarBtnSyncTableClick(sender);
        return;
    }
    // A custom view is read again from its statement, not from the database's catalogue.
    mainForm().ROOT()->SynchronizeCustomView(table->TblName());
    QTreeWidgetItem *node = commandNode();
    // The command may have come from a field's node; the node to rebuild is the object above it.
    if (nodeRole(node) == nrField)
        node = node->parent();
    // Looked up again by name after the synchronisation, so the node is rebuilt from what the
    // model holds now and not from the pointer fetched before it.
    const KTVTablePtr refreshed = objectTree()->current.database()->TableByName(table->TblName());
    if (nodeRole(node) == nrObject && refreshed) {
        RefreshObjectNode(refreshed, node);
        // The tag is set before TreeView1Change is called, and the node is already rebuilt by
        // then.
        objectTree()->treeTag = 2;
        TreeView1Change(node);
    }
}

// ---- custom fields

void TMainFormObjects::dxBarBtnAddCustomFieldClick()
{
    // The sheet's checks add the field through the addCustomField callback. When runSheet returns
    // true, what is left to do here is to find the new field, store its caption and synchronise.
    const KTVTablePtr table = GetCurrentTable();
    if (!table)
        return;
    TfrmSetting sheet(&mainForm(), mainForm().ROOT());
    setUpSheet(sheet, QStringLiteral("Add Custom Field"), TSheetKind::Field);
    const KTVPtr root = mainForm().ROOT();
    sheet.Checks.currentObject = table->TblName();
    // Gives the check the names the object already has, as they are when the sheet opens.
    sheet.Checks.currentFieldNames = fieldNames(table);
    sheet.Checks.addCustomField = [root](const QString &o, const QString &f, const QString &s) {
        return root->AddCustomField(o, f, s);
    };
    sheet.Checks.lastError = [root] { return root->Project()->LastError(); };
    if (!runSheet(sheet))
        return;
    // Trimmed, so blanks typed around the name do not spoil the lookup. If the object has no field
    // of that name, the command ends without a caption or a synchronisation.
    const QString name = sheet.rowValue(QStringLiteral("FldName")).trimmed();
    const KTVFieldPtr field = table->Fields()->ItemByName(name);
    if (!field)
        return;
    field->SetCaption(sheet.rowValue(QStringLiteral("FldCaption")).trimmed());
    syncAfterCustomField(mainForm().action(QStringLiteral("dxBarBtnAddCustomField")));
}

// Shared by two commands that differ only in the sender, which is the action for one and null for
// the other. As in the add command, the change itself is made by a callback of the sheet, here
// updateCustomField.
void TMainFormObjects::editCustomField(QObject *sender)
{
    const KTVTablePtr table = GetCurrentTable();
    const KTVFieldPtr field = GetCurrentField();
    if (!table || !field)
        return;
    TfrmSetting sheet(&mainForm(), mainForm().ROOT());
    setUpSheet(sheet, QStringLiteral("Edit Custom Field"), TSheetKind::Field);
    sheet.vgSetting->setValue(QStringLiteral("FldName"), field->Name());
    // The name is shown, never changed; the caption is not this sheet's business.
    sheet.vgSetting->setRowEnabled(QStringLiteral("FldName"), false);
    sheet.vgSetting->setValue(QStringLiteral("FldSQL"), field->CustomFieldSql());
    sheet.vgSetting->setValue(QStringLiteral("FldCaption"), field->Caption());
    sheet.vgSetting->setRowVisible(QStringLiteral("FldCaption"), false);
    const KTVPtr root = mainForm().ROOT();
    sheet.Checks.currentObject = table->TblName();
    // The name and the statement as they were before the user edits anything, for the check to
    // work with.
    sheet.Checks.currentField = field->Name();
    sheet.Checks.currentFieldSql = field->CustomFieldSql();
    sheet.Checks.updateCustomField = [root](const QString &o, const QString &f, const QString &s) {
        return root->UpdateCustomField(o, f, s);
    };
    sheet.Checks.lastError = [root] { return root->Project()->LastError(); };
    if (!runSheet(sheet))
        return;
    // The object is synchronised only if it still has a field of that name after the sheet has
    // closed.
    if (table->Fields()->ItemByName(sheet.rowValue(QStringLiteral("FldName")).trimmed()))
        syncAfterCustomField(sender);
}

void TMainFormObjects::dxBarBtnEditCustomFieldClick()
{
    editCustomField(mainForm().action(QStringLiteral("dxBarBtnEditCustomField")));
}

void TMainFormObjects::dxBarBtnEditACustomFieldClick()
{
    editCustomField(nullptr);
}

void TMainFormObjects::dxBarBtnDeleteCustomFieldClick()
{
    QTreeWidgetItem *node = commandNode();
    if (nodeRole(node) != nrField)
        return;
    // Both names are copied from the node before the question is asked. From here on only the
    // strings are used, so it does not matter what the synchronisation does to the node.
    const QString object = objectNameOf(node->parent());
    const QString field = node->data(0, RoleField).toString();
    TqvMessageBoxDlg box;
    if (box.MessageDlg(QStringLiteral("Are you sure you want to delete '") + field +
                           QStringLiteral("'?"),
                       mtConfirmation, mbYes | mbNo, 0) != mrYes)
        return;
    // On a refusal the tree is left alone, since nothing has changed.
    if (!mainForm().ROOT()->RemoveCustomField(object, field)) {
        mainForm().showError(QStringLiteral("'%1' is no custom field of '%2'.").arg(field, object));
        return;
    }
    syncAfterCustomField(nullptr);
}

void TMainFormObjects::dxBarBtnDeleteCustomFieldsClick()
{
    const KTVTablePtr table = GetCurrentTable();
    if (!table)
        return;
    TqvMessageBoxDlg box;
    if (box.MessageDlg(QStringLiteral("Delete selected Custom Field(s)?"), mtConfirmation,
                       mbOK | mbCancel, 0) != mrOk)
        return;
    // The name is copied once, so the loop does not depend on the table object while its fields
    // are being removed.
    const QString name = table->TblName();
    // The selection is read into a list of names before the first removal, so later changes to the
    // grid cannot disturb the loop.
    for (const QString &field : selectedFieldNames()) {
        const KTVFieldPtr found = table->Fields()->ItemByName(field);
        // Only custom fields are passed on: the grid's other rows are the database's columns.
        if (found && !found->CustomFieldSql().trimmed().isEmpty())
            mainForm().ROOT()->RemoveCustomField(name, found->Name());
    }
    // One synchronisation after the loop serves all the removed fields.
    syncAfterCustomField(nullptr);
}

QStringList TMainFormObjects::selectedFieldNames() const
{
    QStringList names;
    QAbstractItemView *grid = mainForm().tlFields;
    if (!grid || !grid->selectionModel())
        return names;
    // The selection model lists cells, not rows: a row with three selected cells comes up three
    // times, and the contains test keeps its name once, in the order first met.
    for (const QModelIndex &index : grid->selectionModel()->selectedIndexes()) {
        const QString name = mainForm().fieldRowName(index.row());
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

// ---- custom files

void TMainFormObjects::writeCustomFile(const TfrmSetting &sheet, const KTVTablePtr &file)
{
    // Set on adding and on editing alike, so the object is marked as a custom file whichever
    // command wrote it.
    file->SetReportKind(QStringLiteral("custom"));
    file->SetTblCaption(sheet.rowValue(QStringLiteral("Caption")).trimmed());
    // A sheet without this row leaves the stored folder as it is; the same goes for IncludeFiles
    // below.
    if (sheet.vgSetting->hasRow(QStringLiteral("OutputFolder")))
        file->SetOutputFolder(sheet.rowValue(QStringLiteral("OutputFolder")).trimmed());
    if (sheet.vgSetting->hasRow(QStringLiteral("IncludeFiles")))
        file->SetIncludeFiles(booleanRow(sheet, QStringLiteral("IncludeFiles")));
}

// Prepares what the file sheet's close check needs. The caller must set sheet.Tag first, because
// it is copied here. The current name is empty when a file is added and the old name when one is
// edited.
void TMainFormObjects::fileSheetChecks(TfrmSetting &sheet, const QString &current)
{
    sheet.Checks.dialogTag = sheet.Tag;
    sheet.Checks.currentObject = current;
    // The names are collected when the check asks for them, not now. Capturing this is sound
    // because each sheet is a local of a member function and ends before the call returns.
    sheet.Checks.objectNames = [this] {
        QStringList names;
        const KTVDatabasePtr db = objectTree()->current.database();
        const KTVTablesPtr tables = db ? db->Tables() : nullptr;
        for (int i = 1; tables && i <= tables->Count(); ++i)
            names << tables->Item(i)->TblName();
        return names;
    };
    sheet.Checks.setBookmark = [this] { SetBookmark(); };
    sheet.Checks.gotoBookmark = [this] { GotoBookmark(); };
}

void TMainFormObjects::dxBarBtnAddFileClick()
{
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!db)
        return;
    TfrmSetting sheet(&mainForm(), mainForm().ROOT());
    setUpSheet(sheet, QStringLiteral("Custom File"), TSheetKind::File);
    // 0 stands for adding and 1, in dxBarBtnEditFileClick, for editing.
    sheet.Tag = 0;
    fileSheetChecks(sheet, QString());
    if (!runSheet(sheet))
        return;
    const QString name = sheet.rowValue(QStringLiteral("FileName")).trimmed();
    // Unlike the custom field sheets, the file sheet gets no callback that changes the project, so
    // the file is created here, after the sheet was accepted.
    if (!mainForm().ROOT()->AddReport(name, QString())) {
        mainForm().showError(QStringLiteral("The custom file '%1' cannot be added.").arg(name));
        return;
    }
    const KTVTablePtr file = db->TableByName(name);
    if (!file)
        return;
    // The settings are stored before selectNewObject, so the file is complete by the time it is
    // selected.
    writeCustomFile(sheet, file);
    // A page the user adds is meant to be in the application.
    file->SetTblGen(true);
    selectNewObject(name, QStringLiteral("Custom Files"));
}

void TMainFormObjects::dxBarBtnEditFileClick()
{
    const KTVTablePtr file = GetCurrentTable();
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!file || !db)
        return;
    // Kept as a copy because the node, the grid row and the entry in the kind list are all still
    // found under the old name once the model has the new one.
    const QString oldName = file->TblName();
    SetBookmark();
    // Covers the cancelled sheet, the refused rename and the normal end; only a successful rename
    // dismisses it.
    auto restore = qScopeGuard([this] { GotoBookmark(); });
    TfrmSetting sheet(&mainForm(), mainForm().ROOT());
    setUpSheet(sheet, QStringLiteral("Custom File"), TSheetKind::File);
    sheet.Tag = 1;
    fileSheetChecks(sheet, oldName);
    sheet.vgSetting->setValue(QStringLiteral("FileName"), oldName);
    sheet.vgSetting->setValue(QStringLiteral("Caption"), file->TblCaption());
    if (sheet.vgSetting->hasRow(QStringLiteral("OutputFolder")))
        sheet.vgSetting->setValue(QStringLiteral("OutputFolder"), file->OutputFolder());
    if (sheet.vgSetting->hasRow(QStringLiteral("IncludeFiles")))
        sheet.vgSetting->setValue(QStringLiteral("IncludeFiles"), file->IncludeFiles()
                                                                      ? QStringLiteral("True")
                                                                      : QStringLiteral("False"));
    if (!runSheet(sheet))
        return;
    // The node and the row are found by category and name; a missing one is skipped.
    QTreeWidgetItem *node =
        childByName(categoryNode(treeRoot(), QStringLiteral("Custom Files")), RoleObject, oldName);
    const QString newName = sheet.rowValue(QStringLiteral("FileName")).trimmed();
    // Stored whether or not the name has changed, and before the rename.
    writeCustomFile(sheet, file);
    // The comparison minds letter case, so changing "About" to "about" is a rename too.
    if (newName != oldName) {
        if (!db->Tables()->Rename(oldName, newName)) {
            mainForm().showError(QStringLiteral("The custom file '%1' cannot be renamed to '%2'.")
                                     .arg(oldName, newName));
            return;
        }
        // The kind list, the tree node and the grid row each hold the name themselves, so each has
        // to follow the model. TFieldLists, for one, offers no fields for a name the kind list
        // does not know.
        ObjectKindList().rename(oldName, newName);
        if (node) {
            node->setText(0, newName);
            node->setData(0, RoleObject, newName);
        }
        if (TTableGridModel *grid = mainForm().TableGridModel()) {
            const QModelIndex row = grid->findObjectRow(oldName);
            if (row.isValid())
                grid->setText(row, 0, newName);
        }
        // The bookmark holds the old name: the renamed file is the current object now.
        restore.dismiss();
        // Popped by hand after the dismissal: dismissing alone would leave the frame on the stack,
        // and leaving the guard active would pop a second one. SetCurrent comes last so that it
        // overrides what the bookmark restored.
        GotoBookmark();
        db->Tables()->SetCurrent(newName);
    }
    // This synchronises the file in the model. It looks for a node under "Reports" only, so the
    // node under "Custom Files" is refreshed separately below.
    RefreshReportNode(newName);
    if (node) {
        // Asked by the new name, which equals the old one when nothing was renamed.
        RefreshObjectNode(db->TableByName(newName), node);
        TreeView1Change(node);
    }
}

void TMainFormObjects::dxBarBtnDeleteFileClick()
{
    QTreeWidgetItem *node = commandNode();
    // A field's node is not taken to mean its object here, so the command does nothing on it.
    if (nodeRole(node) != nrObject)
        return;
    const QString name = objectNameOf(node);
    if (!ObjectTree::confirmDelete(name))
        return;
    int code = 0;
    // If the object was not deleted, the node stays and nothing else is updated.
    if (!deleteObject(name, code))
        return;
    // Has to come before the delete, while the node still exists. Deleting a QTreeWidgetItem also
    // takes it out of the tree together with its children, and the grid is synchronised only after
    // that.
    forgetNode(node);
    delete node;
    mainForm().SyncTableGridWithTree();
    UpdateStatusBar(false);
    mainForm().SaveTableGridOrder();
    mainForm().UpdateTableGridCategoryRows();
}

void TMainFormObjects::dxBarBtnDeleteSettingClick()
{
    // The pointer is null unless runSheet has a sheet open, so the command does nothing outside
    // one.
    if (!frmSetting || !frmSetting->AllowAdd())
        return;
    TPropertyGrid *grid = frmSetting->vgSetting;
    // The name is read before the question, so the answer applies to the row that was current when
    // the command was given. Category headings cannot be removed.
    const QString row = grid->rowNameOf(grid->currentItem());
    if (row.isEmpty() || grid->isCategory(row))
        return;
    TqvMessageBoxDlg box;
    if (box.MessageDlg(QStringLiteral("Are you sure you want to delete current row?"),
                       mtConfirmation, mbYes | mbNo, 0) != mrYes)
        return;
    grid->removeRow(row);
}
