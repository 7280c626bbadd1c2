// The Table Options grid vgTable in the dock "Table Options": its rows from the row table, the
// load from the current object, and every edit stored into the model at once.
#include "app/MainForm.h"

#include "platform/PropertyGrid.h"
#include "tables/TableEditors.h"
#include "tables/TableGridColumns.h"
#include "tables/TableGridModel.h"
#include "tables/TableOptionsRows.h"

#include <QDockWidget>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Tables;

namespace {

// The one row that changes its category with the kind of object; LoadTableOptions moves it.
const QString kRequiresSearch = QStringLiteral("vgrTblShowBlankListPage");
const QString kGlyph = QStringLiteral("Aa");

// Turns one entry of the row table into a property-grid row: the editor type picks the kind of
// cell, and the row name settles the details that differ within a type, such as lists, ranges and
// buttons.
TPropertyRow optionRow(const TOptionRow &definition, const QStringList &returnPages,
                       const QStringList &gridReturnPages)
{
    TPropertyRow row;
    row.name = QLatin1String(definition.name);
    row.caption = QLatin1String(definition.caption);
    row.hint = QLatin1String(definition.hint);
    switch (definition.editor) {
    case TOptionEditor::Category:
    // Category shares this branch to complete the switch; buildTableOptions adds categories itself
    // and does not pass them here.
    case TOptionEditor::Text:
        row.kind = TPropertyRowKind::Text;
        // The table name is shown but not edited here, and vgTableEditValueChanged stores nothing
        // for it.
        row.readOnly = row.name == QLatin1String("vgrTableName");
        break;
    case TOptionEditor::Check:
        row.kind = TPropertyRowKind::Check;
        break;
    case TOptionEditor::Combo:
        row.kind = TPropertyRowKind::Combo;
        // Search types and multi-page types are closed lists: editableCombo is set in the last
        // branch alone.
        if (row.name == QLatin1String("vgrBasicSearchType")) {
            row.items = searchTypeCaptions();
        } else if (row.name == QLatin1String("vgrTblMultiPageType")) {
            row.items = {QStringLiteral("Tabs"), QStringLiteral("Pills"),
                         QStringLiteral("Accordion")};
        } else {
            // The return pages: a page of the list, or any text typed.
            row.editableCombo = true;
            // Grid add and grid edit offer their own list of pages; the other return-page rows
            // share the general one.
            const bool grid = row.name == QLatin1String("vgrReturnOnGridAdd") ||
                              row.name == QLatin1String("vgrReturnOnGridEdit");
            row.items = grid ? gridReturnPages : returnPages;
        }
        break;
    case TOptionEditor::Spin:
        row.kind = TPropertyRowKind::Spin;
        // vgrTblExtSearchFldPerRow runs from 1 to 999, so 0 fields per row cannot be chosen. The
        // other spin rows run from 0 to 99999.
        row.minimum = row.name == QLatin1String("vgrTblExtSearchFldPerRow") ? 1 : 0;
        row.maximum = row.name == QLatin1String("vgrTblExtSearchFldPerRow") ? 999 : 99999;
        break;
    case TOptionEditor::TextButton:
        row.kind = TPropertyRowKind::Text;
        // The order of the buttons matters where there are two: the click signal reports a button
        // by its index, and vgrMultiPageLabels passes that index on to its handler.
        if (row.name == QLatin1String("vgrTblCaption"))
            row.buttons = {kGlyph};
        else if (row.name == QLatin1String("vgrMultiPageLabels"))
            row.buttons = {QStringLiteral("..."), kGlyph};
        else
            row.buttons = {QStringLiteral("...")};
        break;
    case TOptionEditor::ReadOnlyButton:
        row.kind = TPropertyRowKind::Text;
        // The text cannot be typed; the button opens the editor that changes it.
        row.readOnly = true;
        row.buttons = {QStringLiteral("...")};
        break;
    }
    return row;
}

// Check rows carry their state as these two words, and vgTableEditValueChanged compares with
// "True", so both places must keep the same spelling.
QString checkText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

void TMainFormTables::buildTableOptions()
{
    TMainForm &form = mainForm();
    auto *dock = form.findChild<QDockWidget *>(QStringLiteral("dpTableOptions"));
    // Without the dock there is nowhere to put the grid, and once the grid exists a second call
    // does nothing.
    if (!dock || vgTable)
        return;
    vgTable = new TPropertyGrid(dock->widget());
    vgTable->setObjectName(QStringLiteral("vgTable"));
    // A vertical layout already on the dock's widget is reused, since Qt refuses a second layout
    // on the same widget.
    auto *layout = qobject_cast<QVBoxLayout *>(dock->widget()->layout());
    if (!layout)
        layout = new QVBoxLayout(dock->widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vgTable);
    vgTable->beginUpdate();
    // Holds the latest category met in the row table, so the order of that table decides where a
    // row lands: each row goes under the nearest category above it.
    QString category;
    for (const TOptionRow &definition : tableOptionRows()) {
        if (definition.editor == TOptionEditor::Category) {
            category = QLatin1String(definition.name);
            vgTable->addCategory(category, QLatin1String(definition.caption));
            continue;
        }
        vgTable->addRow(optionRow(definition, form.m_returnPages, form.m_gridReturnPages),
                        category);
    }
    vgTable->endUpdate();
    // Stays disabled until LoadTableOptions finds a current table to show.
    vgTable->setEnabled(false);
    // Connected once the rows are in place, so building the grid cannot store anything into a
    // table.
    TMainForm::connect(vgTable, &TPropertyGrid::rowValueChanged, &form,
                       [this](const QString &row, const QString &value) {
                           mainForm().guard([&] { vgTableEditValueChanged(row, value); });
                       });
    // Filter and sort run the same dialogs as the buttons of the tables grid, so both places store
    // and refresh alike. The button index matters to the page labels alone.
    TMainForm::connect(vgTable, &TPropertyGrid::rowButtonIndexClicked, &form,
                       [this](const QString &row, int index) {
                           mainForm().guard([&] {
                               if (row == QLatin1String("vgrTblCaption"))
                                   vgrTblCaptionEditPropertiesButtonClick();
                               else if (row == QLatin1String("vgrTblFilter"))
                                   colFilterPropertiesButtonClick();
                               else if (row == QLatin1String("vgrTableSort"))
                                   colTableSortPropertiesButtonClick();
                               else if (row == QLatin1String("vgrMultiPageLabels"))
                                   mainForm().vgrMultiPageLabelsEditPropertiesButtonClick(index);
                           });
                       });
}

void TMainFormTables::SetGridEnabled(QWidget *grid, bool enabled)
{
    if (!grid)
        return;
    if (enabled) {
        // A default-constructed palette drops the colours set below, and the grid inherits from
        // its parent or the application again.
        grid->setPalette(QPalette());
    } else {
        // Button face behind button-shadow text, as a greyed-out sheet.
        QPalette palette = grid->palette();
        const QColor face = palette.color(QPalette::Button);
        const QColor shadow = palette.color(QPalette::Dark);
        // Qt picks the colour group by the widget's state. Setting the three groups alike keeps
        // the greyed look the same with or without window focus and while disabled.
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, face);
            palette.setColor(group, QPalette::AlternateBase, face);
            palette.setColor(group, QPalette::Window, face);
            palette.setColor(group, QPalette::Text, shadow);
            palette.setColor(group, QPalette::WindowText, shadow);
        }
        grid->setPalette(palette);
    }
    grid->setEnabled(enabled);
}

