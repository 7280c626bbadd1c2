// The Table-specific Options grid vgTableOptions in the dock "Table-specific Options": its rows
// from the row table, the load from the current object, every edit stored at once, and the
// switch between the project's options and the object's own.
#include "tables/TableSpecificOptions.h"

#include "app/MainForm.h"
#include "ui/qvMessageBoxDlg.h"
#include "platform/PropertyGrid.h"
#include "tables/TableOptionsRows.h"
#include "tables/TableSpecificRows.h"

#include <QDockWidget>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <limits>

using namespace Tables;

namespace {

// The row that switches between global and own options; its edits bypass the option lookup and go
// to tableOptionsUseGlobalChanged.
const QString kUseGlobal = QStringLiteral("vgrTableOptionsUseGlobal");
const QString kCopyQuestion =
    QStringLiteral("Do you want to copy global settings as table-specific settings?");
const QString kNoKeyMessage = QStringLiteral(
    "This table has no primary key, 'Selected records' export type is not applicable. Export "
    "type will be changed to 'Current page'.");
const QString kPdfMessage =
    QStringLiteral("Note that this feature requires PDF Export extension, click "
                   "Tools->Extensions from the main menu to enable.");

// The edit handlers compare against exactly "True", so these spellings must stay in step with
// them.
QString checkText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The three export rows that hold no value of their own for a "REPORT" object; loading clears them
// instead of reading the model.
bool isCsvXmlHtml(const QString &row)
{
    return row == QLatin1String("vgrExportCSV") || row == QLatin1String("vgrExportXML") ||
           row == QLatin1String("vgrExportHTML");
}

// Translates one row definition into the property grid's form. Only the shape of the row is set
// here; values arrive with LoadTableSpecificOptions.
TPropertyRow gridRow(const TSpecificRow &definition)
{
    TPropertyRow row;
    row.name = QLatin1String(definition.name);
    row.caption = QLatin1String(definition.caption);
    row.hint = QLatin1String(definition.hint);
    switch (definition.editor) {
    case TSpecificEditor::Check:
        row.kind = TPropertyRowKind::Check;
        break;
    case TSpecificEditor::Combo:
        row.kind = TPropertyRowKind::Combo;
        // Combo items are chosen by row name, and the last branch gives the export types to every
        // combo not named before it. A new combo row needs its own branch.
        if (row.name == QLatin1String("vgrPagerStyle"))
            row.items = {QStringLiteral("NumericPage"), QStringLiteral("NextPrev")};
        else if (row.name == QLatin1String("vgrSortType"))
            row.items = {sortTypeCaption(0), sortTypeCaption(1), sortTypeCaption(2)};
        else
            row.items = exportTypeItems(true);
        break;
    case TSpecificEditor::EditableCombo:
        row.kind = TPropertyRowKind::Combo;
        row.editableCombo = true;
        // Suggestions only: the combo is editable, so a typed "5" is accepted as well, and
        // integerOf checks the text when it is stored.
        row.items = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                     QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6"),
                     QStringLiteral("12")};
        break;
    case TSpecificEditor::Spin:
        row.kind = TPropertyRowKind::Spin;
        row.minimum = -1;
        row.maximum = std::numeric_limits<int>::max();
        break;
    // connectTableSpecificOptions sends categories to addCategory, so in practice this branch
    // serves the text rows.
    case TSpecificEditor::Category:
    case TSpecificEditor::Text:
        row.kind = TPropertyRowKind::Text;
        break;
    }
    return row;
}

// The shown text of an option row, from the model's value.
QString rowText(const TSpecificRow &definition, const QVariant &value)
{
    const QString name = QLatin1String(definition.name);
    // The three combos that store a code are handled by name before the editor type is considered,
    // since the model's value is not the text to show.
    if (name == QLatin1String("vgrPagerStyle"))
        return pagerStyleCaption(value.toInt());
    if (name == QLatin1String("vgrSortType"))
        return sortTypeCaption(value.toInt());
    if (name == QLatin1String("vgrExportType"))
        return exportTypeCaption(value.toString());
    if (definition.editor == TSpecificEditor::Check)
        return checkText(value.toBool());
    if (definition.editor == TSpecificEditor::Spin ||
        definition.editor == TSpecificEditor::EditableCombo)
        return QString::number(value.toInt());
    return value.toString();
}

