#pragma once

#include "model/KTVForward.h"
#include "reports/ChartSeriesFields.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QSpinBox;
class QTreeWidgetItem;

namespace Ui {
class frmChartFields;
}

// The series of a multi-series or combination chart: one row of tlFields per field of the
// object, each with its value field, summary and, in combination mode, its value axis and the
// way it is drawn. Writes nothing to the model: the caller fills the rows and reads them back.
class TfrmChartFields : public QDialog
{
    Q_OBJECT

public:
    enum Column { colSeries, colFieldName, colSummary, colYAxis, colRenderAs, colID };

    // database: where TableName finds its object; openHelpFile shows a help page (may be empty).
    explicit TfrmChartFields(KTVDatabasePtr database,
                             std::function<void(const QString &)> openHelpFile = {},
                             QWidget *parent = nullptr);
    ~TfrmChartFields() override;

    Reports::TChartType Mode() const { return m_mode; }
    // Applies the mode's column rules and clears the rows.
    void SetMode(Reports::TChartType mode);
    QString TableName() const { return m_tableName; }
    // One row per field of the object, "Series " + n; the numeric fields fill the field lists.
    void SetTableName(const QString &name);
    int ChartType() const { return m_chartType; }
    void SetChartType(int type);
    QString HelpTopic() const { return m_helpTopic; }
    void SetHelpTopic(const QString &topic) { m_helpTopic = topic; }
    QString ReportName() const { return m_reportName; }
    void SetReportName(const QString &name);
    bool Execute();

    Reports::TChartSeriesColumns columns() const;
    QList<Reports::TChartSeriesRow> rows() const;
    // Fills the rows from the first; a stored field that the row's list lacks is added to it.
    void setRows(const QList<Reports::TChartSeriesRow> &rows);
    int rowCount() const;
    // The editors of a row, for the handlers and the tests.
    QComboBox *fieldEditor(int row) const;
    QComboBox *summaryEditor(int row) const;
    QSpinBox *yAxisEditor(int row) const;
    QComboBox *renderAsEditor(int row) const;

    // The field name of the row changed: an empty summary becomes "SUM", and in combination
    // mode an empty axis "1".
    void tlFieldsEditValueChanged(int row);

private:
    QWidget *cellEditor(int row, int column) const;
    void applyColumnRules();
    void updateCaption();
    void clearRows();
    void addSeriesRow(int number);
    void showHelp();

    std::unique_ptr<Ui::frmChartFields> ui;
    KTVDatabasePtr m_database;
    std::function<void(const QString &)> m_openHelpFile;
    Reports::TChartType m_mode = Reports::TChartType::ctMultiSeries;
    QString m_tableName;
    int m_chartType = 0;
    QString m_helpTopic;
    QString m_reportName;
    QList<Reports::TChartFieldEntry> m_fields;
};
