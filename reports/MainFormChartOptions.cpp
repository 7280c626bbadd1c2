/*
 * Fills the Advanced chart grid from a descriptor file and runs the colour, palette and series
 * dialogs of both chart grids. The descriptor decides which rows exist and which editor each one
 * has; the editor map kept from that build later decides how a stored value is shown and how an
 * edit is written. Rows are rebuilt only when the descriptor calls for it, while the values are
 * read again for the current chart on each enabled build. Values set by code go in with signals
 * blocked, and the write to the chart is then made explicitly where one is wanted.
 */
#include "reports/MainFormChartOptions.h"

#include "core/ColorText.h"
#include "app/MainForm.h"
#include "ui/WaitCursor.h"
#include "generation/ExtensionDescriptor.h"
#include "platform/PropertyGrid.h"
#include "reports/ChartGridRows.h"
#include "reports/ChartSeriesFields.h"
#include "reports/ChartTypes.h"
#include "reports/frmChartFields.h"
#include "reports/frmPalette.h"
#include "settings/ThemeGridBuilder.h"

#include <QFileInfo>
#include <QPalette>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidgetItem>

#include <limits>

namespace R = Reports::ChartRow;
using Reports::TChartOptionEditor;

namespace {

const QString extensionName = QString::fromLatin1(Reports::ChartOptionsExtension);

// Turns one descriptor option into a grid row. Colour options take the theme grid's ready-made row
// and leave early, so the settings below the branch do not apply to them.
TPropertyRow gridRow(const Reports::TChartOptionRow &option)
{
    if (option.editor == TChartOptionEditor::Colour) {
        TPropertyRow row = Settings::themeColourRow(option.name, option.caption);
        row.emptyText = QStringLiteral("Default");
        return row;
    }
    TPropertyRow row;
    row.name = option.name;
    row.caption = option.caption;
    row.clearKey = true;
    switch (option.editor) {
    case TChartOptionEditor::List:
        row.kind = TPropertyRowKind::Combo;
        row.items = option.options;
        break;
    case TChartOptionEditor::Check:
        row.kind = TPropertyRowKind::Check;
        row.checkedText = QStringLiteral("1");
        row.uncheckedText = QStringLiteral("0");
        row.emptyUnset = true;
        break;
    case TChartOptionEditor::Integer:
        row.kind = TPropertyRowKind::Spin;
        // An option without a limit gets the full int range, so that no bound of the row's own
        // applies.
        row.minimum = option.minimum.value_or(std::numeric_limits<int>::min());
        row.maximum = option.maximum.value_or(std::numeric_limits<int>::max());
        row.emptyUnset = true;
        break;
    case TChartOptionEditor::Double:
        row.kind = TPropertyRowKind::DoubleSpin;
        // Unlike the integer case, a limit that is not given leaves the row's preset bound in
        // place.
        if (option.minimum)
            row.minimum = *option.minimum;
        if (option.maximum)
            row.maximum = *option.maximum;
        row.emptyUnset = true;
        break;
    case TChartOptionEditor::Font:
        row.kind = TPropertyRowKind::Font;
        break;
    default:
        row.kind = TPropertyRowKind::Text;
        break;
    }
    return row;
}

// Walks the whole tree for the item with this row name, or gives null. The iterator takes a
// non-const widget, hence the cast; nothing is changed through it here.
QTreeWidgetItem *itemOfRow(const TPropertyGrid &grid, const QString &row)
{
    QTreeWidgetItemIterator it(const_cast<TPropertyGrid *>(&grid));
    for (; *it; ++it) {
        if (grid.rowNameOf(*it) == row)
            return *it;
    }
    return nullptr;
}

} // namespace

void TMainFormChartOptions::BuildChartOptionsGrid()
{
    TPropertyGrid *grid = mainForm().vgChartAdvanced;
    if (!grid)
        return;
    // Connected before the descriptor is looked at, so the handlers are in place even when this
    // call ends with the grid disabled.
    connectChartOptionsGrid();
    const TWaitCursor wait;
    grid->beginUpdate();
    // Ends the update on every way out: the early return below, the normal end, and an exception
    // raised while the descriptor is read.
    const auto resume = qScopeGuard([grid] { grid->endUpdate(); });
    const QString path =
        mainForm().BaseFolder() + QString::fromLatin1(Reports::ChartOptionsDescriptor);
    // The descriptor is judged by existence and size, not by content: an edit that keeps the byte
    // count looks the same to the step below.
    const QFileInfo descriptor(path);
    const auto step = Reports::chartOptionsGridStep(descriptor.exists(), descriptor.size(),
                                                    m_chartOptionsDescriptorSize);
    if (step == Reports::TChartOptionsGridStep::Disable) {
        mainForm().SetGridEnabled(grid, false);
        return;
    }
    mainForm().SetGridEnabled(grid, true);
    if (step == Reports::TChartOptionsGridStep::Rebuild) {
        rebuildChartOptionRows(path);
        // Only a descriptor that loaded counts as built: a broken one is read again next time.
        m_chartOptionsDescriptorSize = descriptor.size();
    }
    // Runs after a rebuild and also without one, since the current chart may have changed while
    // the rows stayed the same.
    showChartOptionValues();
}

