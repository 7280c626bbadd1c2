/*
 * Collects the settings of a database connection, checks them and stores them as a linked database
 * of the project. The type label decides which rows are visible and how a request travels: MySQL
 * and PostgreSQL can go through a connection script at a URL, while other requests go through the
 * model or a short-lived connection module. Confirming runs validation, then ConnectLinkDatabase,
 * then accept, and done() has the last word by refusing to close while the project holds an error.
 * Db tells whether confirming updates an existing link or adds a new one.
 */
#include "database/frmDatabase.h"
#include "model/KTVProject.h"

#include "ui_frmDatabase.h"

#include "core/Conversions.h"
#include "ui/DialogService.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "database/ConnectionStrings.h"
#include "database/ConnectionScript.h"
#include "database/DatabaseError.h"
#include "database/HttpTunnel.h"
#include "database/ServerLists.h"
#include "database/dmUniDac.h"
#include "platform/MRUList.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Section names in the settings store. Files and URLs keep kShortList entries, servers
// kServerListSize; reading and writing a list must use the same pair.
const QString kFileList = QStringLiteral("frmDatabase.MRUList3");
const QString kUrlList = QStringLiteral("URLMRUList");
const QString kServerList = QStringLiteral("ServerMRUList");
constexpr int kShortList = 4;
constexpr int kServerListSize = 10;

int showMessage(const QString &text, TMsgDlgType kind, bool html = false)
{
    TqvMessageBoxDlg box;
    box.HTMLViewer = html;
    return box.MessageDlg(text, kind, mbOK, 0);
}

TMsgDlgType boxKind(Database::TCheckKind kind)
{
    switch (kind) {
    case Database::TCheckKind::Warning:
        return mtWarning;
    case Database::TCheckKind::Error:
        return mtError;
    case Database::TCheckKind::Information:
        break;
    }
    return mtInformation;
}

// The leading number is what the connection script is given: "2021.0.3" yields 2021. The literal
// stands in when the application reports no version.
int programVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return LeadingInteger(version.isEmpty() ? QStringLiteral("2021.0.3") : version);
}

void setItems(QComboBox *box, const QStringList &items)
{
    // Clearing an editable box drops its text, and adding to an empty one selects the first item.
    // The typed text is saved and put back, so opening a list never replaces what the user
    // entered.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

} // namespace

TfrmDatabase::TfrmDatabase(KTV &root, const QStringList &labels, const QString &mySqlOdbcDriver,
                           QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmDatabase>())
    , m_root(root)
    , m_mySqlOdbcDriver(mySqlOdbcDriver)
{
    ui->setupUi(this);
    // Held as a replaceable function that both the validation and urlThroughScript consult, so the
    // two agree on what counts as a tunnel. Blanks around the address are ignored.
    isHttpTunnel = [](const QString &url) { return Database::isHttpTunnel(url.trimmed()); };
    setConfirmCaption(tr("Connect"));
    ui->cbDbType->addItems(labels);
    // Set before the change signal is connected, so the rows are first arranged by the explicit
    // call at the end of the constructor.
    ui->cbDbType->setCurrentIndex(labels.isEmpty() ? -1 : 0);
    ui->lcgConnectOptions->setVisible(false);
    // The lists are filled when they are dropped down, so no server is contacted while the dialog
    // is being built.
    ui->FileOpenEdit->onDropDown = [this] { FileOpenEditDropDown(); };
    ui->cbDbServer->onDropDown = [this] { cbDbServerDropDown(); };
    ui->edConnectUrl->onDropDown = [this] { edConnectUrlDropDown(); };
    ui->cbDbName->onDropDown = [this] { cbDbNameDropDown(); };
    ui->cbSchema->onDropDown = [this] { cbSchemaDropDown(); };
    connect(ui->cbDbType, &QComboBox::currentIndexChanged, this, [this] { cbDbTypeChange(); });
    connect(ui->chkURLConnect, &QCheckBox::toggled, this,
            [this] { chkURLConnectPropertiesChange(); });
    connect(ui->btnConnectOptions, &QToolButton::clicked, this,
            [this] { btnConnectOptionsClick(); });
    connect(ui->btnTestURL, &QPushButton::clicked, this, [this] { btnTestURLClick(); });
    connect(ui->btnFileOpenEdit, &QToolButton::clicked, this,
            [this] { FileOpenEditButtonClick(); });
    connect(ui->btnSslCaCert, &QToolButton::clicked, this,
            [this] { edSslCaCertPropertiesButtonClick(); });
    connect(ui->btnSslCert, &QToolButton::clicked, this,
            [this] { edSslCertPropertiesButtonClick(); });
    connect(ui->btnSslKey, &QToolButton::clicked, this,
            [this] { edSslKeyPropertiesButtonClick(); });
    // OK goes to the dialog's own handler instead of directly to accept, because validation and
    // linking come first.
    connect(ui->DlgBtns, &QDialogButtonBox::accepted, this, [this] { DlgBtnsClickOk(); });
    connect(ui->DlgBtns, &QDialogButtonBox::rejected, this, &QDialog::reject);
    cbDbTypeChange();
}

