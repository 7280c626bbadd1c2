/*
 * Shows one tree row per field of a chosen object, each holding editors for field, summary, axis
 * and drawing style. The mode and chart type decide which columns show and which drawing styles
 * are offered. The mode has to be set before the object name, because SetMode empties the tree and
 * SetTableName is what builds the rows. The caller then passes stored series to setRows, runs
 * Execute and collects the result with rows. Picking a field in a row runs a handler that fills in
 * defaults, and setRows blocks it so that stored values stay as they were.
 */
#include "reports/frmChartFields.h"
#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVFields.h"

#include "ui_frmChartFields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidgetItem>

namespace {

// A spin box whose lowest value shows as empty: the axis of a row without a field.
QSpinBox *axisSpin()
{
    auto *spin = new QSpinBox;
    spin->setRange(0, 2);
    // A single space is used because an empty special text would switch the feature off and the
    // box would show 0.
    spin->setSpecialValueText(QStringLiteral(" "));
    return spin;
}

QComboBox *fixedList(const QStringList &items)
{
    auto *combo = new QComboBox;
    combo->addItems(items);
    // Adding items to an empty combo selects the first one, so the selection is taken back to
    // leave a new row blank.
    combo->setCurrentIndex(-1);
    return combo;
}

void selectText(QComboBox *combo, const QString &text)
{
    // A text that is not in the list gives index -1 as well, so the box turns blank instead of
    // keeping its former choice.
    combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text));
}

} // namespace

TfrmChartFields::TfrmChartFields(KTVDatabasePtr database,
                                 std::function<void(const QString &)> openHelpFile, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmChartFields>())
    , m_database(std::move(database))
    , m_openHelpFile(std::move(openHelpFile))
{
    ui->setupUi(this);
    ui->tlFields->header()->setSectionsMovable(false);
    ui->tlFields->setStyleSheet(
        QStringLiteral("QTreeView::item { border: 1px solid palette(mid); }"));
    ui->tlFields->setColumnHidden(colID, true);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->buttonBox, &QDialogButtonBox::helpRequested, this, &TfrmChartFields::showHelp);
    applyColumnRules();
    updateCaption();
}

// Defined here because the unique_ptr needs the complete Ui::frmChartFields type to delete it.
TfrmChartFields::~TfrmChartFields() = default;

void TfrmChartFields::SetMode(Reports::TChartType mode)
{
    m_mode = mode;
    applyColumnRules();
    // The rows do not come back by themselves: rowCount() is 0 until SetTableName runs again.
    clearRows();
    updateCaption();
}

void TfrmChartFields::SetChartType(int type)
{
    m_chartType = type;
    applyColumnRules();
}

void TfrmChartFields::SetReportName(const QString &name)
{
    m_reportName = name;
    updateCaption();
}

void TfrmChartFields::SetTableName(const QString &name)
{
    m_tableName = name;
    m_fields.clear();
    clearRows();
    // A missing database, table list, object or field list leaves the dialog without rows. The
    // model's collections count from 1.
    const KTVTablesPtr tables = m_database ? m_database->Tables() : nullptr;
    const KTVTablePtr table = tables ? tables->ItemByName(name) : nullptr;
    const KTVFieldsPtr fields = table ? table->Fields() : nullptr;
    for (int i = 1; fields && i <= fields->Count(); ++i) {
        const KTVFieldPtr field = fields->Item(i);
        m_fields.append({field->Name(), field->AdoType()});
    }
    // Rows are added after m_fields is complete, since each row's field list is built from the
    // whole of it.
    for (int n = 1; n <= m_fields.size(); ++n)
        addSeriesRow(n);
}

bool TfrmChartFields::Execute()
{
    return exec() == QDialog::Accepted;
}

Reports::TChartSeriesColumns TfrmChartFields::columns() const
{
    return Reports::chartSeriesColumns(m_mode, m_chartType);
}

int TfrmChartFields::rowCount() const
{
    return ui->tlFields->topLevelItemCount();
}

QWidget *TfrmChartFields::cellEditor(int row, int column) const
{
    return ui->tlFields->itemWidget(ui->tlFields->topLevelItem(row), column);
}

QComboBox *TfrmChartFields::fieldEditor(int row) const
{
    return qobject_cast<QComboBox *>(cellEditor(row, colFieldName));
}

QComboBox *TfrmChartFields::summaryEditor(int row) const
{
    return qobject_cast<QComboBox *>(cellEditor(row, colSummary));
}

QSpinBox *TfrmChartFields::yAxisEditor(int row) const
{
    return qobject_cast<QSpinBox *>(cellEditor(row, colYAxis));
}

QComboBox *TfrmChartFields::renderAsEditor(int row) const
{
    return qobject_cast<QComboBox *>(cellEditor(row, colRenderAs));
}

