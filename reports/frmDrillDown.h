#pragma once

#include "model/KTVForward.h"
#include "reports/ReportDialogSupport.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QShowEvent;
class QTableWidget;

// What the drill-down dialog reads of the main window beyond the other report dialogs: the
// current object (the report or chart owner being edited) and the loaded-object list's names.
// Every member may be empty.
struct TDrillDownServices : TReportWizardServices
{
    std::function<KTVTablePtr()> currentTable;
    std::function<QStringList()> objectNames;
};

// "Drill Down": the detail report a report field or chart opens and the pairs of source fields
// (of the current report) and target fields (of the detail report) that pass the values. The
// caller sets the three properties, runs Execute and, after OK, reads them back; the dialog
// writes nothing to the model.
class TfrmDrillDown : public QDialog
{
    Q_OBJECT

public:
    // With the main window as owner the dialog reads the main window's model.
    explicit TfrmDrillDown(QWidget *owner);
    TfrmDrillDown(TDrillDownServices services, QWidget *parent);
    ~TfrmDrillDown() override;

    // Name of the detail object; empty = no drill-down.
    QString DetailReport;
    // The pairs' source and target names in pair order, each list joined by "||". After OK
    // they hold the rows whose two cells are filled.
    QString SourceFields;
    QString TargetFields;

    // True when the user closed the dialog with OK.
    bool Execute();
    // Rebuilds the grid from the current object, DetailReport and the two lists.
    void LoadFields();

    // The controls, for the dialog's handlers and for tests.
    QComboBox *cbDetailReport() const { return m_detailReport; }
    QTableWidget *tlDrillDown() const { return m_grid; }
    QComboBox *sourceCell(int row) const;
    QComboBox *targetCell(int row) const;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void fillDetailReportBox();
    void chooseDetailReport(int index);
    QComboBox *cellBox(const QStringList &choices, const QString &value);
    void readGrid();

    TDrillDownServices m_services;
    QComboBox *m_detailReport = nullptr;
    QTableWidget *m_grid = nullptr;
};
