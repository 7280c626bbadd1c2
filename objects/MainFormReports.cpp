// The report commands: "&Add Summary Report" through the report wizard, "Add &Crosstab Report"
// and "Add Das&hboard Report" through their dialogs, and "Edit Re&port", which hands the
// current report to the editor of its kind. The dialogs' results reach the model through the
// report settings (reports/SummaryReportSettings.h, CrosstabReportSettings.h,
// DashboardSettings.h).
#include "ui/Icons.h"
#include "app/MainForm.h"

#include "objects/ObjectTreeNodes.h"
#include "objects/ObjectTreeRoles.h"
#include "objects/ObjectTreeState.h"
#include "objects/TreeCommands.h"
#include "reports/CrosstabReportSettings.h"
#include "reports/DashboardSettings.h"
#include "reports/ReportKinds.h"
#include "reports/SummaryReportSettings.h"
#include "reports/frmCrosstab.h"
#include "reports/frmDashboard.h"
#include "reports/frmRptWiz.h"
#include "tables/TableGridModel.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTreeWidget>

using namespace ObjectTree;

namespace {

// Used as a lookup key, not just a caption: editReport and selectNewObject pass it to categoryNode
// to find the reports' branch, and selectNewObject compares it with the table grid's category
// texts to expand the matching row.
const QString kReports = QStringLiteral("Reports");

// The counterpart of takeFromWizard: the same eleven values go in here and come out there. A value
// added to WizardState has to be carried in both, or an edit would write the state's default over
// the report's setting.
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

// Copies the wizard's answers into a plain value, so the writing that follows works on a fixed
// snapshot and no longer asks the dialog.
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
    // The reason is appended after arg() has run, so a percent sign in an error message is not
    // taken for a placeholder. An empty reason gives the one sentence alone, without a trailing
    // line break.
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
    // The keys are action names looked up at run time, so a renamed action is not caught by the
    // compiler: its command would be skipped below and stay without a handler.
    const std::pair<const char *, Handler> commands[] = {
        {"dxBarBtnAddSummaryReport", &TMainForm::dxBarBtnAddReportClick},
        {"dxBarBtnAddCrosstabReport", &TMainForm::dxBarBtnAddReportCClick},
        {"dxBarBtnAddDashboardReport", &TMainForm::dxBarBtnAddReportDClick},
        {"dxBarBtnEditReport", &TMainForm::dxBarBtnEditReportClick},
    };
    for (const auto &[name, handler] : commands) {
        QAction *action = self->action(QString::fromLatin1(name));
        if (!action)
            continue;
        // A second run would connect the action again, and one click would then start the command
        // twice. The handler runs inside guard, with the member pointer copied into the lambda
        // because the loop variable ends with its round.
        TMainForm::connect(action, &QAction::triggered, self,
                           [self, method = handler] { self->guard([=] { (self->*method)(); }); });
        // TreeViewPopupMenuPopup reads this mark: a report command without it is kept disabled
        // whatever the tree's state says.
        action->setProperty(Objects::kReportHandled, true);
    }
}

TReportWizardServices TMainFormObjects::reportDialogServices()
{
    TReportWizardServices services;
    // The database is asked for at the time of the call, not stored, so a dialog sees the one that
    // is current then. The lambdas hold this, so the services must not outlive the main form.
    services.database = [this] { return objectTree()->current.database(); };
    services.setBookmark = [this] { SetBookmark(); };
    services.gotoBookmark = [this] { GotoBookmark(); };
    services.openHelpFile = [this](const QString &page) { mainForm().OpenHelpFile(page); };
    return services;
}

std::unique_ptr<TfrmRptWiz> TMainFormObjects::makeReportWizard()
{
    auto wizard = std::make_unique<TfrmRptWiz>(reportDialogServices(), &mainForm());
    wizard->SetTableList(ObjectKindList());
    return wizard;
}

std::unique_ptr<TfrmCrosstab> TMainFormObjects::makeCrosstabDialog()
{
    auto dialog = std::make_unique<TfrmCrosstab>(reportDialogServices(), &mainForm());
    dialog->SetTableList(ObjectKindList());
    return dialog;
}

