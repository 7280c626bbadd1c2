// TMainForm's share for synchronisation with the database, the upload folder box and the
// activation timer.
#include "app/MainForm.h"

#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "objects/ObjectTreeState.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Compares the project with its database and brings the whole project or one table up to date, and
// also keeps the upload folder and restarts a timer when the application becomes active.
// connectDatabaseCommands ties the actions and the application state to the handlers, each run
// through the form's guard. For the whole project the path is type check, connection check,
// storing the connection, comparison, question, SynchronizeDB and an offer to open the report. A
// single table goes through CompareTable and SynchronizeObject. Errors of the project-wide steps
// come back through the project's LastError, which has to be read straight after the call it
// belongs to.
const QString kCrLf = QStringLiteral("\r\n");
const QString kSynchronized =
    QStringLiteral("Project has been successfully synchronized with the database.");

// Returns the button pressed, so a question passes mbYes | mbNo and compares the result with
// mrYes.
int showMessage(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons = mbOK)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, kind, buttons, 0);
}

// Re-enables a command however its handler ends.
class TDisabledWhileRunning
{
public:
    // A null command is accepted, and then nothing is switched.
    explicit TDisabledWhileRunning(QAction *command) : m_command(command)
    {
        if (m_command)
            m_command->setEnabled(false);
    }
    // The command is enabled whatever its state was before, so use this only for a command that
    // was enabled at the start.
    ~TDisabledWhileRunning()
    {
        if (m_command)
            m_command->setEnabled(true);
    }
    // A copy would enable the command as soon as the first of the two objects ended, while the
    // handler was still running.
    TDisabledWhileRunning(const TDisabledWhileRunning &) = delete;
    TDisabledWhileRunning &operator=(const TDisabledWhileRunning &) = delete;

private:
    // Not owned; the action must outlive this object.
    QAction *m_command;
};

} // namespace

bool TMainFormDatabase::databaseTypeAgrees(const QString &label, const QString &dbType)
{
    // Names must match apart from case. Only the label Microsoft SQL Server also accepts a name
    // that is part of the other: with it a project type of "SQL Server" agrees, while "MySQL" does
    // not.
    if (label.compare(dbType, Qt::CaseInsensitive) == 0)
        return true;
    return label == QLatin1String("Microsoft SQL Server") &&
           (label.contains(dbType, Qt::CaseInsensitive) ||
            dbType.contains(label, Qt::CaseInsensitive));
}

void TMainFormDatabase::connectDatabaseCommands()
{
    TMainForm &form = mainForm();
    // The action is created when the form has none, so that bind finds something to connect.
    // Calling this method twice would connect each handler twice and run it twice per click.
    if (!form.action(QStringLiteral("dxBarBtnSyncTable")))
        form.addAction(QStringLiteral("dxBarBtnSyncTable"), TMainForm::tr("S&ynchronize Table"));
    // The handler is captured by value because the parameter refers to a temporary that is gone
    // when bind returns. With the form as context, Qt drops the connection when the form is
    // destroyed.
    const auto bind = [&form](const char *name, const std::function<void()> &handler) {
        TMainForm::connect(form.action(QString::fromLatin1(name)), &QAction::triggered, &form,
                           [&form, handler] { form.guard(handler); });
    };
    bind("dxBarBtnSync", [this] { dxBarBtnSyncClick(); });
    bind("dxBarBtnAutoSync", [this] { dxBarBtnAutoSyncClick(); });
    // The action is passed as Sender, by which the handler tells this command from other callers.
    bind("dxBarBtnSyncTable", [this, &form] {
        dxBarBtnSyncTableClick(form.action(QStringLiteral("dxBarBtnSyncTable")));
    });
    buildFileUploadTab();
    // Every state other than active, such as hidden or suspended, counts as leaving the
    // application.
    TMainForm::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &form,
                       [this, &form](Qt::ApplicationState state) {
                           form.guard([this, state] {
                               if (state == Qt::ApplicationActive)
                                   ApplicationEvents1Activate();
                               else
                                   ApplicationEvents1Deactivate();
                           });
                       });
}

// ---- Synchronize