// Surrounding blanks are allowed. Letters, an empty text or a number beyond the int range, such as
// "99999999999", throw KTVError, and because this happens while the argument is evaluated, the
// option keeps its previous value.
int integerOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw KTVError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

// Wires the two copy actions and builds the grid inside its dock. Each handler runs through guard,
// and the form is the context object of the connections, so they end when the form is destroyed.
void TMainFormTableSpecific::connectTableSpecificOptions()
{
    TMainForm &form = mainForm();
    if (QAction *copy = form.action(QStringLiteral("dxBarBtnCopyTableSettings")))
        TMainForm::connect(copy, &QAction::triggered, &form, [this] {
            mainForm().guard([this] { dxBarBtnCopyTableSettingsClick(); });
        });
    if (QAction *copy = form.action(QStringLiteral("dxBarBtnCopyFieldSettings")))
        TMainForm::connect(copy, &QAction::triggered, &form, [this] {
            mainForm().guard([this] { dxBarBtnCopyFieldSettingsClick(); });
        });
    auto *dock = form.findChild<QDockWidget *>(QStringLiteral("dpTableSpecificOptions"));
    // Without the dock there is nowhere to put the grid, and an existing grid is not built a
    // second time.
    if (!dock || vgTableOptions)
        return;
    if (!dock->widget())
        dock->setWidget(new QWidget(dock));
    vgTableOptions = new TPropertyGrid(dock->widget());
    vgTableOptions->setObjectName(QStringLiteral("vgTableOptions"));
    // A vertical layout already on the dock's widget is reused; otherwise one is created.
    auto *layout = qobject_cast<QVBoxLayout *>(dock->widget()->layout());
    if (!layout)
        layout = new QVBoxLayout(dock->widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vgTableOptions);
    // The rows are added in table order as one update. The value signal is connected further down,
    // so filling the grid cannot reach the edit handler.
    vgTableOptions->beginUpdate();
    for (const TSpecificRow &definition : tableSpecificRows()) {
        if (definition.editor == TSpecificEditor::Category)
            vgTableOptions->addCategory(QLatin1String(definition.name),
                                        QLatin1String(definition.caption));
        else
            vgTableOptions->addRow(gridRow(definition), definition.category
                                                            ? QLatin1String(definition.category)
                                                            : QString());
    }
    vgTableOptions->endUpdate();
    // Stays disabled until LoadTableSpecificOptions has an object to show.
    vgTableOptions->setEnabled(false);
    TMainForm::connect(vgTableOptions, &TPropertyGrid::rowValueChanged, &form,
                       [this](const QString &row, const QString &value) {
                           // The captures by reference hold only for the duration of this slot, so
                           // guard has to run the function before it returns.
                           mainForm().guard([&] { vgTableOptionsEditValueChanged(row, value); });
                       });
}

// A null table counts as having no key, which callers treat as "selected records not possible".
bool TMainFormTableSpecific::HasPrimaryKey(const KTVTablePtr &table) const
{
    return table && !table->PrimaryKey().isEmpty();
}

bool TMainFormTableSpecific::TableOptionsEqualGlobal() const
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVProjectPtr project = mainForm().PROJECT();
    // The Tables:: qualifier is required: inside the class the member of the same name hides the
    // free function.
    return table && project && Tables::TableOptionsEqualGlobal(*table, *project);
}