QList<Reports::TChartSeriesRow> TfrmChartFields::rows() const
{
    const Reports::TChartSeriesColumns shown = columns();
    QList<Reports::TChartSeriesRow> result;
    for (int row = 0; row < rowCount(); ++row) {
        Reports::TChartSeriesRow series;
        series.field = fieldEditor(row)->currentText();
        series.summary = summaryEditor(row)->currentText();
        // Axis value 0 is the blank entry and leaves yAxis empty, while 2 becomes "2". A hidden
        // axis or drawing column is left empty too, even if its editor still holds a value.
        if (shown.yAxis && yAxisEditor(row)->value() > 0)
            series.yAxis = QString::number(yAxisEditor(row)->value());
        if (shown.renderAs)
            series.renderAs = renderAsEditor(row)->currentText();
        result << series;
    }
    return result;
}

void TfrmChartFields::setRows(const QList<Reports::TChartSeriesRow> &rows)
{
    // The shorter side ends the loop: with 5 rows and 3 stored series the last two rows keep what
    // they show, and with 3 rows and 5 series the last two series are not shown.
    for (int row = 0; row < rowCount() && row < rows.size(); ++row) {
        const Reports::TChartSeriesRow &series = rows.at(row);
        QComboBox *field = fieldEditor(row);
        // Without the blocker, selecting the field would run tlFieldsEditValueChanged, which reads
        // the editors before the stored values are in them.
        const QSignalBlocker blocker(field);
        if (!series.field.isEmpty() && field->findText(series.field) < 0)
            field->addItem(series.field);
        selectText(field, series.field);
        selectText(summaryEditor(row), series.summary);
        // An empty or non-numeric axis converts to 0 and shows blank; the spin box limits larger
        // numbers to 2.
        yAxisEditor(row)->setValue(series.yAxis.toInt());
        selectText(renderAsEditor(row), series.renderAs);
    }
}

void TfrmChartFields::tlFieldsEditValueChanged(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (summaryEditor(row)->currentText().isEmpty())
        selectText(summaryEditor(row), QStringLiteral("SUM"));
    if (m_mode == Reports::TChartType::ctCombination && yAxisEditor(row)->value() == 0)
        yAxisEditor(row)->setValue(1);
}

void TfrmChartFields::applyColumnRules()
{
    const Reports::TChartSeriesColumns shown = columns();
    ui->tlFields->setColumnHidden(colYAxis, !shown.yAxis);
    ui->tlFields->setColumnHidden(colRenderAs, !shown.renderAs);
    const QStringList renders = Reports::chartRenderAsChoices(m_chartType);
    for (int row = 0; row < rowCount(); ++row) {
        QComboBox *render = renderAsEditor(row);
        // Refilling loses the selection, so the text is remembered and chosen again. If the new
        // chart type does not offer it, the box becomes blank.
        const QString current = render->currentText();
        const QSignalBlocker blocker(render);
        render->clear();
        render->addItems(renders);
        selectText(render, current);
    }
}

void TfrmChartFields::updateCaption()
{
    QString caption = Reports::chartFieldsCaption(m_mode);
    if (!m_reportName.isEmpty())
        caption += QStringLiteral(" - ") + m_reportName;
    setWindowTitle(caption);
}

void TfrmChartFields::clearRows()
{
    // Clearing the tree also removes the editors set on its items, so editor pointers must not be
    // kept across this call.
    ui->tlFields->clear();
}

void TfrmChartFields::addSeriesRow(int number)
{
    // The item is created inside the tree because setItemWidget needs an item that already belongs
    // to it. The tree then owns the editors.
    auto *item = new QTreeWidgetItem(ui->tlFields);
    item->setText(colSeries, QStringLiteral("Series %1").arg(number));
    item->setText(colID, QString::number(number));
    auto *field = fixedList(Reports::chartFieldChoices(m_fields, {}));
    ui->tlFields->setItemWidget(item, colFieldName, field);
    ui->tlFields->setItemWidget(item, colSummary, fixedList(Reports::chartSummaryChoices()));
    ui->tlFields->setItemWidget(item, colYAxis, axisSpin());
    ui->tlFields->setItemWidget(item, colRenderAs,
                                fixedList(Reports::chartRenderAsChoices(m_chartType)));
    // Series numbers start at 1 and rows at 0, so "Series 3" reports row 2. The captured row stays
    // right because rows are appended in order and removed all together.
    const int row = number - 1;
    connect(field, &QComboBox::currentIndexChanged, this,
            [this, row] { tlFieldsEditValueChanged(row); });
}

void TfrmChartFields::showHelp()
{
    if (m_openHelpFile && !m_helpTopic.isEmpty())
        m_openHelpFile(m_helpTopic);
}