void TMainFormTables::LoadTableOptions()
{
    if (!vgTable)
        return;
    TMainForm &form = mainForm();
    // Without a current table the grid keeps its last content and its enabled state.
    const KTVTablePtr table = form.GetCurrentTable();
    if (!table)
        return;
    const KTVProjectPtr project = form.PROJECT();
    TOptionKind kind;
    kind.tblType = table->TblType();
    kind.reportKind = table->ReportKind();
    const QString userTable = project ? project->SecurityTable() : QString();
    // The name must be set as well as equal, so a project without a security table has no user
    // table.
    kind.isUserTable = !userTable.isEmpty() && userTable == table->TblName();
    SetGridEnabled(vgTable, true);

    vgTable->beginUpdate();
    // The guard closes the update even if a property read throws; otherwise the grid would stay
    // frozen.
    const auto finish = qScopeGuard([this] { vgTable->endUpdate(); });
    for (const TOptionRow &definition : tableOptionRows()) {
        const QString name = QLatin1String(definition.name);
        // Visibility comes before the skip below, so rows without a generic option are shown or
        // hidden as well.
        vgTable->setRowVisible(name, isOptionRowShown(definition, kind));
        // Empty for rows with no generic property behind them; those are left to the lines after
        // the loop.
        const QString option = optionOfRow(name);
        if (option.isEmpty())
            continue;
        const QVariant value = table->Property(option);
        if (definition.editor == TOptionEditor::Check) {
            // An unset property is not the same as False: the check box shows a null state instead
            // of claiming a value the table does not have.
            if (value.isNull())
                vgTable->setNull(name, true);
            else
                vgTable->setValue(name, checkText(value.toBool()));
        } else {
            vgTable->setValue(name, value.toString());
        }
    }
    // The target category depends on the object kind, so the row is placed again at each load
    // rather than once when the grid is built.
    vgTable->moveRow(kRequiresSearch, requiresSearchCategory(kind),
                     kind.sc() ? QString() : QStringLiteral("vgrTblDisplayRowCount"));
    // These rows have their own accessors. They are written after the loop, so their values stand
    // whatever the loop put there.
    vgTable->setValue(QStringLiteral("vgrTableName"), table->TblName());
    vgTable->setValue(QStringLiteral("vgrTableSort"), GetTableSortText(table));
    vgTable->setValue(QStringLiteral("vgrOutputFolder"), table->OutputFolder());
    vgTable->setValue(QStringLiteral("vgrIncludeFiles"), checkText(table->IncludeFiles()));
    // The model keeps a return page in its own form and the grid shows a caption;
    // CaptionToReturnPage makes the way back when the row is edited.
    vgTable->setValue(QStringLiteral("vgrReturnOnAdd"), ReturnPageToCaption(table->ReturnOnAdd()));
    vgTable->setValue(QStringLiteral("vgrReturnOnEdit"),
                      ReturnPageToCaption(table->ReturnOnEdit()));
    vgTable->setValue(QStringLiteral("vgrReturnOnGridAdd"),
                      ReturnPageToCaption(table->ReturnOnGridAdd()));
    vgTable->setValue(QStringLiteral("vgrReturnOnGridEdit"),
                      ReturnPageToCaption(table->ReturnOnGridEdit()));
    // These two settings belong to the project, so they read the same whichever table is current.
    // Without a project the rows keep what they showed.
    if (project) {
        vgTable->setValue(QStringLiteral("vgrReturnOnRegister"),
                          ReturnPageToCaption(project->ReturnOnRegister()));
        vgTable->setValue(QStringLiteral("vgrRegisterMultiPage"),
                          checkText(project->RegisterMultiPage()));
    }
    vgTable->setValue(QStringLiteral("vgrBasicSearchType"),
                      searchTypeCaption(table->TblSearchType()));
    vgTable->setValue(QStringLiteral("vgrShowGroupHeaderAsRow"),
                      checkText(table->ShowGroupHeaderAsRow()));
    vgTable->setValue(QStringLiteral("vgrShowCompactSummaryFooter"),
                      checkText(table->ShowCompactSummaryFooter()));
}