// Enables or greys a whole category: rows by name through the grid, colours through the tree
// items, then the expansion. Unknown category names are ignored.
void TMainFormTableSpecific::SetCategoryEnabled(const QString &category, bool enabled)
{
    if (!vgTableOptions || !vgTableOptions->isCategory(category))
        return;
    // The greyed look: button face behind button-shadow text, on the headers and the values.
    const QPalette palette = vgTableOptions->palette();
    // An empty brush removes the item's own colour, so an enabled category falls back to the
    // grid's normal look.
    const QBrush face = enabled ? QBrush() : palette.brush(QPalette::Button);
    const QBrush shadow = enabled ? QBrush() : palette.brush(QPalette::Dark);
    const QString caption = vgTableOptions->caption(category);
    // Held in a std::function because the lambda calls itself for child rows at any depth. Its
    // reference captures are fine, as it does not outlive this call.
    std::function<void(const QString &)> apply = [&](const QString &name) {
        vgTableOptions->setRowEnabled(name, enabled);
        for (const QString &child : vgTableOptions->childRows(name))
            apply(child);
    };
    apply(category);
    std::function<void(QTreeWidgetItem *)> paint = [&](QTreeWidgetItem *item) {
        // Column 0 is the caption and column 1 the value; both are painted so that the row looks
        // grey across its full width.
        for (int column = 0; column < 2; ++column) {
            item->setBackground(column, face);
            item->setForeground(column, shadow);
        }
        for (int i = 0; i < item->childCount(); ++i)
            paint(item->child(i));
    };
    // Category captions are unique among the grid's top-level rows.
    for (int i = 0; i < vgTableOptions->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem *item = vgTableOptions->topLevelItem(i); item->text(0) == caption) {
            paint(item);
            break;
        }
    }
    // A disabled category is also collapsed, and an enabled one is opened again.
    vgTableOptions->setCategoryExpanded(category, enabled);
}

// Adapts the one shared grid to the current object: rows are moved and shown for its kind first,
// then filled, and finally enabled or greyed. Since the grid is reused from object to object,
// visibility is set in both directions on each load. With no current object the grid keeps what it
// shows.
void TMainFormTableSpecific::LoadTableSpecificOptions()
{
    if (!vgTableOptions)
        return;
    TMainForm &form = mainForm();
    const KTVTablePtr table = form.GetCurrentTable();
    if (!table)
        return;
    TOptionKind kind;
    kind.tblType = table->TblType();
    kind.reportKind = table->ReportKind();
    const TSpecificLayout layout =
        tableSpecificLayout(kind.report(), kind.dc(), kind.sc(), kind.isReportText());

    vgTableOptions->beginUpdate();
    // Runs endUpdate on every way out, including an exception from reading the model, so the grid
    // is not left in the update state.
    const auto finish = qScopeGuard([this] { vgTableOptions->endUpdate(); });
    // The choices differ between reports and other objects, so they are replaced before the value
    // is set below.
    vgTableOptions->setItems(QStringLiteral("vgrExportType"), exportTypeItems(!kind.report()));
    // An empty category name means no move: both rows stay where an earlier load put them.
    if (!layout.sortAndExportCategory.isEmpty()) {
        const bool listPage = !kind.report();
        vgTableOptions->moveRow(QStringLiteral("vgrSortType"), layout.sortAndExportCategory,
                                listPage ? QStringLiteral("vgrMultiColumn") : QString());
        vgTableOptions->moveRow(QStringLiteral("vgrExportType"), layout.sortAndExportCategory);
    }
    for (const char *name : {"catPaging", "catExport"})
        vgTableOptions->setRowVisible(QLatin1String(name), layout.pagingAndExport);
    for (const char *name : {"catTsoListPage", "catViewPage", "catEditPage"})
        vgTableOptions->setRowVisible(QLatin1String(name), layout.pageCategories);
    vgTableOptions->setRowVisible(QStringLiteral("catReports"), layout.reports);
    for (const char *name : {"vgrExportCSV", "vgrExportXML", "vgrExportHTML"})
        vgTableOptions->setRowVisible(QLatin1String(name), layout.csvXmlHtml);

    for (const TSpecificRow &definition : tableSpecificRows()) {
        if (!definition.option)
            continue;
        const QString name = QLatin1String(definition.name);
        // For reports these rows are set to null rather than "False", so the grid does not present
        // a stored value for them.
        if (isCsvXmlHtml(name) && kind.isReportText()) {
            vgTableOptions->setNull(name, true);
            continue;
        }
        vgTableOptions->setValue(
            name, rowText(definition, table->Property(QLatin1String(definition.option))));
    }
    form.SetGridEnabled(vgTableOptions, layout.gridEnabled);
    // Greying follows the object's own flag and comes after the values, so global-bound objects
    // show their values but in disabled categories.
    const bool own = !table->TableOptionsUseGlobal();
    for (const QString &category : tableSpecificCategories())
        SetCategoryEnabled(category, own);
}