// Defined here, where the generated Ui class is complete, as the unique_ptr needs the full type to
// delete it.
TfrmDatabase::~TfrmDatabase() = default;

void TfrmDatabase::setConfirmCaption(const QString &caption)
{
    ui->DlgBtns->button(QDialogButtonBox::Ok)->setText(caption);
}

QString TfrmDatabase::label() const
{
    // An empty label means that no type is selected; the comparisons in IsMySQL and IsPostgreSQL
    // then fail.
    return ui->cbDbType->currentIndex() < 0 ? QString() : ui->cbDbType->currentText();
}

void TfrmDatabase::selectLabel(const QString &label)
{
    // A label that is not in the list gives index -1 and so clears the selection.
    ui->cbDbType->setCurrentIndex(ui->cbDbType->findText(label, Qt::MatchExactly));
}

bool TfrmDatabase::IsMySQL() const
{
    return label() == QLatin1String("MySQL");
}

bool TfrmDatabase::IsPostgreSQL() const
{
    return label() == QLatin1String("PostgreSQL");
}

Database::TLinkForm TfrmDatabase::form() const
{
    // Texts are copied as typed, without trimming, from hidden rows too. Values of a type chosen
    // earlier can thus still be in the result, and the label tells which of them matter.
    Database::TLinkForm f;
    f.label = label();
    f.urlConnect = ui->chkURLConnect->isChecked();
    f.url = ui->edConnectUrl->currentText();
    f.server = ui->cbDbServer->currentText();
    f.port = ui->edDbPort->text();
    f.tnsName = ui->edOracleServiceName->text();
    f.user = ui->edUID->text();
    f.password = ui->edPWD->text();
    f.database = ui->cbDbName->currentText();
    f.schema = ui->cbSchema->currentText();
    f.databaseFile = ui->FileOpenEdit->currentText();
    f.databasePath = ui->edMappath->text();
    f.dsn = ui->edDSN->text();
    f.connStr = ui->edConnStr->text();
    f.sslCaCert = ui->edSslCaCert->text();
    f.sslCert = ui->edSslCert->text();
    f.sslCipherList = ui->edSslCipherList->text();
    f.sslKey = ui->edSslKey->text();
    f.sslMode = ui->cbSslMode->currentText();
    return f;
}

KTVConnectValues TfrmDatabase::GetConnectionInfo() const
{
    const Database::TLinkForm f = form();
    Database::TConnectionBoxes boxes;
    boxes.label = f.label;
    boxes.server = f.server;
    boxes.port = f.port;
    boxes.tnsName = f.tnsName;
    boxes.username = f.user;
    boxes.password = f.password;
    boxes.database = f.database;
    boxes.databaseFile = f.databaseFile;
    boxes.schema = f.schema;
    boxes.mySqlOdbcDriver = m_mySqlOdbcDriver;
    // The connection string is built from the same form snapshot as the other values, so both
    // describe one state of the dialog.
    return Database::linkConnectValues(f, Database::connStr(boxes, true));
}

QString TfrmDatabase::GetDatabaseDisplayName() const
{
    return Database::linkDisplayName(form());
}

// ---- the rows per type

