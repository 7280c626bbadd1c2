// The report commands: "&Add Summary Report" through the report wizard, and "Edit Re&port",
// which hands the current report to the editor of its kind. The wizard's result reaches the
// model through the summary report settings (reports/SummaryReportSettings.h).
#include "app/MainForm.h"

#include "objects/ObjectTreeNodes.h"
#include "objects/ObjectTreeRoles.h"
#include "objects/ObjectTreeState.h"
#include "objects/TreeCommands.h"
#include "reports/ReportKinds.h"
#include "reports/SummaryReportSettings.h"
#include "reports/frmRptWiz.h"
#include "tables/TableGridModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTreeWidget>

using namespace ObjectTree;

namespace {

const QString kReports = QStringLiteral("Reports");

void putIntoWizard(TfrmRptWiz &wizard, const Reports::WizardState &state)
{
    wizard.SetReportName(state.reportName);
    wizard.SetTableName(state.tableName);
    wizard.SetAvailableFields(state.available);
    wizard.SetSelectedFields(state.selected);
    wizard.setGroupEntries(state.groups);
    wizard.setSortEntries(state.sorts);
    wizard.setSummaryEntries(state.summaries);
    wizard.SetShowDetailSummary(state.showDetailSummary);
    wizard.SetShowGrandSummary(state.showGrandSummary);
    wizard.SetShowPageSummary(state.showPageSummary);
    wizard.SetShowSummaryView(state.showSummaryView);
}

Reports::WizardState takeFromWizard(TfrmRptWiz &wizard)
{
    Reports::WizardState state;
    state.reportName = wizard.ReportName();
    state.tableName = wizard.TableName();
    state.available = wizard.AvailableFields();
    state.selected = wizard.SelectedFields();
    state.groups = wizard.groupEntries();
    state.sorts = wizard.sortEntries();
    state.summaries = wizard.summaryEntries();
    state.showDetailSummary = wizard.ShowDetailSummary();
    state.showGrandSummary = wizard.ShowGrandSummary();
    state.showPageSummary = wizard.ShowPageSummary();
    state.showSummaryView = wizard.ShowSummaryView();
    return state;
}

QString notCreatedText(const QString &name, const QString &reason)
{
    QString text = QStringLiteral("The report \"%1\" could not be created.").arg(name);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return text;
}

} // namespace

void TMainFormObjects::connectReportCommands()
{
    TMainForm *self = &mainForm();
    using Handler = void (TMainForm::*)();
    const std::pair<const char *, Handler> commands[] = {
        {"dxBarBtnAddSummaryReport", &TMainForm::dxBarBtnAddReportClick},
        {"dxBarBtnEditReport", &TMainForm::dxBarBtnEditReportClick},
    };
    for (const auto &[name, handler] : commands) {
        QAction *action = self->action(QString::fromLatin1(name));
        if (!action)
            continue;
        TMainForm::connect(action, &QAction::triggered, self,
                           [self, method = handler] { self->guard([=] { (self->*method)(); }); });
        action->setProperty(Objects::kReportHandled, true);
    }
}

std::unique_ptr<TfrmRptWiz> TMainFormObjects::makeReportWizard()
{
    TReportWizardServices services;
    services.database = [this] { return objectTree()->current.database(); };
    services.setBookmark = [this] { SetBookmark(); };
    services.gotoBookmark = [this] { GotoBookmark(); };
    services.openHelpFile = [this](const QString &page) { mainForm().OpenHelpFile(page); };
    auto wizard = std::make_unique<TfrmRptWiz>(std::move(services), &mainForm());
    wizard->SetTableList(ObjectKindList());
    return wizard;
}

bool TMainFormObjects::runWizard(TfrmRptWiz &wizard)
{
    return runReportWizard ? runReportWizard(wizard) : wizard.Execute();
}

// ---- adding