// Stores one edited row in the current object at once. Rows with special conversions are matched
// by name first, the rest by editor type; the order matters, because the named combos and page
// size rows would otherwise be stored as plain text.
void TMainFormTableSpecific::vgTableOptionsEditValueChanged(const QString &row,
                                                            const QString &value)
{
    TMainForm &form = mainForm();
    const KTVTablePtr table = form.GetCurrentTable();
    if (!table || !vgTableOptions)
        return;
    // Handled before the lookup because it changes which set of options applies instead of storing
    // a single one.
    if (row == kUseGlobal) {
        tableOptionsUseGlobalChanged(table, value == QLatin1String("True"));
        return;
    }
    const TSpecificRow *definition = tableSpecificRow(row);
    // A row without an option has no place in the model, so its edit is dropped.
    if (!definition || !definition->option)
        return;
    const QString option = QLatin1String(definition->option);
    if (row == QLatin1String("vgrPageSizes") || row == QLatin1String("vgrGroupPageSizes")) {
        // The typed list goes through pageSizesText, so what is stored can differ from what was
        // typed.
        table->SetProperty(option, pageSizesText(value));
    } else if (row == QLatin1String("vgrPagerStyle")) {
        // A caption that is not recognised gives no style, and the model keeps the one it had.
        if (const auto style = pagerStyleOfCaption(value))
            table->SetPagerStyle(*style);
    } else if (row == QLatin1String("vgrSortType")) {
        table->SetSortType(sortTypeOfCaption(value));
    } else if (row == QLatin1String("vgrExportType")) {
        QString stored = exportTypeOfCaption(value);
        // Exporting selected records needs a key to identify them. Without one the message is
        // shown, and both the grid row and the stored value become "PAGE", so the two agree.
        if (stored == QLatin1String("SELECTED") && !HasPrimaryKey(table)) {
            form.ShowAgainMessage(40, mtWarning, kNoKeyMessage);
            vgTableOptions->setValue(row, exportTypeCaption(QStringLiteral("PAGE")));
            stored = QStringLiteral("PAGE");
        }
        table->SetExportType(stored);
    } else if (definition->editor == TSpecificEditor::Spin ||
               definition->editor == TSpecificEditor::EditableCombo) {
        table->SetProperty(option, integerOf(value));
    } else if (definition->editor == TSpecificEditor::Check) {
        const bool on = value == QLatin1String("True");
        table->SetProperty(option, on);
        // A report's HTML row is null in this grid, so its HTML export option takes the value of
        // the print row.
        if (row == QLatin1String("vgrExportPrint") && table->TblType() == QLatin1String("REPORT"))
            table->SetExportHTML(on);
        // The option is already stored when the note appears; the message informs and does not
        // undo the switch.
        if (row == QLatin1String("vgrExportPDF"))
            vgrExportPDFEditPropertiesEditValueChanged(value);
    } else {
        table->SetProperty(option, value);
    }
}

void TMainFormTableSpecific::vgrExportPDFEditPropertiesEditValueChanged(const QString &value)
{
    // Switching off gives no message.
    if (value == QLatin1String("True"))
        mainForm().ShowAgainMessage(41, mtWarning, kPdfMessage);
}

// Sets the flag first, then offers to copy the project's options, and at the end reloads the
// settings. Answering No keeps the flag and leaves the object's own options as they were.
void TMainFormTableSpecific::tableOptionsUseGlobalChanged(const KTVTablePtr &table, bool useGlobal)
{
    TMainForm &form = mainForm();
    table->SetTableOptionsUseGlobal(useGlobal);
    const KTVProjectPtr project = form.PROJECT();
    // The question is asked only on the way to own options and only if the two sets differ; with
    // equal sets a copy would change nothing.
    if (!useGlobal && project && !Tables::TableOptionsEqualGlobal(*table, *project)) {
        TqvMessageBoxDlg box;
        // The key fact is passed along because whether "selected records" can be used depends on
        // this table and not on the project.
        if (box.MessageDlg(kCopyQuestion, mtConfirmation, mbYes | mbNo, 0) == mrYes)
            copyGlobalTableOptions(*table, *project, HasPrimaryKey(table));
    }
    for (const char *name : {"catTsoListPage", "catViewPage", "catEditPage", "catReports"})
        SetCategoryEnabled(QLatin1String(name), !useGlobal);
    // Comes last so that the reload sees both the new flag and any copied options.
    form.LoadTableSettings();
}