void TMainFormTables::vgrTblCaptionEditPropertiesButtonClick()
{
    mainForm().ShowPropertyEditor(1);
}

// Stores an edit into the current table or project. Rows with their own setter are tested first
// and the rest go through the generic property. Then whatever else shows the value is refreshed:
// state icons, the default column and the tables grid.
void TMainFormTables::vgTableEditValueChanged(const QString &row, const QString &value)
{
    TMainForm &form = mainForm();
    const KTVTablePtr table = form.GetCurrentTable();
    if (!table || !vgTable)
        return;
    const KTVProjectPtr project = form.PROJECT();
    // Anything but "True" counts as off. The value has a meaning in the check rows alone; text
    // rows ignore it.
    const bool on = value == QLatin1String("True");
    if (row == QLatin1String("vgrReturnOnAdd")) {
        table->SetReturnOnAdd(CaptionToReturnPage(value));
    } else if (row == QLatin1String("vgrReturnOnEdit")) {
        table->SetReturnOnEdit(CaptionToReturnPage(value));
    } else if (row == QLatin1String("vgrReturnOnGridAdd")) {
        table->SetReturnOnGridAdd(CaptionToReturnPage(value));
    } else if (row == QLatin1String("vgrReturnOnGridEdit")) {
        table->SetReturnOnGridEdit(CaptionToReturnPage(value));
    } else if (row == QLatin1String("vgrReturnOnRegister")) {
        if (project)
            project->SetReturnOnRegister(CaptionToReturnPage(value));
    } else if (row == QLatin1String("vgrRegisterMultiPage")) {
        if (project)
            project->SetRegisterMultiPage(on);
    } else if (row == QLatin1String("vgrBasicSearchType")) {
        table->SetTblSearchType(searchTypeOfCaption(value));
    } else if (row == QLatin1String("vgrIncludeFiles")) {
        table->SetIncludeFiles(on);
    } else if (row == QLatin1String("vgrOutputFolder")) {
        table->SetOutputFolder(value);
    } else if (row == QLatin1String("vgrShowGroupHeaderAsRow")) {
        table->SetShowGroupHeaderAsRow(on);
    } else if (row == QLatin1String("vgrShowCompactSummaryFooter")) {
        table->SetShowCompactSummaryFooter(on);
    } else if (const QString option = optionOfRow(row); !option.isEmpty()) {
        // The property gets a bool, an int or a text to match the row's kind, not the raw text of
        // the cell.
        QVariant typed;
        switch (vgTable->kind(row)) {
        case TPropertyRowKind::Check:
            typed = on;
            break;
        case TPropertyRowKind::Spin: {
            bool isNumber = false;
            // Spaces around the number are accepted: " 12 " stores 12. A text such as "12a" throws
            // before SetProperty, so the table keeps its old value and the refresh below does not
            // run.
            typed = value.trimmed().toInt(&isNumber);
            if (!isNumber)
                throw KTVError(QStringLiteral("'%1' is not a valid integer value").arg(value));
            break;
        }
        default:
            typed = value;
            break;
        }
        table->SetProperty(option, typed);
    } else {
        // Returning here also skips the refresh below, as nothing has changed.
        return; // Name, Sort and the page labels store nothing here
    }
    if (row == QLatin1String("vgrTblGen"))
        form.RefreshGenerateStateIcons(table->TblName());
    // One default table per database: switching it on clears the flag elsewhere, while switching
    // it off leaves the other tables alone.
    if (row == QLatin1String("vgrTblDefault") && on) {
        if (const KTVDatabasePtr db = project ? project->Database() : nullptr)
            clearOtherDefaults(*db, table->TblName());
        for (int c = 0; m_tableGridModel && c < m_tableGridModel->categoryCount(); ++c) {
            for (int r = 0; r < m_tableGridModel->objectCount(c); ++r) {
                const QModelIndex object = m_tableGridModel->objectIndex(c, r);
                // The default column is rewritten in the object rows of every category. With
                // tables A, B and C and B made the default, A and C get the false text and B the
                // true one.
                m_tableGridModel->setText(
                    object, colDefault,
                    flagText(m_tableGridModel->text(object, colTableName) == table->TblName()));
            }
        }
    }
    // The tables grid shows the same options.
    RefreshTableGridRow(table);
    // Runs after the object row has its new cells, so the category rows are worked out from
    // current values.
    UpdateTableGridCategoryRows();
}