void TMainFormChartOptions::rebuildChartOptionRows(const QString &descriptorPath)
{
    TPropertyGrid &grid = *mainForm().vgChartAdvanced;
    // Loaded before anything is cleared: if loading throws, the old rows and their editor map
    // survive together.
    const TXMLQvextensionType descriptor = Loadqvextension(descriptorPath);
    grid.clearRows();
    // The map has to match the rows exactly, as it drives both the showing of values and the check
    // that a row may be written. Categories stay out of it.
    m_chartOptionEditors.clear();
    for (const Reports::TChartOptionRow &row :
         Reports::chartOptionRows(descriptor.ChartAttributes)) {
        if (row.isCategory) {
            grid.addCategory(row.name, row.caption);
            continue;
        }
        grid.addRow(gridRow(row), row.category);
        m_chartOptionEditors.insert(row.name, row.editor);
    }
}

// Shows the current chart's stored settings in the option rows. Signals are blocked so that
// filling a cell cannot come back as an edit and write the setting.
void TMainFormChartOptions::showChartOptionValues()
{
    TPropertyGrid &grid = *mainForm().vgChartAdvanced;
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVChartPtr chart = mainForm().GetCurrentChart();
    const KTVPtr root = mainForm().ROOT();
    const QSignalBlocker quiet(&grid);
    for (auto it = m_chartOptionEditors.constBegin(); it != m_chartOptionEditors.constEnd(); ++it) {
        // Stays invalid when there is no root, table or chart; the row then gets whatever its
        // editor shows for an unset value, so no value of an earlier chart remains.
        QVariant stored;
        if (root && table && chart)
            stored = root->ExtensionChartSetting(extensionName, table->TblName(), chart->Name(),
                                                 Reports::chartOptionSettingName(it.key()));
        grid.setValue(it.key(), Reports::chartOptionShownValue(it.value(), stored));
        // Comes after setValue because the text colour depends on the value now in the cell.
        vgChartAdvancedDrawValue(it.key());
    }
}

void TMainFormChartOptions::connectChartOptionsGrid()
{
    // BuildChartOptionsGrid calls this on every run. A second connection would run each handler
    // twice per edit, so the flag lets only the first call through.
    if (m_chartOptionsConnected)
        return;
    m_chartOptionsConnected = true;
    TPropertyGrid *grid = mainForm().vgChartAdvanced;
    TMainForm::connect(grid, &TPropertyGrid::rowValueChanged, &mainForm(),
                       [this](const QString &row, const QString &value) {
                           mainForm().guard(
                               [this, row, value] { vgChartAdvancedEditValueChanged(row, value); });
                       });
    TMainForm::connect(
        grid, &TPropertyGrid::rowButtonClicked, &mainForm(), [this](const QString &row) {
            mainForm().guard([this, row] { rChartBgColorEditPropertiesSelectCustomColor(row); });
        });
}

// A row that is not in the map counts as a text row.
Reports::TChartOptionEditor TMainFormChartOptions::chartOptionEditorOf(const QString &row) const
{
    return m_chartOptionEditors.value(row, TChartOptionEditor::Text);
}

void TMainFormChartOptions::vgChartAdvancedEditValueChanged(const QString &row,
                                                            const QString &value)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVChartPtr chart = mainForm().GetCurrentChart();
    const KTVPtr root = mainForm().ROOT();
    // Rows outside the editor map, such as categories, have no setting to write to.
    if (!root || !table || !chart || !m_chartOptionEditors.contains(row))
        return;
    // The editor kind turns the cell's text into the stored form, the counterpart of
    // chartOptionShownValue used when loading.
    root->SetExtensionChartSetting(
        extensionName, table->TblName(), chart->Name(), Reports::chartOptionSettingName(row),
        Reports::chartOptionWrittenValue(chartOptionEditorOf(row), value));
    vgChartAdvancedDrawValue(row);
}

void TMainFormChartOptions::vgChartAdvancedDrawValue(const QString &row)
{
    TPropertyGrid &grid = *mainForm().vgChartAdvanced;
    const TChartOptionEditor editor = chartOptionEditorOf(row);
    QTreeWidgetItem *item = itemOfRow(grid, row);
    if (!item || editor == TChartOptionEditor::Integer || editor == TChartOptionEditor::Double)
        return;
    const QPalette::ColorRole role =
        grid.value(row).isEmpty() ? QPalette::Mid : QPalette::WindowText;
    item->setForeground(1, grid.palette().color(role));
}