void TMainFormDatabase::dxBarBtnSyncClick()
{
    TMainForm &form = mainForm();
    if (form.m_projectName.isEmpty() || form.m_root->DatabaseCount() == 0)
        return;
    const TDisabledWhileRunning disabled(form.action(QStringLiteral("dxBarBtnSync")));
    // Lets the disabled command be painted before the long work. User input stays queued, so a
    // second click cannot enter the handler here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const KTVProjectPtr project = form.m_root->Project();
    // The type is checked before the page's connection is stored, so a refused change leaves the
    // project's connection as it was.
    if (!databaseTypeAgrees(selectedLabel(), project->Database()->DbType())) {
        showMessage(TMainForm::tr("Changing database type of a project is not allowed. "
                                  "Synchronization cancelled."),
                    mtError);
        return;
    }
    if (!CheckConnectionInfo(true))
        return;
    form.m_databaseName = GetCurrentDbName();
    // Stored before the comparison, so that values just typed on the page are already in the
    // project when it runs.
    StoreConnectionInfo(GetConnectionInfo());
    int result = 0;
    {
        TWaitCursor cursor;
        result = form.m_root->CompareDatabase();
    }
    // Taken before SynchronizeDB can run, so this text belongs to the comparison; the result of
    // synchronising is read again from the project below.
    const QString error = project->LastError().trimmed();
    // A positive result means altered. Zero means unaltered or failed, and the error text decides
    // which. At -1 an error text is shown with the offer of the report; other negative results
    // show nothing.
    if (result > 0) {
        if (showMessage(TMainForm::tr("The database has been altered. Do you want to synchronize "
                                      "this project with it?"),
                        mtConfirmation, mbYes | mbNo) == mrYes) {
            const bool synchronized = SynchronizeDB(true);
            const KTVProjectPtr after = form.m_root->Project();
            if (synchronized && !after->SyncReportFile().isEmpty())
                askToViewSyncReport(kSynchronized, mtInformation);
            else if (synchronized)
                showMessage(kSynchronized, mtInformation);
            else if (!after->LastError().trimmed().isEmpty())
                askToViewSyncReport(after->LastError().trimmed(), mtError);
        }
    } else if (result == 0) {
        if (!error.isEmpty())
            showMessage(error, mtError);
        else
            showMessage(TMainForm::tr("The database has not been altered."), mtInformation);
    } else if (result == -1 && !error.isEmpty()) {
        askToViewSyncReport(error, mtError);
    }
    // Reached after every comparison, whatever its result or the answer given; the early returns
    // above leave the selection alone.
    if (QTreeWidgetItem *root = form.tvTables->topLevelItem(0))
        form.tvTables->setCurrentItem(root);
}

void TMainFormDatabase::askToViewSyncReport(const QString &text, TMsgDlgType kind)
{
    const QString question =
        text + kCrLf + kCrLf + TMainForm::tr("Do you want to view the report of synchronization?");
    if (showMessage(question, kind, mbYes | mbNo) == mrYes)
        openSyncReport();
}

void TMainFormDatabase::openSyncReport()
{
    const QString report = mainForm().m_root->Project()->SyncReportFile();
    if (report.isEmpty())
        return;
    // When the system cannot open the file, its path is shown so that the user can find it by
    // hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(report)))
        showMessage(TMainForm::tr("The report of synchronization could not be opened. It is "
                                  "the file %1.")
                        .arg(report),
                    mtInformation);
}

bool TMainFormDatabase::SynchronizeDB(bool CheckLinkDb)
{
    TMainForm &form = mainForm();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    {
        TWaitCursor cursor;
        form.m_root->SynchronizeDatabase(CheckLinkDb);
    }
    const KTVProjectPtr project = form.m_root->Project();
    const QString error = project->LastError();
    // The view is reloaded after success, and also after an error if the root's check text differs
    // from the one of the project's database. The return value depends on the error alone.
    if (error.isEmpty() || (project->Database() &&
                            form.m_root->SyncCheckText() != project->Database()->SyncCheckText()))
        form.BrowseData();
    return error.isEmpty();
}

void TMainFormDatabase::dxBarBtnSyncTableClick(QObject *Sender)
{
    TMainForm &form = mainForm();
    QTreeWidgetItem *node = form.tvTables->currentItem();
    if (!node)
        return;
    // Counts the steps up to the top: database 0, category 1, object 2, field 3. A field under
    // Orders gives 3, so node moves up to Orders and the name is taken from there.
    int depth = 0;
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++depth;
    if (depth == 3)
        node = node->parent(); // a field node stands for its object
    else if (depth != 2)
        return; // the database or a category names no object
    const QString name = node->text(0);
    // Any other sender synchronises at once, without a comparison or a closing message.
    if (Sender != form.action(QStringLiteral("dxBarBtnSyncTable"))) {
        SynchronizeObject(node, name);
        return;
    }
    // A result below 1 covers both no change and failure. For a linked table its own error text is
    // shown, if there is one, instead of the message that nothing was altered.
    if (form.m_root->CompareTable(name) < 1) {
        const KTVDatabasePtr database = form.m_root->Project()->Database();
        // The category is recognised by its caption in the tree, so translating or renaming that
        // node would bypass the linked table's error text.
        if (node->parent() && node->parent()->text(0) == QLatin1String("Linked Tables") &&
            database) {
            const KTVTablePtr table = database->TableByName(name);
            if (table && !table->ErrorText().isEmpty()) {
                showMessage(table->ErrorText(), mtError);
                return;
            }
        }
        showMessage(TMainForm::tr("The table '%1' has not been altered.").arg(name), mtInformation);
        return;
    }
    SynchronizeObject(node, name);
    showMessage(
        TMainForm::tr("The table '%1' has been successfully synchronized with the database.")
            .arg(name),
        mtInformation);
}