void TfrmDatabase::arrangeRows()
{
    const QString type = label();
    const bool sqlite = type == QLatin1String("SQLite");
    const bool oracle = type == QLatin1String("Oracle");
    const bool msSql = Database::isMsSqlLabel(type);
    // The two types that can be reached through a URL; the check box, the options button and the
    // URL row depend on this.
    const bool web = IsMySQL() || IsPostgreSQL();
    ui->layoutForm->setRowVisible(ui->layoutFile, sqlite);
    ui->layoutForm->setRowVisible(ui->edMappath, sqlite);
    ui->layoutForm->setRowVisible(ui->cbDbServer, web || msSql);
    ui->layoutForm->setRowVisible(ui->edDbPort, web || msSql);
    ui->layoutForm->setRowVisible(ui->cbDbName, web || msSql);
    ui->layoutForm->setRowVisible(ui->edOracleServiceName, oracle);
    ui->layoutForm->setRowVisible(ui->edUID, !sqlite);
    ui->layoutForm->setRowVisible(ui->edPWD, !sqlite);
    ui->layoutForm->setRowVisible(ui->chkURLConnect, web);
    ui->layoutForm->setRowVisible(ui->cbSchema, IsPostgreSQL() || msSql || oracle);
    // These two rows stay hidden for every type, yet their texts still travel through form() and
    // SetConnectionInfo, so stored values survive an edit.
    ui->layoutForm->setRowVisible(ui->edDSN, false);
    ui->layoutForm->setRowVisible(ui->edConnStr, false);
    ui->btnConnectOptions->setVisible(web);
    // Leaving the web types closes the options panel. Coming back shows only its button, and the
    // user opens the panel again.
    if (!web)
        ui->lcgConnectOptions->setVisible(false);
    ui->layoutOptions->setRowVisible(ui->cbSslMode, IsPostgreSQL());
    ui->layoutForm->setRowVisible(ui->layoutUrl, web && ui->chkURLConnect->isChecked());
}

void TfrmDatabase::cbDbTypeChange()
{
    if (IsPostgreSQL()) {
        // Refilling the list would lose the selected mode, so it is looked up again by its text. A
        // mode not among the six gives -1, no selection.
        const QString mode = ui->cbSslMode->currentText();
        ui->cbSslMode->clear();
        ui->cbSslMode->addItems({QStringLiteral("Disable"), QStringLiteral("Allow"),
                                 QStringLiteral("Prefer"), QStringLiteral("Require"),
                                 QStringLiteral("VerifyCA"), QStringLiteral("VerifyFull")});
        ui->cbSslMode->setCurrentIndex(ui->cbSslMode->findText(mode));
    }
    arrangeRows();
    // The focus moves only in the active window, so the call from the constructor and filling a
    // dialog that is not yet shown leave it alone.
    if (!isActiveWindow())
        return;
    const QString type = label();
    if (type == QLatin1String("SQLite"))
        ui->FileOpenEdit->setFocus();
    else if (type == QLatin1String("Oracle"))
        ui->edOracleServiceName->setFocus();
    else
        ui->cbDbServer->setFocus();
}

void TfrmDatabase::chkURLConnectPropertiesChange()
{
    arrangeRows();
}

void TfrmDatabase::btnConnectOptionsClick()
{
    ui->lcgConnectOptions->setVisible(!ui->lcgConnectOptions->isVisible());
}

// ---- filling from a linked database

void TfrmDatabase::SetConnectionInfo(const KTVLinkDatabasePtr &ADb)
{
    if (!ADb)
        return;
    // From here on confirming updates this link instead of adding one.
    Db = ADb;
    const Database::TLinkForm f = Database::linkFormFromStored(
                                      *ADb,
                                      [this] {
                                          // The labels come from the combo box, so the stored link
                                          // is matched against the types this dialog offers.
                                          QStringList labels;
                                          for (int i = 0; i < ui->cbDbType->count(); ++i)
                                              labels << ui->cbDbType->itemText(i);
                                          return labels;
                                      }(),
                                      m_mySqlOdbcDriver)
                                      .form;
    selectLabel(f.label);
    // Selecting the label fires the change handler only if the index changes, so it is called here
    // in any case. It must run before the SSL mode is set below, because for PostgreSQL it fills
    // the list that findText searches.
    cbDbTypeChange();
    ui->chkURLConnect->setChecked(f.urlConnect);
    ui->edConnectUrl->setEditText(f.url);
    ui->cbDbServer->setEditText(f.server);
    ui->edDbPort->setText(f.port);
    ui->edOracleServiceName->setText(f.tnsName);
    ui->edUID->setText(f.user);
    ui->edPWD->setText(f.password);
    ui->cbDbName->setEditText(f.database);
    ui->cbSchema->setEditText(f.schema);
    ui->FileOpenEdit->setEditText(f.databaseFile);
    ui->edMappath->setText(f.databasePath);
    ui->edDSN->setText(f.dsn);
    ui->edConnStr->setText(f.connStr);
    ui->edSslCaCert->setText(f.sslCaCert);
    ui->edSslCert->setText(f.sslCert);
    ui->edSslCipherList->setText(f.sslCipherList);
    ui->edSslKey->setText(f.sslKey);
    ui->cbSslMode->setCurrentIndex(ui->cbSslMode->findText(f.sslMode));
    // Repeated because the URL row depends on the check box, which was set after the first
    // arrangement.
    arrangeRows();
}

