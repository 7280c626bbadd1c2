// TMainForm's share for the connection script and the HTTP tunnel test, and the server lists
// of the Database tab (Database and Schema boxes).
#include "app/MainForm.h"

#include "core/Conversions.h"
#include "ui/DialogService.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "database/ConnectionScript.h"
#include "database/DatabaseError.h"
#include "database/HttpRequest.h"
#include "database/HttpTunnel.h"
#include "database/ServerLists.h"
#include "database/ServerScripts.h"
#include "database/dmUniDac.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Fills the Database and Schema boxes from the server, writes the connection scripts with their
// access key, and answers how the project reaches its database. Each drop-down handler checks the
// connection boxes first, keeps the typed text, empties its list and then takes one of two ways.
// With a ticked URL box whose address is no tunnel, GetXMLSchema sends the box values to the
// script and appends the names itself; otherwise the handler asks the server and adds the names.
// Script and list requests read the boxes on the page, while IsUrlConnect and GetHttpUrl read the
// database stored in the project.
int showMessage(const QString &text, TMsgDlgType kind, bool html = false)
{
    TqvMessageBoxDlg box;
    box.HTMLViewer = html;
    return box.MessageDlg(text, kind, mbOK, 0);
}

// A missing combo box reads as empty text. The line edits in scriptValues and listBoxes have no
// such check and must exist before either is called.
QString textOf(const QComboBox *box)
{
    return box ? box->currentText() : QString();
}

} // namespace

Database::TScriptValues TMainFormDatabase::scriptValues()
{
    Database::TScriptValues v;
    v.url = textOf(edConnectUrl).trimmed();
    v.label = selectedLabel();
    v.server = textOf(cbDbServer);
    v.user = edUID->text();
    v.password = edPWD->text();
    v.database = textOf(cbDbName);
    v.schema = textOf(cbSchema);
    v.port = edDbPort->text();
    return v;
}

// Action selects the script request and, after a result that has not failed, the box to fill: 3
// adds to cbDbName, 7 to cbSchema, and other values only return the result.
Database::TScriptResult TMainFormDatabase::GetXMLSchema(int Action, const QString &Param,
                                                        bool Silent)
{
    const Database::TScriptValues values = scriptValues();
    Database::TScriptResult result;
    {
        // The inner block ends the wait cursor before a message box can open.
        TWaitCursor cursor;
        result = Database::runScript(Action, Param, values, LeadingInteger(mainForm().AppVersion()),
                                     Silent);
    }
    // A version mismatch ends the call here, so no list is filled and the address is not
    // remembered.
    if (result.versionMismatch) {
        mainForm().ShowAgainMessage(46, mtError, Database::scriptIncompatibleText());
        return result;
    }
    // A message does not by itself mean failure: it is shown, and only the Failed outcome stops
    // the names from being added.
    if (!result.message.isEmpty())
        showMessage(result.message, mtError, result.html);
    if (result.outcome == Database::TScriptOutcome::Failed)
        return result;
    // Names are appended to what the list holds, so the caller has to clear it first, as both
    // drop-down handlers do.
    if (QComboBox *list = Action == 3 ? cbDbName : Action == 7 ? cbSchema : nullptr) {
        const QString text = list->currentText();
        list->addItems(result.names);
        list->setEditText(text);
    }
    // An address is remembered only once the script has answered, and not for actions 4 to 6:
    // action 3 or 7 records it, action 5 does not.
    if (result.answered && (Action < 4 || Action > 6))
        addRecentEntry(QStringLiteral("URLMRUList"), 4, values.url);
    return result;
}

void TMainFormDatabase::btnServerScriptsClick()
{
    if (!mainForm().m_root->ProjectOpen()) {
        showMessage(TMainForm::tr("Open or create a project first: the scripts' access key is kept "
                                  "with the project."),
                    mtWarning);
        return;
    }
    const QString folder = DialogService::existingFolder(
        &mainForm(), TMainForm::tr("Folder for the connection scripts"), QString());
    // An empty folder name means that the choice was cancelled, and nothing is written.
    if (!folder.isEmpty())
        WriteServerScripts(folder);
}

bool TMainFormDatabase::WriteServerScripts(const QString &folder)
{
    const KTVPtr root = mainForm().m_root;
    const QString keyName = QLatin1String(Database::kScriptKeySecret);
    QString key = root->Setting(keyName).toString();
    // An existing key is reused, so scripts written again keep the key that earlier copies have. A
    // new one is made only while the project's setting is empty.
    const bool newKey = key.isEmpty();
    if (newKey)
        key = Database::newScriptKey();
    // A blank server box gives an empty list, not a list holding one empty name.
    const QString server = textOf(cbDbServer).trimmed();
    try {
        Database::writeServerScripts(mainForm().BaseFolder() + QStringLiteral("server"), folder,
                                     key, server.isEmpty() ? QStringList() : QStringList{server});
    } catch (const TDatabaseError &failure) {
        showMessage(failure.message(), mtError);
        return false;
    }
    const QString written =
        TMainForm::tr("The connection scripts and their settings file varnisto-config.php are in "
                      "%1. Copy them into one folder of the web server and serve it over HTTPS.")
            .arg(QDir::toNativeSeparators(folder));
    if (!newKey) {
        showMessage(written + TMainForm::tr("\r\n\r\nThe settings hold the project's access key."),
                    mtInformation);
        return true;
    }
    // The new key enters the project only after the files are written. A failed write has returned
    // above, so the project never holds a key that no written script knows.
    root->SetSetting(keyName, key);
    showMessage(written +
                    TMainForm::tr("\r\n\r\nThe project has a new access key, which every request "
                                  "to the scripts carries. It is shown only now:\r\n\r\n%1"
                                  "\r\n\r\nIt is kept with the project's passwords: save the "
                                  "project to keep it.")
                        .arg(key),
                mtInformation);
    return true;
}