std::unique_ptr<TfrmDashboard> TMainFormObjects::makeDashboardDialog()
{
    // The dashboard dialog takes the common report services plus an image lookup. The bundle is
    // moved into the dialog, so it must be complete before the next step and is not to be used
    // after it.
    TDashboardServices services{reportDialogServices(), {}};
    services.image = [](int index) { return Icons::image(index); };
    auto dialog = std::make_unique<TfrmDashboard>(std::move(services), &mainForm());
    dialog->SetTableList(ObjectKindList());
    return dialog;
}

bool TMainFormObjects::runWizard(TfrmRptWiz &wizard)
{
    // A set hook replaces the modal dialog altogether; Execute is not called then. In both cases
    // false means cancelled, and the callers write nothing.
    return runReportWizard ? runReportWizard(wizard) : wizard.Execute();
}

// ---- adding

void TMainFormObjects::dxBarBtnAddReportClick()
{
    // addReport uses the database without testing it again, so the three add commands stop here
    // before a dialog is made.
    if (!objectTree()->current.database())
        return;
    const std::unique_ptr<TfrmRptWiz> wizard = makeReportWizard();
    // Only a suggestion: with Report1 and Report2 taken the wizard opens with Report3. The name
    // that counts is read back from the wizard after OK.
    wizard->SetReportName(GetNewName(QStringLiteral("Report")));
    if (!runWizard(*wizard))
        return;
    const Reports::WizardState state = takeFromWizard(*wizard);
    // The lambda refers to the local state. That holds because addReport calls it before returning
    // and does not keep it.
    addReport(state.reportName, state.tableName, QStringLiteral("summary"), true,
              [&state](KTVTable &report) {
                  Reports::writeSummaryReport(report, state, Reports::TSummaryWrite::Add);
              });
}

void TMainFormObjects::dxBarBtnAddReportCClick()
{
    if (!objectTree()->current.database())
        return;
    const std::unique_ptr<TfrmCrosstab> dialog = makeCrosstabDialog();
    dialog->SetReportName(GetNewName(QStringLiteral("Crosstab")));
    if (!(runCrosstabDialog ? runCrosstabDialog(*dialog) : dialog->Execute()))
        return;
    const Reports::CrosstabInput input = dialog->input();
    // Like the summary report, but the name, source and settings come from the single input value
    // taken after OK. The lambda borrows that value for the length of the call.
    addReport(input.reportName, input.tableName, QStringLiteral("crosstab"), true,
              [&input](KTVTable &report) {
                  Reports::writeCrosstabReport(report, input, Reports::TReportWrite::Add);
              });
}

void TMainFormObjects::dxBarBtnAddReportDClick()
{
    if (!objectTree()->current.database())
        return;
    const std::unique_ptr<TfrmDashboard> dialog = makeDashboardDialog();
    dialog->ReportName = GetNewName(QStringLiteral("Dashboard"));
    // Set before the dialog runs, together with the starting type, since Execute returns only when
    // the user is done. EditDashboardReport leaves this flag alone and fills name and type from
    // the report instead.
    dialog->IsAdd = true;
    dialog->cbType()->setCurrentText(QStringLiteral("Vertical"));
    if (!(runDashboardDialog ? runDashboardDialog(*dialog) : dialog->Execute()))
        return;
    const QString type = dialog->typeText();
    const QList<Reports::DashboardRow> rows = dialog->rows();
    // A dashboard is added with an empty source, as its contents come from the rows, and with
    // showReport false, so SetShowReport is not called for it.
    addReport(dialog->ReportName, QString(), QStringLiteral("dashboard"), false,
              [&](KTVTable &report) {
                  Reports::writeDashboard(report, type, rows, Reports::TReportWrite::Add);
              });
}

