/*
 * Lets the user pick one of the project's linked databases, lists that database's tables and
 * collects which ones to link and under what names. Choosing an entry in the combo box drives the
 * flow: edDatabaseChange sets Db, listTableNames fetches the names directly or through the
 * connection script, and fillRows turns them into tree rows. Adding, removing and synchronizing
 * change the project, adjust Db and then call RefreshDatabaseList, which selects the entry again
 * by its ID. The m_filling flag is shared by the code that changes widgets itself, so that the
 * change signals are ignored meanwhile. Closing with OK goes through done and FormCloseQuery,
 * which keep the dialog open while a check fails.
 */
#include "database/frmLinkTable.h"
#include "model/KTVProject.h"
#include "model/KTVTables.h"

#include "ui_frmLinkTable.h"

#include "ui/Icons.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "database/DatabaseError.h"
#include "database/DatabaseFile.h"
#include "database/DbTypes.h"
#include "database/HttpTunnel.h"
#include "database/dmUniDac.h"
#include "database/frmDatabase.h"

#include <QPushButton>
#include <QScopeGuard>

namespace {

int showMessage(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons = mbOK)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, kind, buttons, 0);
}

// Compares without regard to case, so a type stored as "mysql" still matches "MySQL".
bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The connection module's provider name for a linked database's type; empty when it has none.
QString providerOf(const QString &dbType)
{
    if (same(dbType, "MySQL"))
        return QStringLiteral("MySQL");
    if (same(dbType, "PostgreSQL"))
        return QStringLiteral("PostgreSQL");
    if (same(dbType, "Microsoft SQL Server"))
        return QStringLiteral("SQL Server");
    if (same(dbType, "Oracle"))
        return QStringLiteral("Oracle");
    if (same(dbType, "SQLite"))
        return QStringLiteral("SQLite");
    // With an empty name listTableNames returns no tables and never tries to connect.
    return {};
}

bool isUrl(const KTVLinkDatabase &database)
{
    return same(database.DbConnectMethod(), "URL");
}

// Data role on column 0 holding the last tick state that was handled. itemChanged does not say
// what changed, so tlTablesMouseUp compares the check box with this value.
constexpr int kTickRole = Qt::UserRole + 1;

} // namespace

TfrmLinkTable::TfrmLinkTable(KTV &root, const QStringList &labels, const QString &mySqlOdbcDriver,
                             QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmLinkTable>())
    , m_root(root)
    , m_labels(labels)
    , m_mySqlOdbcDriver(mySqlOdbcDriver)
{
    ui->setupUi(this);
    // Adding and synchronizing both open the connection dialog through this callable, so replacing
    // it replaces the modal run for both.
    runDatabaseDialog = [](TfrmDatabase &dialog) { return dialog.exec(); };
    ui->tlTables->header()->setStretchLastSection(true);
    ui->tlTables->setColumnWidth(0, 320);
    ui->btnRemoveDb->setEnabled(false);
    ui->btnSyncDb->setEnabled(false);
    // Qt makes the first item added to an empty combo box current and emits this signal. Without
    // the m_filling test, rebuilding the list would already connect to the first database.
    connect(ui->edDatabase, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            edDatabaseChange();
    });
    connect(ui->btnAddDb, &QToolButton::clicked, this, [this] { btnAddDbClick(); });
    connect(ui->btnRemoveDb, &QToolButton::clicked, this, [this] { btnRemoveDbClick(); });
    connect(ui->btnSyncDb, &QToolButton::clicked, this, [this] { btnSyncDbClick(); });
    // Fires for any change to a row, including text, icon and data set by code, hence the
    // m_filling test.
    connect(ui->tlTables, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (!m_filling)
            tlTablesMouseUp(item);
    });
    // Only the linked table name is edited.
    connect(ui->tlTables, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int col) {
        // Qt's item flags cover the whole row, so a row editable for its link name is editable in
        // column 0 too. The column test keeps a click on the source table's name from opening an
        // editor here.
        if (col == 1)
            ui->tlTables->editItem(item, 1);
    });
    // QDialog's accept and reject both end in the virtual done, so the closing checks there also
    // apply to these buttons.
    connect(ui->DlgBtns, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->DlgBtns, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmLinkTable::~TfrmLinkTable() = default;

bool TfrmLinkTable::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfrmLinkTable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RefreshDatabaseList();
}