// The grid on the visible tab decides, not the grid that sent the signal. Without a tab widget, or
// with any other tab in front, it is the General grid.
TPropertyGrid *TMainFormChartOptions::activeChartGrid() const
{
    const TMainForm &form = mainForm();
    if (form.pcChart && form.pcChart->currentWidget() == form.vgChartAdvanced)
        return form.vgChartAdvanced;
    return form.inspChart;
}

// Rewrites a colour cell in the one notation, for example "#FF8000" as "#ff8000". Text that is no
// colour stays as typed. Only the cell changes: signals are blocked and nothing is written to the
// chart here.
void TMainFormChartOptions::rChartBgColorEditPropertiesNamingConvention(const QString &row)
{
    TPropertyGrid *grid = activeChartGrid();
    QColor colour;
    if (!grid || grid->kind(row) != TPropertyRowKind::Colour ||
        !TryTextToColor(grid->value(row), colour))
        return;
    const QSignalBlocker quiet(grid);
    grid->setValue(row, ColorToHtml(colour).toLower());
}

void TMainFormChartOptions::rChartBgColorEditPropertiesSelectCustomColor(const QString &row)
{
    TPropertyGrid *grid = activeChartGrid();
    if (!grid || !mainForm().m_webColorDlg ||
        !Reports::pickRowColour(*mainForm().m_webColorDlg, *grid, row))
        return;
    // The picked colour is read back from the row and handed to that grid's own edit handler,
    // because the two grids store their values in different places: extension settings here, the
    // chart itself there.
    if (grid == mainForm().vgChartAdvanced)
        vgChartAdvancedEditValueChanged(row, grid->value(row));
    else
        mainForm().inspChartEditValueChanged(row, grid->value(row));
}

void TMainFormChartOptions::rChartPaletteButtonClick()
{
    TPropertyGrid *grid = mainForm().inspChart;
    if (!grid || !mainForm().GetCurrentChart())
        return;
    const QString palette = grid->value(R::Palette).trimmed();
    TfrmPalette dialog(&mainForm());
    // An empty row opens the dialog with the default palette; cancelling leaves the row empty.
    dialog.SetColors(palette.isEmpty() ? Reports::defaultPalette() : palette);
    if (!(runPaletteDialog ? runPaletteDialog(dialog) : dialog.Execute()))
        return;
    const QString colours = dialog.Colors();
    {
        // Blocked for the cell only, so that the call below is the single write of the new
        // palette.
        const QSignalBlocker quiet(grid);
        grid->setValue(R::Palette, colours);
    }
    mainForm().inspChartEditValueChanged(R::Palette, colours);
}

void TMainFormChartOptions::rChartSeriesColumnsEditPropertiesButtonClick()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVChartPtr chart = mainForm().GetCurrentChart();
    const KTVProjectPtr project = mainForm().PROJECT();
    if (!table || !chart || !project)
        return;
    const Reports::TChartTypeClass typeClass =
        Reports::chartTypeClass(chart->ChartType(), mainForm().ChartTypeNames());
    TfrmChartFields dialog(
        project->Database(), [this](const QString &page) { mainForm().OpenHelpFile(page); },
        &mainForm());
    dialog.SetChartType(chart->ChartType());
    // Any type that is not a combination opens in multi-series mode, even one that is neither;
    // such a chart gets no stored rows below and starts with the dialog's own.
    dialog.SetMode(typeClass.combination ? Reports::TChartType::ctCombination
                                         : Reports::TChartType::ctMultiSeries);
    dialog.SetTableName(table->TblName());
    dialog.SetHelpTopic(QStringLiteral("chartsetup.htm"));
    if (typeClass.multiSeries || typeClass.combination)
        dialog.setRows(Reports::loadChartSeries(Reports::chartSeriesValues(*chart),
                                                dialog.rowCount(), dialog.columns()));
    if (!(runChartFieldsDialog ? runChartFieldsDialog(dialog) : dialog.Execute()))
        return;
    const Reports::TChartSeriesValues values =
        Reports::saveChartSeries(dialog.rows(), dialog.columns());
    // The chart is written directly, so the grid cell is only a display of the result.
    Reports::writeChartSeries(*chart, values);
    if (TPropertyGrid *grid = mainForm().inspChart) {
        const QSignalBlocker quiet(grid);
        // Fields are kept apart by "|" in the chart and by "," in the cell: "Sales|Cost" shows as
        // "Sales,Cost".
        grid->setValue(R::SeriesColumns,
                       QString(values.yFields).replace(QLatin1Char('|'), QLatin1Char(',')));
    }
}