void TMainFormObjects::dxBarBtnAddReportClick()
{
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!db)
        return;
    const std::unique_ptr<TfrmRptWiz> wizard = makeReportWizard();
    wizard->SetReportName(GetNewName(QStringLiteral("Report")));
    if (!runWizard(*wizard))
        return;
    const Reports::WizardState state = takeFromWizard(*wizard);
    const QString name = state.reportName;
    bool added = false;
    try {
        added = mainForm().ROOT()->AddReport(name, state.tableName);
    } catch (const KTVError &error) {
        mainForm().showError(notCreatedText(name, error.message()));
        return;
    }
    const KTVTablePtr report = added ? db->TableByName(name) : nullptr;
    if (!report) {
        mainForm().showError(notCreatedText(name, QString()));
        return;
    }
    // Whatever ends the writes, the report the model now holds gets its node and row.
    try {
        report->SetReportKind(QStringLiteral("summary"));
        // A report the user adds is meant to be in the application.
        report->SetTblGen(true);
        report->SetShowReport(true);
        Reports::writeSummaryReport(*report, state, Reports::TSummaryWrite::Add);
    } catch (...) {
        selectNewObject(name, kReports);
        throw;
    }
    selectNewObject(name, kReports);
}

// ---- editing

void TMainFormObjects::dxBarBtnEditReportClick()
{
    // A double click lands here too: the tree first finishes the selection it started.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const KTVTablePtr table = GetCurrentTable();
    if (!table)
        return;
    // Crosstab and dashboard reports have no editor yet; their commands stay disabled.
    if (Reports::IsSummaryReport(*table))
        EditSummaryReport();
}

void TMainFormObjects::EditSummaryReport()
{
    const KTVTablePtr report = GetCurrentTable();
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!report || !db || !Reports::IsSummaryReport(*report))
        return;
    const QString oldName = report->TblName();
    // The bookmark holds the old name: after a rename the renamed report is made current
    // again, once the bookmark has been restored (also when an error ends the edit).
    QString renamedTo;
    const auto followRename = qScopeGuard([&] {
        if (!renamedTo.isEmpty())
            db->Tables()->SetCurrent(renamedTo);
    });
    TBookmarkScope bookmark(objectTree()->current);
    const std::unique_ptr<TfrmRptWiz> wizard = makeReportWizard();
    putIntoWizard(*wizard, Reports::readSummaryReport(*report));
    wizard->SetTableBoxEnabled(false);
    if (!runWizard(*wizard))
        return;
    const Reports::WizardState state = takeFromWizard(*wizard);
    QTreeWidgetItem *node = childByName(categoryNode(treeRoot(), kReports), RoleObject, oldName);
    QString name = oldName;
    if (state.reportName != oldName) {
        renameReport(oldName, state.reportName, node);
        name = renamedTo = state.reportName;
    }
    const KTVTablePtr edited = db->TableByName(name);
    Reports::writeSummaryReport(*edited, state, Reports::TSummaryWrite::Edit);
    RefreshReportNode(name);
    RefreshObjectNode(db->TableByName(name), node);
    CheckCharts(name);
    if (node)
        TreeView1Change(node);
}

void TMainFormObjects::renameReport(const QString &oldName, const QString &newName,
                                    QTreeWidgetItem *node)
{
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!db->Tables()->Rename(oldName, newName))
        throw KTVError(
            QStringLiteral("The report \"%1\" cannot be renamed to \"%2\".").arg(oldName, newName));
    TObjectKindList &kinds = ObjectKindList();
    kinds.rename(oldName, newName);
    kinds.sort();
    if (node) {
        node->setText(0, newName);
        node->setData(0, RoleObject, newName);
    }
    if (TTableGridModel *grid = mainForm().TableGridModel()) {
        const QModelIndex row = grid->findObjectRow(oldName);
        if (row.isValid())
            grid->setText(row, 0, newName);
    }
}

void TMainFormObjects::CheckCharts(const QString &tableName)
{
    // Charts whose fields no longer fit the report are cleared by the charts page's check.
    Q_UNUSED(tableName);
}
