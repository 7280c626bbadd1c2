// The Tools menu's "Cop&y Table Settings" and "Copy &Field Settings": the objects (and field
// pairs) are chosen on the settings sheet, the model copies, and the views of the target are
// refreshed.
#include "tables/TableSpecificOptions.h"

#include "app/MainForm.h"
#include "ui/WaitCursor.h"
#include "settings/frmSetting.h"
#include "tables/CopySettingsSheet.h"
#include "platform/DrawingHold.h"

#include <QTabWidget>
#include <QTreeWidget>

using namespace Tables;

namespace {

// The caption does more than label the window: TCopySettingsSheet compares the title with
// kCopyFieldSettings to decide whether target fields get child rows, so it has to be set before
// the user can pick a target.
void prepareSheet(TMainForm &form, TfrmSetting &sheet, const QString &caption, const QString &help)
{
    sheet.setWindowTitle(caption);
    sheet.Help = help;
    sheet.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    sheet.resize(480, 420);
    TMainForm::connect(&sheet, &TfrmSetting::helpRequested, &form,
                       [&form](const QString &topic) { form.OpenHelpFile(topic); });
}

} // namespace

void TMainFormTableSpecific::dxBarBtnCopyTableSettingsClick()
{
    TMainForm &form = mainForm();
    if (!form.ROOT())
        return;
    TfrmSetting sheet(&form, form.ROOT());
    prepareSheet(form, sheet, kCopyTableSettings, QStringLiteral("tools.htm#copyt"));
    // Declared after the sheet on purpose: rows is a QObject child of it, and being destroyed
    // first it leaves the parent's child list. In the reverse order the sheet would delete an
    // object that lives on the stack.
    TCopySettingsSheet rows(sheet, copySheetObjects(form.LoadedTables(true)), {});
    if (!sheet.Execute())
        return;
    const QString source = rows.source();
    const QString target = rows.target();
    TWaitCursor wait;
    const TUpdatesOff drawnOnce(form.TreeView1());
    form.ROOT()->CopyTableSettings(source, target, true);
    const KTVDatabasePtr db = form.PROJECT() ? form.PROJECT()->Database() : nullptr;
    const KTVTablePtr table = db ? db->TableByName(target) : nullptr;
    if (!table)
        return; // nothing to refresh
    QTreeWidgetItem *node = form.FindObjectNode(table, true);
    if (node)
        form.RefreshObjectNode(table, node);
    form.RefreshTableGridRow(table);
    // Settings on display are reloaded just when they belong to the target; with another object
    // current, the node and grid row refreshed above are enough.
    if (const KTVTablePtr current = form.GetCurrentTable(); current == table)
        form.LoadTableSettings();
}

void TMainFormTableSpecific::dxBarBtnCopyFieldSettingsClick()
{
    TMainForm &form = mainForm();
    if (!form.ROOT())
        return;
    TfrmSetting sheet(&form, form.ROOT());
    prepareSheet(form, sheet, kCopyFieldSettings, QStringLiteral("tools.htm#copy"));
    // Keeps the names and drops the values. The empty first entry stays in the list, because the
    // sheet strips it for target rows and offers it as the blank choice for source fields.
    const auto fieldNames = [&form](const QString &object) {
        QList<std::pair<QString, QVariant>> list;
        form.GetFld(object, list, {});
        QStringList names;
        for (const auto &entry : list)
            names << entry.first;
        return names;
    };
    TCopySettingsSheet rows(sheet, copySheetObjects(form.LoadedTables(false)), fieldNames);
    if (!sheet.Execute())
        return;
    const QString source = rows.source();
    const QString target = rows.target();
    {
        TWaitCursor wait;
        // One call per child row, so a target field without a partner is passed with an empty
        // source name. With no target chosen there are no child rows and nothing is copied.
        for (const TFieldCopy &copy : rows.fieldCopies())
            form.ROOT()->CopyFieldSettings(source, copy.sourceField, target, copy.targetField);
    }
    // On the Fields tab the target becomes the current object, so its fields show.
    if (form.PageControl1 && form.PageControl1->currentWidget() == form.TabFields) {
        const KTVDatabasePtr db = form.PROJECT() ? form.PROJECT()->Database() : nullptr;
        if (const KTVTablePtr table = db ? db->TableByName(target) : nullptr)
            form.FindObjectNode(table, true);
    }
}