// ---- checks and the connection script

bool TfrmDatabase::ValidateConnectionInput(bool CheckDb)
{
    const Database::TConnectionCheck check =
        Database::checkLinkForm(form(), CheckDb, isHttpTunnel, projectFile);
    if (check.passed)
        return true;
    showMessage(check.message, boxKind(check.kind));
    // The check names the control to correct by its Qt object name. Renaming a widget in the form
    // breaks this lookup silently: the message still appears, but the focus stays where it was.
    if (auto *control = findChild<QWidget *>(check.control)) {
        control->setFocus();
        if (auto *combo = qobject_cast<QComboBox *>(control);
            combo && check.selectText && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
    return false;
}

bool TfrmDatabase::urlThroughScript() const
{
    // True only for a web type with the URL box ticked and an address that is not a tunnel. A
    // tunnel address is left to the direct connection, which sends its traffic through it.
    return (IsMySQL() || IsPostgreSQL()) && ui->chkURLConnect->isChecked() &&
           !(isHttpTunnel && isHttpTunnel(ui->edConnectUrl->currentText()));
}

Database::TScriptResult TfrmDatabase::GetXMLSchema(int Action, const QString &Param, bool Silent)
{
    Database::TScriptValues values;
    values.url = ui->edConnectUrl->currentText().trimmed();
    values.label = label();
    values.server = ui->cbDbServer->currentText();
    values.user = ui->edUID->text();
    values.password = ui->edPWD->text();
    values.database = ui->cbDbName->currentText();
    values.schema = ui->cbSchema->currentText();
    values.port = ui->edDbPort->text();
    Database::TScriptResult result;
    {
        // The inner block ends the wait cursor before a message box can open.
        TWaitCursor cursor;
        result = Database::runScript(Action, Param, values, programVersion(), Silent);
    }
    // A version mismatch is reported alone and returns early, so no list is filled and the URL is
    // not remembered.
    if (result.versionMismatch) {
        showMessage(Database::scriptIncompatibleText(), mtError);
        return result;
    }
    if (!result.message.isEmpty())
        showMessage(result.message, mtError, result.html);
    if (result.outcome == Database::TScriptOutcome::Failed)
        return result;
    // Action 3 returns database names and action 7 schema names; for other actions there is no
    // list to fill.
    if (QComboBox *list = Action == 3 ? ui->cbDbName : Action == 7 ? ui->cbSchema : nullptr)
        setItems(list, result.names);
    // The URL is remembered once the script has answered, except for actions 4 to 6. Action 3
    // stores it, action 5 does not.
    if (result.answered && (Action < 4 || Action > 6))
        remember(kUrlList, kShortList, values.url);
    return result;
}

// ---- confirming

bool TfrmDatabase::ConnectLinkDatabase()
{
    TWaitCursor cursor;
    QPushButton *confirm = ui->DlgBtns->button(QDialogButtonBox::Ok);
    // Prevents a second confirmation while this one runs. The guard enables the button again on
    // every way out, including an exception.
    confirm->setEnabled(false);
    const auto restore = qScopeGuard([confirm] { confirm->setEnabled(true); });
    const KTVConnectValues info = GetConnectionInfo();
    // For a link through the script, a negative number ends the attempt before the project is
    // touched.
    if (urlThroughScript() && GetXMLSchema(1, QString(), false).number < 0) {
        showMessage(tr("Failed to get schema from server."), mtError);
        return false;
    }
    const KTVProjectPtr project = m_root.Project();
    bool done = false;
    if (Db) {
        m_root.UpdateLinkDatabase(Db->DbID(), info);
        done = project->LastError().isEmpty();
        // The link is fetched again by its id, so Db refers to the project's entry after the
        // update.
        if (done)
            Db = project->LinkDatabases()->ItemByID(Db->DbID());
    } else {
        const QString id = m_root.AddLinkDatabase(info);
        // Adding needs both an empty project error and a returned id. Db is set only then, so a
        // later confirmation updates the new link, while one after a failed attempt adds again.
        done = project->LastError().isEmpty() && !id.isEmpty();
        if (done)
            Db = project->LinkDatabases()->ItemByID(id);
    }
    if (!done)
        return false;
    const QString type = label();
    // Only successful links reach the recent lists. Oracle has neither a file nor a server box, so
    // nothing is stored for it.
    if (type == QLatin1String("SQLite"))
        remember(kFileList, kShortList, ui->FileOpenEdit->currentText().trimmed());
    else if (IsMySQL() || IsPostgreSQL() || Database::isMsSqlLabel(type))
        remember(kServerList, kServerListSize, ui->cbDbServer->currentText().trimmed());
    return true;
}

void TfrmDatabase::ConnectAndReport()
{
    try {
        // An empty display name skips the linking, but an error already held by the project is
        // still reported.
        if (!GetDatabaseDisplayName().isEmpty())
            ConnectLinkDatabase();
        const QString error = m_root.Project()->LastError();
        if (error.isEmpty())
            return;
        // A script can answer with an XML page instead of data. Such a reply, starting with
        // "<?xml" and containing a ">", is shown as HTML; other errors appear as plain text.
        const bool xmlReply = error.startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive) &&
                              error.contains(QLatin1Char('>'));
        showMessage(error, mtError, urlThroughScript() && xmlReply);
    } catch (const std::exception &failure) {
        showMessage(QString::fromUtf8(failure.what()), mtError);
    }
}

void TfrmDatabase::DlgBtnsClickOk()
{
    if (!ValidateConnectionInput(true))
        return;
    if (IsMySQL() || IsPostgreSQL()) {
        ConnectAndReport();
        // Closing is requested after the report as well; done() then keeps the dialog open if the
        // project has an error.
        accept();
        return;
    }
    try {
        if (GetDatabaseDisplayName().isEmpty())
            return;
        // For the other types a failed link returns here without accept, so the user can correct
        // the input and try again.
        if (!ConnectLinkDatabase()) {
            const QString error = m_root.Project()->LastError();
            if (!error.isEmpty())
                showMessage(error, mtError);
            return;
        }
        accept();
    } catch (const std::exception &failure) {
        showMessage(QString::fromUtf8(failure.what()), mtError);
    }
}

bool TfrmDatabase::FormCloseQuery(int result) const
{
    // Only OK is held back by a project error; Cancel always closes.
    return result != QDialog::Accepted || m_root.Project()->LastError().isEmpty();
}

// QDialog's accept and reject both end here, so this one override guards each way of closing
// through them.
void TfrmDatabase::done(int result)
{
    if (FormCloseQuery(result))
        QDialog::done(result);
}

void TfrmDatabase::btnTestURLClick()
{
    // The false leaves out the demand for a database name, which a URL test does not need.
    if (ValidateConnectionInput(false))
        showMessage(tr("Test URL succeeded."), mtInformation);
}

// ---- lists and files

void TfrmDatabase::remember(const QString &section, int maxCount, const QString &entry)
{
    TMRUList(TSettingsStore::program(), section, maxCount).append(entry);
}

QStringList TfrmDatabase::recent(const QString &section, int maxCount) const
{
    return TMRUList(TSettingsStore::program(), section, maxCount).items();
}

void TfrmDatabase::cbDbServerDropDown()
{
    QStringList servers = recent(kServerList, kServerListSize);
    // Offered last and only when missing, so the list is never empty, even before the first
    // successful link.
    if (!servers.contains(QStringLiteral("localhost")))
        servers << QStringLiteral("localhost");
    setItems(ui->cbDbServer, servers);
}

void TfrmDatabase::edConnectUrlDropDown()
{
    setItems(ui->edConnectUrl, recent(kUrlList, kShortList));
}

void TfrmDatabase::FileOpenEditDropDown()
{
    setItems(ui->FileOpenEdit, recent(kFileList, kShortList));
}

Database::TListBoxes TfrmDatabase::listBoxes() const
{
    Database::TListBoxes b;
    b.label = label();
    b.server = ui->cbDbServer->currentText();
    b.port = ui->edDbPort->text();
    b.user = ui->edUID->text();
    b.password = ui->edPWD->text();
    b.database = ui->cbDbName->currentText();
    // The TNS name goes to Open as typed.
    b.tnsName = ui->edOracleServiceName->text();
    // The URL stays empty while the box is unticked, even if an address is still in the hidden
    // row.
    if (ui->chkURLConnect->isChecked())
        b.url = ui->edConnectUrl->currentText().trimmed();
    b.sslCaCert = ui->edSslCaCert->text();
    b.sslCert = ui->edSslCert->text();
    b.sslCipherList = ui->edSslCipherList->text();
    b.sslKey = ui->edSslKey->text();
    b.sslMode = ui->cbSslMode->currentText();
    return b;
}

void TfrmDatabase::cbDbNameDropDown()
{
    // No database name is required here, since choosing one is the purpose of this list.
    if (!ValidateConnectionInput(false))
        return;
    if (urlThroughScript()) {
        GetXMLSchema(3, QString(), false);
        return;
    }
    QString names;
    {
        TWaitCursor cursor;
        // The model reports a failure through the project's LastError, not through the returned
        // text, so that is examined before the names are used.
        names = m_root.GetServerDatabases(Database::serverDatabaseQuery(listBoxes()));
    }
    const QString error = m_root.Project()->LastError();
    if (!error.isEmpty()) {
        showMessage(error, mtError);
        return;
    }
    // Names arrive separated by line feeds: "a\nb" gives two items. Empty text is handled apart
    // because split would turn it into one blank item.
    setItems(ui->cbDbName, names.isEmpty() ? QStringList() : names.split(QLatin1Char('\n')));
}

void TfrmDatabase::cbSchemaDropDown()
{
    // The database name comes first, except for Oracle, whose schema is the name.
    if (!ValidateConnectionInput(label() != QLatin1String("Oracle")))
        return;
    const auto plan = Database::schemaListPlan(listBoxes());
    // No plan means there is no schema query for these settings, and the list stays as it is.
    if (!plan)
        return;
    if (IsPostgreSQL() && urlThroughScript()) {
        GetXMLSchema(7, QString(), false);
        return;
    }
    const QString typed = ui->cbSchema->currentText();
    // A module of its own, so the program's shared one and its connection are not disturbed.
    TdmUniDac module;
    TWaitCursor cursor;
    QStringList names;
    try {
        module.HttpUrl = plan->tunnelUrl;
        module.Open(plan->args);
        // The false makes Qt return the connection opened above without trying to open it again.
        // The query lives inside the try block, so it is gone before the module is closed.
        QSqlQuery query(QSqlDatabase::database(module.ConnectionName(), false));
        query.setForwardOnly(true);
        if (!query.exec(plan->sql))
            throw TDatabaseError(query.lastError().text());
        while (query.next())
            names << query.value(0).toString();
    } catch (const TDatabaseError &failure) {
        // Closed before the message box, so the connection is not held while the user reads the
        // text. The list and the typed schema stay unchanged.
        module.Close();
        showMessage(failure.message().trimmed(), mtError);
        return;
    }
    module.Close();
    ui->cbSchema->clear();
    ui->cbSchema->addItems(names);
    // The plan decides whether the typed schema survives the refill; without this line the first
    // name would be selected by itself.
    ui->cbSchema->setEditText(plan->clearText ? QString() : typed);
}

void TfrmDatabase::browse(QWidget *box, const QString &filter)
{
    // Accepts a combo box or a line edit. One of the two casts gives null, and the remaining
    // pointer receives the chosen path.
    auto *combo = qobject_cast<QComboBox *>(box);
    auto *line = qobject_cast<QLineEdit *>(box);
    const QString current = combo ? combo->currentText() : line ? line->text() : QString();
    const QFileInfo info(current);
    // The dialog starts in the folder of the current entry if that folder exists: "/data/app.db"
    // opens "/data". Otherwise the folder is left empty.
    const QString folder =
        !current.isEmpty() && info.absoluteDir().exists() ? info.absolutePath() : QString();
    const QString chosen = DialogService::openFileName(this, tr("Open"), folder, filter);
    // A cancelled dialog returns an empty name, and the box keeps its text.
    if (chosen.isEmpty())
        return;
    if (combo)
        combo->setEditText(chosen);
    else if (line)
        line->setText(chosen);
}

void TfrmDatabase::FileOpenEditButtonClick()
{
    // The patterns are listed in both cases because file name matching can be case-sensitive on
    // some platforms.
    browse(ui->FileOpenEdit,
           label() == QLatin1String("SQLite")
               ? QStringLiteral("SQLite database (*.db *.db3 *.sqlite *.sqlite3 *.DB *.DB3 "
                                "*.SQLITE *.SQLITE3);;All files (*)")
               : QString());
}

void TfrmDatabase::edSslCaCertPropertiesButtonClick()
{
    // The certificate and key boxes pass no filter, as the extensions of such files vary.
    browse(ui->edSslCaCert, QString());
}

void TfrmDatabase::edSslCertPropertiesButtonClick()
{
    browse(ui->edSslCert, QString());
}

void TfrmDatabase::edSslKeyPropertiesButtonClick()
{
    browse(ui->edSslKey, QString());
}