void TMainFormObjects::addReport(const QString &name, const QString &source, const QString &kind,
                                 bool showReport, const std::function<void(KTVTable &)> &write)
{
    // Works in two stages. Until the model holds the report, a failure is shown to the user and
    // nothing is added to the tree. Once it does, errors from the writes are passed on to the
    // caller, but the report still gets its node.
    const KTVDatabasePtr db = objectTree()->current.database();
    bool added = false;
    try {
        // Failure arrives in two ways: a KTVError, whose message is shown as the reason, or false,
        // which is reported without one. Other exceptions are not caught here and go to the
        // caller.
        added = mainForm().ROOT()->AddReport(name, source);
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
        report->SetReportKind(kind);
        // A report the user adds is meant to be in the application.
        report->SetTblGen(true);
        if (showReport)
            report->SetShowReport(true);
        write(*report);
    } catch (...) {
        // Without this step a failed write would leave a report in the model that the tree does
        // not show, and the user could not select it to edit or delete it. The error is then
        // rethrown unchanged.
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
    // Read after the pending events, since they may still change the current object; a table
    // fetched earlier could belong to the previous selection.
    const KTVTablePtr table = GetCurrentTable();
    if (!table)
        return;
    if (Reports::IsSummaryReport(*table))
        EditSummaryReport();
    else if (Reports::IsCrosstabReport(*table))
        EditCrosstabReport();
    else if (Reports::IsDashboardReport(*table))
        EditDashboardReport();
}

void TMainFormObjects::EditSummaryReport()
{
    // The kind is tested here too because the method is public and can be called without
    // dxBarBtnEditReportClick having chosen it.
    const KTVTablePtr current = GetCurrentTable();
    if (!current || !Reports::IsSummaryReport(*current))
        return;
    const std::unique_ptr<TfrmRptWiz> wizard = makeReportWizard();
    Reports::WizardState state;
    TReportEdit edit;
    // The callbacks share the locals wizard and state by reference. editReport calls run first and
    // the other two only after it returned true, so state is filled by the time newName and write
    // read it.
    edit.run = [&](const KTVTablePtr &report) {
        putIntoWizard(*wizard, Reports::readSummaryReport(*report));
        // The source is fixed while editing: the report's settings refer to that table's fields.
        wizard->SetTableBoxEnabled(false);
        if (!runWizard(*wizard))
            return false;
        state = takeFromWizard(*wizard);
        return true;
    };
    edit.newName = [&] { return state.reportName; };
    edit.write = [&](KTVTable &report) {
        Reports::writeSummaryReport(report, state, Reports::TSummaryWrite::Edit);
    };
    editReport(edit);
}

void TMainFormObjects::EditCrosstabReport()
{
    const KTVTablePtr current = GetCurrentTable();
    if (!current || !Reports::IsCrosstabReport(*current))
        return;
    const std::unique_ptr<TfrmCrosstab> dialog = makeCrosstabDialog();
    Reports::CrosstabInput input;
    TReportEdit edit;
    edit.run = [&](const KTVTablePtr &report) {
        dialog->SetReportName(report->TblName());
        dialog->SetTableName(report->SourceObject());
        dialog->SetTableBoxEnabled(false);
        // The report's settings are read against the available fields the dialog holds at this
        // point, so the source table has to be set in the dialog first.
        dialog->setInput(Reports::readCrosstabReport(*report, dialog->input().available));
        if (!(runCrosstabDialog ? runCrosstabDialog(*dialog) : dialog->Execute()))
            return false;
        input = dialog->input();
        return true;
    };
    edit.newName = [&] { return input.reportName; };
    edit.write = [&](KTVTable &report) {
        Reports::writeCrosstabReport(report, input, Reports::TReportWrite::Edit);
    };
    // The crosstab is the one kind that asks editReport to run LoadTableSettings as its last step.
    edit.loadTableSettings = true;
    editReport(edit);
}

void TMainFormObjects::EditDashboardReport()
{
    const KTVTablePtr current = GetCurrentTable();
    if (!current || !Reports::IsDashboardReport(*current))
        return;
    const std::unique_ptr<TfrmDashboard> dialog = makeDashboardDialog();
    QString name;
    QString type;
    QList<Reports::DashboardRow> rows;
    TReportEdit edit;
    edit.run = [&](const KTVTablePtr &report) {
        dialog->ReportName = report->TblName();
        dialog->cbType()->setCurrentText(Reports::dashboardTypeText(report->DashboardType()));
        if (!(runDashboardDialog ? runDashboardDialog(*dialog) : dialog->Execute()))
            return false;
        name = dialog->ReportName;
        type = dialog->typeText();
        rows = dialog->rows();
        return true;
    };
    edit.newName = [&] { return name; };
    edit.write = [&](KTVTable &report) {
        Reports::writeDashboard(report, type, rows, Reports::TReportWrite::Edit);
    };
    // A dashboard skips the chart check that editReport otherwise makes after writing.
    edit.checkCharts = false;
    editReport(edit);
}

// The frame shared by the three editors: run the dialog, rename if the name changed, write the
// settings, then refresh the node and the selection. The rename comes before the write, so the
// settings go to the report under its final name.
void TMainFormObjects::editReport(const TReportEdit &edit)
{
    const KTVTablePtr report = GetCurrentTable();
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!report || !db)
        return;
    const QString oldName = report->TblName();
    // The bookmark holds the old name: after a rename the renamed report is made current
    // again, once the bookmark has been restored (also when an error ends the edit).
    QString renamedTo;
    // Declared before the bookmark on purpose: locals are destroyed in reverse order, so the
    // bookmark is restored first and this guard runs last. Swapped, the bookmark would have the
    // final say over the current object.
    const auto followRename = qScopeGuard([&] {
        if (!renamedTo.isEmpty())
            db->Tables()->SetCurrent(renamedTo);
    });
    TBookmarkScope bookmark(objectTree()->current);
    // On cancel renamedTo is still empty, so leaving restores the bookmark and the guard does
    // nothing.
    if (!edit.run(report))
        return;
    // Looked up by the old name, before the rename changes the node's RoleObject. The pointer may
    // be null, which renameReport and the selection step below allow for.
    QTreeWidgetItem *node = childByName(categoryNode(treeRoot(), kReports), RoleObject, oldName);
    QString name = oldName;
    const QString newName = edit.newName();
    if (newName != oldName) {
        renameReport(oldName, newName, node);
        // Set only once renameReport has returned. If it throws, renamedTo stays empty and the
        // guard does not ask for a name the model may not have.
        name = renamedTo = newName;
    }
    edit.write(*db->TableByName(name));
    RefreshReportNode(name);
    RefreshObjectNode(db->TableByName(name), node);
    if (edit.checkCharts)
        CheckCharts(name);
    if (node)
        TreeView1Change(node);
    if (edit.loadTableSettings)
        LoadTableSettings();
}

