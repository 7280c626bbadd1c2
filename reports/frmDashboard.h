#pragma once

#include "objects/ObjectKindList.h"
#include "reports/DashboardSettings.h"
#include "reports/frmRptWiz.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

class QComboBox;
class QLineEdit;
class QShowEvent;
class QTableWidget;

// The dashboard dialog's needs beyond the wizard's: the images of the candidates.
struct TDashboardServices : TReportWizardServices
{
    std::function<QIcon(int)> image;
};

// The dashboard report dialog, caption "Dashboard": the name, the layout type and the items,
// each a report shown as a table or a chart, with an optional width and height. It reads the
// candidates (and, when editing, the dashboard's items) from the model and writes nothing: the
// caller reads ReportName, typeText() and rows() after Execute.
class TfrmDashboard : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDashboard(TDashboardServices services, QWidget *parent = nullptr);
    ~TfrmDashboard() override;

    // The name as the Name box holds it; trimmed once when OK is taken.
    QString ReportName;
    QString OldReportName;
    // Adding: no items are loaded.
    bool IsAdd = false;
    void SetTableList(const TObjectKindList &list) { m_tableList = list; }

    bool Execute();

    QLineEdit *edName() const { return m_name; }
    QComboBox *cbType() const { return m_type; }
    QTableWidget *gDashboard() const { return m_grid; }
    QString typeText() const;
    // The grid's rows: each item's object and chart apart, width and height as typed.
    QList<Reports::DashboardRow> rows() const;
    // The Item column's choices, the empty one first (as shown).
    const QList<Reports::DashboardCandidate> &candidates() const { return m_candidates; }
    // As the user choosing a candidate (0 empties the cell) or typing a size.
    void chooseItem(int row, int candidate);
    void setSize(int row, int column, const QString &text);

    void accept() override;

    enum { colItem, colWidth, colHeight };

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void fillGrid();
    QComboBox *itemBox(const Reports::DashboardRow &row);
    QLineEdit *sizeBox(const QString &text);
    void updateCaption();
    bool passesOkChecks();

    TDashboardServices m_services;
    TObjectKindList m_tableList;
    QList<Reports::DashboardCandidate> m_candidates;
    QLineEdit *m_name = nullptr;
    QComboBox *m_type = nullptr;
    QTableWidget *m_grid = nullptr;
};

// The dashboard dialog while one runs; cleared when it is freed.
extern QPointer<TfrmDashboard> frmDashboard;