QString TMainFormDatabase::HTTPGet(const QString &AURL)
{
    Database::THttpRequest request;
    request.url = AURL;
    return QString::fromUtf8(Database::httpRequest(request).body).trimmed();
}

bool TMainFormDatabase::IsHttpTunnel(const QString &AUrl)
{
    // An empty argument stands for the address now in the URL box; listsThroughScript relies on
    // this.
    const QString url = AUrl.isEmpty() ? textOf(edConnectUrl) : AUrl;
    return Database::isHttpTunnel(url.trimmed());
}

bool TMainFormDatabase::IsUrlConnect()
{
    // The count is checked first, so the project is asked for its database only when there is one.
    // A tunnel address does not count as a URL connection here, whereas GetHttpUrl returns it too.
    const KTVDatabasePtr database =
        mainForm().m_root->DatabaseCount() > 0 ? mainForm().m_root->Project()->Database() : nullptr;
    return database &&
           database->DbConnectMethod().compare(QLatin1String("URL"), Qt::CaseInsensitive) == 0 &&
           !IsHttpTunnel(database->URL());
}

QString TMainFormDatabase::GetHttpUrl()
{
    const KTVDatabasePtr database =
        mainForm().m_root->DatabaseCount() > 0 ? mainForm().m_root->Project()->Database() : nullptr;
    if (!database ||
        database->DbConnectMethod().compare(QLatin1String("URL"), Qt::CaseInsensitive) != 0)
        return {};
    return database->URL().trimmed();
}

Database::TListBoxes TMainFormDatabase::listBoxes()
{
    Database::TListBoxes b;
    b.label = selectedLabel();
    b.server = textOf(cbDbServer);
    b.port = edDbPort->text();
    b.user = edUID->text();
    b.password = edPWD->text();
    b.database = textOf(cbDbName);
    b.tnsName = edOracleServiceName->text();
    // An address left in the box counts only while the box is ticked; otherwise url stays empty.
    if (chkURLConnect->isChecked())
        b.url = textOf(edConnectUrl);
    b.sslCaCert = edSslCaCert->text();
    b.sslCert = edSslCert->text();
    b.sslCipherList = edSslCipherList->text();
    b.sslKey = edSslKey->text();
    b.sslMode = textOf(cbSslMode);
    return b;
}

// The URL box is ticked and its address is no tunnel: the connection script serves the lists.
bool TMainFormDatabase::listsThroughScript()
{
    return chkURLConnect->isChecked() && !IsHttpTunnel(QString());
}

void TMainFormDatabase::cbDbNameDropDown()
{
    if (!CheckConnectionInfo(false))
        return;
    // Clearing the combo box also clears its edit text, so the typed name is saved and put back.
    const QString typed = cbDbName->currentText();
    cbDbName->clear();
    cbDbName->setEditText(typed);
    if (listsThroughScript()) {
        GetXMLSchema(3, QString(), false);
        return;
    }
    QString names;
    {
        TWaitCursor cursor;
        names = mainForm().m_root->GetServerDatabases(Database::serverDatabaseQuery(listBoxes()));
    }
    // Failure is read from the project's LastError, not from the returned text, since an empty
    // text can also mean that there are no names.
    const QString error = mainForm().m_root->Project()->LastError();
    if (!error.isEmpty()) {
        showMessage(error, mtError);
        return;
    }
    // Splitting an empty string would give one empty name, hence the check. The text "a\nb" gives
    // the two entries a and b.
    if (!names.isEmpty())
        cbDbName->addItems(names.split(QLatin1Char('\n')));
    cbDbName->setEditText(typed);
}

void TMainFormDatabase::cbSchemaDropDown()
{
    if (!CheckConnectionInfo(false))
        return;
    const Database::TListBoxes boxes = listBoxes();
    const auto plan = Database::schemaListPlan(boxes);
    if (!plan)
        return; // MySQL, SQLite: the list keeps what it had
    const QString typed = cbSchema->currentText();
    cbSchema->clear();
    cbSchema->setEditText(plan->clearText ? QString() : typed);
    // Only PostgreSQL schemas come through the script. Other types with a plan go on to the direct
    // query below, even when the URL box is ticked.
    if (boxes.label == QLatin1String("PostgreSQL") && listsThroughScript()) {
        GetXMLSchema(7, QString(), false);
        return;
    }
    // The shared module is used when it exists, otherwise one that lives for this call. Because it
    // may be shared, both ways out close it and clear its HttpUrl.
    TdmUniDac local;
    TdmUniDac &module = dmUniDac ? *dmUniDac : local;
    TWaitCursor cursor;
    try {
        module.HttpUrl = plan->tunnelUrl;
        module.Open(plan->args);
        // The query is local to the try block, so it is destroyed before Close runs, on success
        // and on failure alike. The false argument keeps Qt from opening the connection by itself;
        // Open has done that.
        QSqlQuery query(QSqlDatabase::database(module.ConnectionName(), false));
        query.setForwardOnly(true);
        // A failed statement is thrown as TDatabaseError, so that it shares the clean-up and
        // message of a failed Open.
        if (!query.exec(plan->sql))
            throw TDatabaseError(query.lastError().text());
        while (query.next())
            cbSchema->addItem(query.value(0).toString());
    } catch (const TDatabaseError &failure) {
        module.Close();
        module.HttpUrl.clear();
        cbSchema->setEditText(plan->clearText ? QString() : typed);
        showMessage(failure.message(), mtError);
        return;
    }
    module.Close();
    module.HttpUrl.clear();
    // Adding to an empty list would show its first name; the box shows what it showed before.
    cbSchema->setEditText(plan->clearText ? QString() : typed);
}