void TMainFormDatabase::SynchronizeObject(QTreeWidgetItem *node, const QString &name)
{
    TMainForm &form = mainForm();
    // The form's current table, not the node, decides how to read. With no current table the
    // ordinary path is taken.
    const KTVTablePtr current = form.GetCurrentTable();
    // A linked table is read from its own linked database.
    if (current && current->TblType() == QLatin1String("LINKTABLE"))
        form.m_root->SynchronizeLinkTable(name);
    else
        form.m_root->SynchronizeTable(name);
    // Set before the change handler runs. The handler is called directly, so it runs even if this
    // node is already the current one.
    form.objectTree()->treeTag = 2;
    form.TreeView1Change(node);
}

void TMainFormDatabase::dxBarBtnAutoSyncClick()
{
    TMainForm &form = mainForm();
    QAction *command = form.action(QStringLiteral("dxBarBtnAutoSync"));
    if (!command || !form.m_root->ProjectOpen())
        return;
    // Qt switches a checkable action before it sends triggered, so isChecked already gives the new
    // state.
    form.m_root->Project()->SetAutoSync(command->isChecked());
}

// ---- the upload folder and the activation timer

void TMainFormDatabase::buildFileUploadTab()
{
    TMainForm &form = mainForm();
    // edUploadPath also marks the tab as built, so a repeated call adds no second one. If the page
    // does not exist yet, nothing is marked and a later call can still build it.
    if (edUploadPath || !form.TabASPGeneralOptions)
        return;
    QWidget *page = form.TabASPGeneralOptions;
    // An existing tab widget of this name is reused; a new one is placed according to the kind of
    // layout the page has, and a page without a layout gets a vertical one.
    auto *tabs = page->findChild<QTabWidget *>(QStringLiteral("pcGeneralOptions"));
    if (!tabs) {
        tabs = new QTabWidget(page);
        tabs->setObjectName(QStringLiteral("pcGeneralOptions"));
        if (auto *form = qobject_cast<QFormLayout *>(page->layout()))
            form->addRow(tabs);
        else if (auto *box = qobject_cast<QBoxLayout *>(page->layout()))
            box->addWidget(tabs);
        else if (!page->layout())
            (new QVBoxLayout(page))->addWidget(tabs);
    }
    auto *tab = new QWidget(tabs);
    tab->setObjectName(QStringLiteral("TabFileUpload"));
    auto *layout = new QFormLayout(tab);
    edUploadPath = new QLineEdit(tab);
    edUploadPath->setObjectName(QStringLiteral("edUploadPath"));
    layout->addRow(TMainForm::tr("Upload folder"), edUploadPath);
    tabs->addTab(tab, TMainForm::tr("File Upload"));
    // textEdited comes only from typing, not from setText, so writing the stored folder back below
    // does not start another change.
    TMainForm::connect(edUploadPath, &QLineEdit::textEdited, &form,
                       [this, &form] { form.guard([this] { edUploadPathChange(); }); });
    // The cleaned path is shown only when editing ends. Replacing the text at each key would move
    // the cursor while the user types.
    TMainForm::connect(edUploadPath, &QLineEdit::editingFinished, &form, [this, &form] {
        if (form.m_root && form.m_root->ProjectOpen())
            edUploadPath->setText(form.m_root->Project()->UploadFolder());
    });
}

void TMainFormDatabase::edUploadPathChange()
{
    TMainForm &form = mainForm();
    if (!form.m_root || !form.m_root->ProjectOpen())
        return;
    // Each edit stores a trimmed and cleaned copy, while the box keeps the text as typed.
    form.m_root->Project()->SetUploadFolder(
        TMainForm::CleanPath(edUploadPath->text().trimmed(), QStringLiteral("/")));
}

void TMainFormDatabase::ApplicationEvents1Activate()
{
    QTimer *timer = mainForm().timer(QStringLiteral("Timer4"));
    if (!timer)
        return;
    // Stopped and started again: the deferred call comes half a second after the last return.
    timer->stop();
    timer->start();
}

void TMainFormDatabase::ApplicationEvents1Deactivate()
{
    // Leaving again before the timer fires cancels the pending call, so it does not run while the
    // application is in the background.
    if (QTimer *timer = mainForm().timer(QStringLiteral("Timer4")); timer && timer->isActive())
        timer->stop();
}