int TfrmLinkTable::selectedDatabase() const
{
    return ui->edDatabase->currentIndex();
}

// Returns every row, ticked or not, in tree order. FormCloseQuery depends on this: the row number
// of a failed check is used directly as a top-level item index.
QList<Database::TLinkRow> TfrmLinkTable::rows() const
{
    QList<Database::TLinkRow> result;
    for (int i = 0; i < ui->tlTables->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ui->tlTables->topLevelItem(i);
        result.append({item->text(0), item->text(1), item->checkState(0) == Qt::Checked});
    }
    return result;
}

// Names of the project's own tables, against which link names are compared. The object list counts
// from 1, and objects that yield no table are skipped; without a database the result is empty.
QStringList TfrmLinkTable::projectNames() const
{
    QStringList names;
    const KTVDatabasePtr database = m_root.Project()->Database();
    for (int i = 1; database && i <= database->ObjectCount(); ++i) {
        if (const KTVTablePtr table = database->ObjectByIndex(i))
            names << table->TblName();
    }
    return names;
}

void TfrmLinkTable::RefreshDatabaseList()
{
    const KTVDatabasesPtr databases = m_root.Project()->LinkDatabases();
    int position = -1;
    {
        m_filling = true;
        const auto restore = qScopeGuard([this] { m_filling = false; });
        ui->edDatabase->clear();
        ui->btnRemoveDb->setEnabled(false);
        ui->btnSyncDb->setEnabled(false);
        for (int i = 1; i <= databases->Count(); ++i) {
            const KTVLinkDatabasePtr database = databases->Item(i);
            ui->edDatabase->addItem(Database::linkEntryText(*database));
            // Matched by ID, not by pointer. The project counts from 1 and the combo box from 0,
            // so the third database gets position 2.
            if (Db && Db->DbID() == database->DbID())
                position = i - 1;
        }
        // Adding the first item has already made index 0 current. Without this reset, selecting
        // position 0 below would be no change, no signal would come, and the tables would not be
        // listed.
        ui->edDatabase->setCurrentIndex(-1);
    }
    // Runs after the block above has cleared m_filling, so the selection reaches edDatabaseChange
    // and the tables are fetched anew; ticks and link names entered before are lost. If Db is not
    // in the list, nothing is selected and both buttons stay disabled.
    if (position >= 0)
        ui->edDatabase->setCurrentIndex(position);
}

// Appends to the tree without clearing it; the caller must have emptied it. The rows start
// unticked and without a link name, which is filled in on the first tick.
void TfrmLinkTable::fillRows(const QStringList &names, const std::pair<QString, QString> &quotes)
{
    m_filling = true;
    const auto restore = qScopeGuard([this] { m_filling = false; });
    for (const QString &name : names) {
        auto *item = new QTreeWidgetItem(ui->tlTables);
        item->setText(0, Database::unquotedLinkName(name, quotes));
        item->setIcon(0, Icons::image(122));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(0, Qt::Unchecked);
        // Must agree with the unticked box set above, or the first tick would be taken for a mere
        // name change.
        item->setData(0, kTickRole, false);
    }
}

void TfrmLinkTable::edDatabaseChange()
{
    const int index = ui->edDatabase->currentIndex();
    ui->btnRemoveDb->setEnabled(index >= 0);
    ui->btnSyncDb->setEnabled(index >= 0);
    if (index < 0)
        return;
    Db = m_root.Project()->LinkDatabases()->Item(index + 1);
    // The rows of the database selected before go first: a listing that fails shows none, so
    // nothing is linked to the wrong database.
    ui->tlTables->clear();
    if (!Db)
        return;
    const auto quotes = Database::linkQuotes(Database::linkKind(Db->DbProvider(), Db->DbType()));
    QStringList names;
    try {
        names = listTableNames(*Db);
    } catch (const std::exception &failure) {
        // directNames passes the message on as UTF-8 through toStdString, so it is decoded as
        // UTF-8 here. The tree is already empty and stays so.
        showMessage(QString::fromUtf8(failure.what()).trimmed(), mtError);
        return;
    }
    fillRows(names, quotes);
}