void TMainFormObjects::renameReport(const QString &oldName, const QString &newName,
                                    QTreeWidgetItem *node)
{
    const KTVDatabasePtr db = objectTree()->current.database();
    // The model goes first: a refusal throws before the kind list, the node and the grid are
    // touched, so they go on showing the old name.
    if (!db->Tables()->Rename(oldName, newName))
        throw KTVError(
            QStringLiteral("The report \"%1\" cannot be renamed to \"%2\".").arg(oldName, newName));
    TObjectKindList &kinds = ObjectKindList();
    kinds.rename(oldName, newName);
    // The new name may belong at another place in the list, so it is sorted again after the
    // rename.
    kinds.sort();
    if (node) {
        node->setText(0, newName);
        // The text is what the user sees, RoleObject is what childByName searches by; both must
        // change or later lookups by the new name miss this node.
        node->setData(0, RoleObject, newName);
    }
    if (TTableGridModel *grid = mainForm().TableGridModel()) {
        // The grid still holds the old name here, so its row is found by that and then given the
        // new text.
        const QModelIndex row = grid->findObjectRow(oldName);
        if (row.isValid())
            grid->setText(row, 0, newName);
    }
}

void TMainFormObjects::CheckCharts(const QString &tableName)
{
    mainForm().CheckReportCharts(tableName);
}
