/*
 * Lets the user pick a detail report and pair fields of the current report with fields of the
 * chosen one. On show the report box is filled and LoadFields builds one grid row per pair, placed
 * from SourceFields and TargetFields; picking another report runs LoadFields again. The combo
 * boxes in the grid then hold the choices until accept has readGrid turn them back into the two
 * joined strings. Model data comes in through m_services, whose currentTable and objectNames may
 * be empty.
 */
#include "reports/frmDrillDown.h"

#include "app/MainForm.h"
#include "objects/ObjectKindList.h"
#include "reports/DrillDownPairs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

enum { columnSource, columnTarget };

// If owner is null or some other widget, the services stay empty and the dialog opens without
// report names or rows. The lambdas hold a bare pointer to the main window, which must outlive
// them; as the dialog's parent it deletes the dialog along with itself.
TDrillDownServices servicesOfMainForm(QWidget *owner)
{
    TDrillDownServices services;
    auto *form = qobject_cast<TMainForm *>(owner);
    if (!form)
        return services;
    services.database = [form] {
        return form->PROJECT() ? form->PROJECT()->Database() : KTVDatabasePtr();
    };
    services.currentTable = [form] { return form->GetCurrentTable(); };
    services.objectNames = [form] { return form->ObjectKindList().names(); };
    services.setBookmark = [form] { form->SetBookmark(); };
    services.gotoBookmark = [form] { form->GotoBookmark(); };
    return services;
}

} // namespace

TfrmDrillDown::TfrmDrillDown(QWidget *owner) : TfrmDrillDown(servicesOfMainForm(owner), owner) {}

TfrmDrillDown::TfrmDrillDown(TDrillDownServices services, QWidget *parent)
    : QDialog(parent), m_services(std::move(services))
{
    build();
}

TfrmDrillDown::~TfrmDrillDown() = default;

void TfrmDrillDown::build()
{
    setObjectName(QStringLiteral("frmDrillDown"));
    setWindowTitle(tr("Drill Down"));
    resize(560, 360);
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QToolBar(this);
    toolbar->addWidget(new QLabel(tr("Detail report") + QLatin1Char(' '), toolbar));
    m_detailReport = new QComboBox(toolbar);
    m_detailReport->setObjectName(QStringLiteral("cbDetailReport"));
    m_detailReport->setMinimumContentsLength(24);
    m_detailReport->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    toolbar->addWidget(m_detailReport);
    layout->addWidget(toolbar);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("tlDrillDown"));
    m_grid->setHorizontalHeaderLabels(
        {tr("Source Field (Current Report)"), tr("Target Field (Detail Report)")});
    m_grid->verticalHeader()->hide();
    m_grid->setSortingEnabled(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter in a drop-down must not close the dialog.
    for (QAbstractButton *button : buttons->buttons()) {
        auto *push = qobject_cast<QPushButton *>(button);
        push->setAutoDefault(false);
        push->setDefault(false);
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmDrillDown::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmDrillDown::reject);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so filling the
    // box does not start chooseDetailReport.
    connect(m_detailReport, &QComboBox::activated, this, &TfrmDrillDown::chooseDetailReport);
}

bool TfrmDrillDown::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfrmDrillDown::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    fillDetailReportBox();
    LoadFields();
}

void TfrmDrillDown::fillDetailReportBox()
{
    const QSignalBlocker blocker(m_detailReport);
    m_detailReport->clear();
    m_detailReport->addItem(QString());
    m_detailReport->addItems(m_services.objectNames ? m_services.objectNames() : QStringList());
    // An empty DetailReport finds the blank entry at 0. A name that is not listed gives -1: the
    // box then has no selection while DetailReport keeps its value.
    m_detailReport->setCurrentIndex(m_detailReport->findText(DetailReport, Qt::MatchExactly));
}

// The pairs are placed anew from SourceFields and TargetFields, not from the grid, whose cells are
// read back on OK.
void TfrmDrillDown::chooseDetailReport(int index)
{
    DetailReport = m_detailReport->itemText(index);
    LoadFields();
}

void TfrmDrillDown::LoadFields()
{
    // Done before the test below, so that without a current object the grid ends up empty and does
    // not show old pairs.
    m_grid->setRowCount(0);
    const KTVTablePtr current = m_services.currentTable ? m_services.currentTable() : nullptr;
    if (!current)
        return;
    // Without a detail report there are no target fields to pair with, so the stored pairs are
    // dropped before the rows are placed.
    if (DetailReport.isEmpty())
        SourceFields = TargetFields = QString();
    QStringList sources;
    QStringList targets;
    Reports::walkDatabase(m_services, [&](const KTVDatabase &database) {
        sources = Reports::drillDownSourceFields(*current);
        targets = Reports::drillDownTargetFields(database, DetailReport);
    });
    const QList<Reports::DrillDownPair> rows =
        Reports::placeDrillDownPairs(sources, targets, DetailReport, SourceFields, TargetFields);
    m_grid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        m_grid->setCellWidget(row, columnSource, cellBox(sources, rows.at(row).source));
        m_grid->setCellWidget(row, columnTarget, cellBox(targets, rows.at(row).target));
    }
    m_grid->resizeColumnsToContents();
}

QComboBox *TfrmDrillDown::cellBox(const QStringList &choices, const QString &value)
{
    auto *box = new QComboBox(m_grid);
    box->addItem(QString());
    box->addItems(choices);
    // The blank entry sits at 0, so with choices A and B the value "B" is found at 2. A value that
    // is not among the choices gives -1, which max turns into the blank entry.
    box->setCurrentIndex(std::max(0, box->findText(value, Qt::MatchExactly)));
    return box;
}

// Null when the row is outside the grid, which is why readGrid tests it.
QComboBox *TfrmDrillDown::sourceCell(int row) const
{
    return qobject_cast<QComboBox *>(m_grid->cellWidget(row, columnSource));
}

QComboBox *TfrmDrillDown::targetCell(int row) const
{
    return qobject_cast<QComboBox *>(m_grid->cellWidget(row, columnTarget));
}

// Source and target are taken row by row, and both strings are joined from the same list, so the
// two keep the same pair order.
void TfrmDrillDown::readGrid()
{
    QList<Reports::DrillDownPair> rows;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        rows.append({sourceCell(row) ? sourceCell(row)->currentText() : QString(),
                     targetCell(row) ? targetCell(row)->currentText() : QString()});
    SourceFields = Reports::joinedSourceFields(rows);
    TargetFields = Reports::joinedTargetFields(rows);
}

void TfrmDrillDown::accept()
{
    // Must run before QDialog::accept, after which the caller reads the strings. Cancel skips it,
    // but DetailReport follows the box at once and LoadFields may clear the strings, so the caller
    // may use the properties only when Execute returned true.
    readGrid();
    QDialog::accept();
}