// Chooses how the names are fetched. An empty list can mean a refused type, an unknown provider, a
// failed script request or simply no tables; errors of a direct connection leave as exceptions for
// edDatabaseChange to show.
QStringList TfrmLinkTable::listTableNames(const KTVLinkDatabase &database)
{
    const QString refused = Database::cannotListMessage(database.DbType());
    if (!refused.isEmpty()) {
        showMessage(refused, mtInformation);
        return {};
    }
    const QString provider = providerOf(database.DbType());
    if (provider.isEmpty())
        return {};
    const bool web = provider == QLatin1String("MySQL") || provider == QLatin1String("PostgreSQL");
    // The script is used only for MySQL or PostgreSQL with the connect method "URL" whose address
    // is not an HTTP tunnel. A tunnel is handled by the connection module itself, so that case
    // goes to directNames, as does an Oracle database.
    if (!isUrl(database) || !web || Database::isHttpTunnel(database.URL().trimmed()))
        return directNames(database);
    // The connection script lists the tables (action 8) through a dialog never shown.
    TfrmDatabase hidden(m_root, m_labels, m_mySqlOdbcDriver, this);
    // SetConnectionInfo takes the project's shared pointer, while only a reference is at hand
    // here, so the database is looked up again by its ID.
    hidden.SetConnectionInfo(m_root.Project()->LinkDatabases()->ItemByID(database.DbID()));
    const Database::TScriptResult result = hidden.GetXMLSchema(8, QString(), false);
    // The request was made with Silent false, so the failure has been shown there and needs no
    // second message.
    if (result.outcome == Database::TScriptOutcome::Failed)
        return {};
    // One name per line; empty lines are dropped, so "a\n\nb\n" gives "a" and "b".
    return result.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TfrmLinkTable::directNames(const KTVLinkDatabase &database)
{
    TWaitCursor cursor;
    const QString provider = providerOf(database.DbType());
    TdmUniDac module;
    // Closes the connection on each way out, including the exception below. Declared after the
    // module, it runs before the module is destroyed.
    const auto close = qScopeGuard([&module] { module.Close(); });
    module.HttpUrl.clear();
    if (isUrl(database) && !database.URL().trimmed().isEmpty())
        module.HttpUrl = database.URL().trimmed();
    const bool sqlite = provider == QLatin1String("SQLite");
    // SQLite has a file instead of a database name, and a relative path is resolved with the help
    // of the project file.
    const QString name = sqlite ? Database::resolveDatabaseFile(database.DbPhyPath(), projectFile)
                                : database.DbName();
    try {
        module.Open(provider, database.DbHost(), database.DbPort(), database.DbUID(),
                    database.DbPWD(), name, database.DbSchema(), database.DbSslCaCert(),
                    database.DbSslCert(), database.DbSslCipherList(), database.DbSslKey(),
                    database.DbSslMode(), QString(), QString(), QString());
        if (provider == QLatin1String("Oracle")) {
            // The schema goes in quoted, so that its text cannot change the statement.
            const QString statement =
                Database::sessionSchemaStatement(database.DbSchema(), dbOracle);
            if (!statement.isEmpty())
                module.ExecSQL(statement);
        }
        // With a schema set, the names come from the metadata, restricted to that schema. With an
        // empty schema the general listing below is used.
        if (provider == QLatin1String("SQL Server") && !database.DbSchema().isEmpty()) {
            module.MetaData.MetaDataKind = QStringLiteral("Tables");
            module.MetaData.Restrictions = {QStringLiteral("TABLE_SCHEMA=") + database.DbSchema()};
            module.MetaData.Open();
            QStringList names;
            for (; !module.MetaData.Eof(); module.MetaData.Next())
                names << module.MetaData.FieldByName(QStringLiteral("TABLE_NAME"));
            return names;
        }
        return module.GetTableNames(false, false);
    } catch (const TDatabaseError &failure) {
        // Turned into a standard exception because edDatabaseChange catches std::exception.
        throw std::runtime_error(failure.message().trimmed().toStdString());
    }
}

// Called for any change to a row, whether tick or text. Only a real change of the tick goes on; on
// the first tick an empty link name is filled with one derived from the table name and the
// project's existing names.
void TfrmLinkTable::tlTablesMouseUp(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    if (ticked == item->data(0, kTickRole).toBool())
        return; // the name changed, not the tick
    // Setting the role and the text below emits itemChanged again; the flag keeps this method from
    // being entered a second time.
    m_filling = true;
    const auto restore = qScopeGuard([this] { m_filling = false; });
    item->setData(0, kTickRole, ticked);
    // A name already typed is kept, and unticking leaves it in place, so ticking again does not
    // replace it.
    if (ticked && item->text(1).trimmed().isEmpty())
        item->setText(1, Database::uniqueLinkName(item->text(0), projectNames()));
}

void TfrmLinkTable::btnAddDbClick()
{
    TfrmDatabase dialog(m_root, m_labels, m_mySqlOdbcDriver, this);
    dialog.projectFile = projectFile;
    if (runDatabaseDialog(dialog) != QDialog::Accepted || !m_root.Project()->LastError().isEmpty())
        return;
    // Set before the refresh, which looks for Db's ID: the new database becomes the selected one
    // and its tables are listed at once.
    Db = dialog.Db;
    RefreshDatabaseList();
}

void TfrmLinkTable::btnRemoveDbClick()
{
    const int index = ui->edDatabase->currentIndex();
    if (index < 0)
        return;
    const KTVLinkDatabasePtr database = m_root.Project()->LinkDatabases()->Item(index + 1);
    if (!database)
        return;
    if (showMessage(tr("Remove '%1' from this project?").arg(database->DbName()), mtConfirmation,
                    mbOK | mbCancel) != mrOk)
        return;
    // Collects the project tables that link to this database. While there are any, removal is
    // refused and their names are passed to the message, so no link table loses its database.
    QStringList linked;
    const KTVDatabasePtr main = m_root.Project()->Database();
    for (int i = 1; main && i <= main->ObjectCount(); ++i) {
        const KTVTablePtr table = main->ObjectByIndex(i);
        if (table && table->TblType() == QLatin1String("LINKTABLE") &&
            table->LinkDbID() == database->DbID())
            linked << table->TblName();
    }
    if (!linked.isEmpty()) {
        showMessage(Database::removalRefusal(linked), mtError);
        return;
    }
    m_root.RemoveLinkDatabase(database->DbID());
    // After the removal nothing is selected, and the list is rebuilt with signals ignored, so
    // edDatabaseChange will not clear these rows.
    ui->tlTables->clear();
    Db.reset();
    RefreshDatabaseList();
}

void TfrmLinkTable::btnSyncDbClick()
{
    const int index = ui->edDatabase->currentIndex();
    if (index < 0)
        return;
    Db = m_root.Project()->LinkDatabases()->Item(index + 1);
    if (!Db)
        return;
    // The dialog would open such a link with its first type, and confirming would rewrite it.
    if (Database::cannotEditHere(*Db, m_labels, m_mySqlOdbcDriver)) {
        showMessage(tr("The connection of a %1 linked database cannot be changed here.")
                        .arg(Database::linkTypeLabel(Db->DbType())),
                    mtInformation);
        return;
    }
    TfrmDatabase dialog(m_root, m_labels, m_mySqlOdbcDriver, this);
    dialog.projectFile = projectFile;
    dialog.setConfirmCaption(tr("Synchronize"));
    dialog.SetConnectionInfo(Db);
    const int result = runDatabaseDialog(dialog);
    Synchronized = true;
    if (result != QDialog::Accepted)
        return;
    const QString error = m_root.Project()->LastError();
    if (!error.isEmpty()) {
        showMessage(error, mtError);
        return;
    }
    RefreshDatabaseList();
}

// Tells whether the dialog may close. Cancelling always may; OK needs linkCloseCheck to pass,
// otherwise the message is shown and the focus goes to the place to correct.
bool TfrmLinkTable::FormCloseQuery(int result)
{
    if (result != QDialog::Accepted)
        return true;
    const auto failure =
        Database::linkCloseCheck(ui->edDatabase->currentIndex() >= 0, rows(), projectNames());
    if (!failure)
        return true;
    showMessage(failure->message, mtError);
    // A negative row means that the failure belongs to no table row, so the focus goes to the
    // database list.
    if (failure->row < 0) {
        ui->edDatabase->setFocus();
        return false;
    }
    QTreeWidgetItem *item = ui->tlTables->topLevelItem(failure->row);
    ui->tlTables->setCurrentItem(item, 1);
    ui->tlTables->setFocus();
    // Opens the editor on the link name of the failing row, so that it can be corrected right
    // away.
    ui->tlTables->editItem(item, 1);
    return false;
}

// Not calling the base method is what keeps the dialog open after a failed check.
void TfrmLinkTable::done(int result)
{
    if (FormCloseQuery(result))
        QDialog::done(result);
}
