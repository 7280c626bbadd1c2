// The pages of a multi-page form: the page count, the multi-page test, the "Page labels" row
// of the Table Options grid and its "Multi-Page" dialog.
#include "tables/TableSpecificOptions.h"

#include "app/MainForm.h"
#include "core/PageLabels.h"
#include "fields/frmMultiPage.h"
#include "platform/PropertyGrid.h"
#include "tables/MultiPageRules.h"

#include <QScopeGuard>

using namespace Tables;

namespace {

const QString kLabelsRow = QStringLiteral("vgrMultiPageLabels");

// Skips null fields, so the size of the list is the number of fields actually read, and
// pageCountOf uses that size as its upper limit. Field positions count from 1. No table or no
// field list gives an empty list, hence a page count of 0.
QList<int> pageNumbersOf(const KTVTablePtr &table)
{
    QList<int> pages;
    const KTVFieldsPtr fields = table ? table->Fields() : nullptr;
    for (int i = 1; fields && i <= fields->Count(); ++i) {
        if (const KTVFieldPtr field = fields->Item(i))
            pages << field->PageNo();
    }
    return pages;
}

} // namespace

int TMainFormTableSpecific::GetPageCount(const KTVTablePtr &table)
{
    TMainForm &form = mainForm();
    form.SetBookmark();
    // Armed only after SetBookmark, the guard runs GotoBookmark on every way out, once the return
    // value has been worked out.
    const auto restore = qScopeGuard([&form] { form.GotoBookmark(); });
    return pageCountOf(pageNumbersOf(table));
}

bool TMainFormTableSpecific::IsMultiPage(const KTVTablePtr &table)
{
    TMainForm &form = mainForm();
    form.SetBookmark();
    const auto restore = qScopeGuard([&form] { form.GotoBookmark(); });
    return isMultiPageOf(pageNumbersOf(table));
}

void TMainFormTableSpecific::LoadMultiPageLabels()
{
    TMainForm &form = mainForm();
    const KTVTablePtr table = form.GetCurrentTable();
    if (!table || !form.vgTable)
        return;
    form.vgTable->setValue(kLabelsRow,
                           pageLabelsRowText(table->MultiPageLabels(), GetPageCount(table)));
}

void TMainFormTableSpecific::vgrMultiPageLabelsEditPropertiesButtonClick(int buttonIndex)
{
    TMainForm &form = mainForm();
    // Button 1 opens the property editor with 15 and leaves the labels alone; any other index goes
    // on to the dialog.
    if (buttonIndex == 1) {
        form.ShowPropertyEditor(15);
        return;
    }
    const KTVTablePtr table = form.GetCurrentTable();
    if (!table)
        return;
    TfrmMultiPage dialog(&form);
    dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" - ") + table->TblName());
    // The dialog gets one caption for each page from 1 to the page count, with defaults filled in,
    // so what it returns on OK replaces the stored text as a whole.
    dialog.setCaptions(pageLabelsFor(table->MultiPageLabels(), GetPageCount(table)));
    if (!dialog.Execute())
        return;
    const QStringList labels = dialog.captions();
    // The table gets the labels joined with joinPageLabels' default separator, the grid row the
    // same labels joined with commas.
    table->SetMultiPageLabels(joinPageLabels(labels));
    if (form.vgTable)
        form.vgTable->setValue(kLabelsRow, joinPageLabels(labels, QLatin1Char(',')));
}
