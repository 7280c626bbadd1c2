// The main window's Database tab: the connection settings of the project's main database,
// which database is meant, connecting and removing it.
#include "app/MainForm.h"

#include "app/DialogService.h"
#include "app/Icons.h"
#include "app/WaitCursor.h"
#include "app/qvMessageBoxDlg.h"
#include "database/ConnectionChecks.h"
#include "database/HttpTunnel.h"
#include "database/OdbcDrivers.h"
#include "platform/MRUList.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kMySQL = QStringLiteral("MySQL");
const QString kPostgreSQL = QStringLiteral("PostgreSQL");
const QString kSqlServer = QStringLiteral("Microsoft SQL Server");
const QString kOracle = QStringLiteral("Oracle");
const QString kSQLite = QStringLiteral("SQLite");

const QString kHostMRUList = QStringLiteral("HostMRUList");
const QString kDbMRUList = QStringLiteral("DbMRUList");
const QString kServerMRUList = QStringLiteral("ServerMRUList");
const QString kURLMRUList = QStringLiteral("URLMRUList");
constexpr int kShortList = 4;
constexpr int kServerListSize = 10;

const QString kBadPort = QStringLiteral("Port number is not a valid integer");
const QString kNoTunnelYet = QStringLiteral("connecting through an HTTP tunnel is not available yet");

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

TMsgDlgType dialogKind(Database::TCheckKind kind)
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

int showMessage(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons = mbOK)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, kind, buttons, 0);
}

void focusIfPossible(QWidget *control)
{
    if (control && control->isEnabled() && control->isVisibleTo(control->window()))
        control->setFocus();
}

QString comboText(const QComboBox *box)
{
    return box->currentText();
}

void setComboText(QComboBox *box, const QString &text)
{
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

// Replaces a box's list and keeps what the user typed.
void setComboItems(QComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

QComboBox *editableCombo(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLineEdit *lineEdit(const QString &objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    return box;
}

QLabel *rowLabel(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    return label;
}

// The security mode a project keeps once its database (and with it the user table) is gone.
QString securityModeWithoutDatabase(const QString &mode)
{
    if (sameText(mode, QStringLiteral("Both")) || sameText(mode, QStringLiteral("Hard Code")))
        return QStringLiteral("Hard Code");
    return QStringLiteral("None");
}

// The stored connection string keeps no password: that one is kept as DbPWD, which the
// project keeps in the secret store rather than in its file.
QString withoutPassword(const QString &connStr)
{
    QStringList items = connStr.split(QLatin1Char(';'));
    for (QString &item : items)
        if (item.startsWith(QLatin1String("Password="), Qt::CaseInsensitive))
            item = QStringLiteral("Password=");
    return items.join(QLatin1Char(';'));
}

KTVConnectValues connectValues(const TConnectionInfo &info)
{
    KTVConnectValues values;
    values.dbName = info.dbName.toString();
    values.dbType = info.dbType.toString();
    values.dbPath = info.dbPath.toString();
    values.dbPhyPath = info.dbPhyPath.toString();
    values.dbUseServerMappath = info.dbUseServerMappath.toBool();
    values.dbConnStr = info.dbConnStr.toString();
    values.dbSchema = info.dbSchema.toString();
    values.dbHost = info.dbHost.toString();
    values.dbPort = info.dbPort.toString();
    values.dbUID = info.dbUID.toString();
    values.dbPWD = info.dbPWD.toString();
    values.dbSID = info.dbSID.toString();
    values.dbConnectMethod = info.dbConnectMethod.toString();
    values.URL = info.URL.toString();
    values.Encoding = info.Encoding.toString();
    values.dbSslCaCert = info.dbSslCaCert;
    values.dbSslCert = info.dbSslCert;
    values.dbSslCipherList = info.dbSslCipherList;
    values.dbSslKey = info.dbSslKey;
    values.dbSslMode = info.dbSslMode;
    return values;
}

// Safe against an exception: restores the Connect button, the cursor and the progress text.
class TConnectingState
{
public:
    TConnectingState(TMainForm &form)
        : m_form(form)
    {
        m_form.BtnConnect->setEnabled(false);
    }
    ~TConnectingState()
    {
        m_form.BtnConnect->setEnabled(true);
        m_form.SetStatusPanel(4, QString());
    }
    TConnectingState(const TConnectingState &) = delete;
    TConnectingState &operator=(const TConnectingState &) = delete;

private:
    TMainForm &m_form;
    TWaitCursor m_cursor;
};

} // namespace

// ---- building the tab

void TMainForm::buildDatabaseTab()
{
    auto *page = qobject_cast<QVBoxLayout *>(TabDatabase->layout());
    page->removeWidget(cbDbType);
    m_dbForm = new QFormLayout;
    m_dbForm->setObjectName(QStringLiteral("lcMainDatabase"));
    m_dbForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    page->insertLayout(0, m_dbForm);

    cbDbType->setMaxVisibleItems(10);
    auto *typeRow = new QWidget(TabDatabase);
    auto *typeLayout = new QHBoxLayout(typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(cbDbType, 1);
    btnConnectOptions = new QToolButton(typeRow);
    btnConnectOptions->setObjectName(QStringLiteral("btnConnectOptions"));
    btnConnectOptions->setToolTip(tr("Connection options"));
    btnConnectOptions->setIcon(Icons::named(QStringLiteral("connect")));
    btnConnectOptions->setText(QStringLiteral("..."));
    typeLayout->addWidget(btnConnectOptions);
    lciConnectOptions = new QLabel(typeRow);
    lciConnectOptions->setObjectName(QStringLiteral("lciConnectOptions"));
    lciConnectOptions->hide();
    m_dbForm->addRow(rowLabel(QStringLiteral("lciDbType"), tr("Database type"), TabDatabase),
                     typeRow);
    buildSslOptions();

    FileOpenEdit = editableCombo(QStringLiteral("FileOpenEdit"), TabDatabase);
    lciDbFile = rowLabel(QStringLiteral("lciDbFile"), tr("Database file"), TabDatabase);
    m_dbForm->addRow(lciDbFile, fileBox(FileOpenEdit, &TMainForm::FileOpenEditButtonClick));

    lcgDbPath = new QWidget(TabDatabase);
    lcgDbPath->setObjectName(QStringLiteral("lcgDbPath"));
    auto *pathLayout = new QHBoxLayout(lcgDbPath);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    edMappath = lineEdit(QStringLiteral("edMappath"), lcgDbPath);
    pathLayout->addWidget(edMappath, 1);
    pathLayout->addWidget(new QLabel(tr("(relative to application root)"), lcgDbPath));
    m_dbForm->addRow(rowLabel(QStringLiteral("lciDbPath"), tr("Database path"), TabDatabase),
                     lcgDbPath);

    chkURLConnect = new QCheckBox(tr("URL"), TabDatabase);
    chkURLConnect->setObjectName(QStringLiteral("chkURLConnect"));
    lciConnectMethod = rowLabel(QStringLiteral("lciConnectMethod"), tr("Connection method"),
                                TabDatabase);
    m_dbForm->addRow(lciConnectMethod, chkURLConnect);

    lcgPHPURLConnect = new QWidget(TabDatabase);
    lcgPHPURLConnect->setObjectName(QStringLiteral("lcgPHPURLConnect"));
    auto *urlLayout = new QHBoxLayout(lcgPHPURLConnect);
    urlLayout->setContentsMargins(0, 0, 0, 0);
    edConnectUrl = editableCombo(QStringLiteral("edConnectUrl"), lcgPHPURLConnect);
    urlLayout->addWidget(edConnectUrl, 1);
    btnTestURL = new QPushButton(tr("Test"), lcgPHPURLConnect);
    btnTestURL->setObjectName(QStringLiteral("btnTestURL"));
    urlLayout->addWidget(btnTestURL);
    lciPHPDbURL = rowLabel(QStringLiteral("lciPHPDbURL"), tr("URL"), TabDatabase);
    m_dbForm->addRow(lciPHPDbURL, lcgPHPURLConnect);

    cbDbServer = editableCombo(QStringLiteral("cbDbServer"), TabDatabase);
    lciServer = rowLabel(QStringLiteral("lciServer"), tr("Server"), TabDatabase);
    m_dbForm->addRow(lciServer, cbDbServer);
    edDbPort = lineEdit(QStringLiteral("edDbPort"), TabDatabase);
    lciPort = rowLabel(QStringLiteral("lciPort"), tr("Port (if not default)"), TabDatabase);
    m_dbForm->addRow(lciPort, edDbPort);
    edOracleServiceName = lineEdit(QStringLiteral("edOracleServiceName"), TabDatabase);
    lciOracleServiceName = rowLabel(QStringLiteral("lciOracleServiceName"), tr("TNS name"),
                                    TabDatabase);
    m_dbForm->addRow(lciOracleServiceName, edOracleServiceName);
    edUID = lineEdit(QStringLiteral("edUID"), TabDatabase);
    lciUserId = rowLabel(QStringLiteral("lciUserId"), tr("Username"), TabDatabase);
    m_dbForm->addRow(lciUserId, edUID);
    edPWD = lineEdit(QStringLiteral("edPWD"), TabDatabase);
    edPWD->setEchoMode(QLineEdit::Password);
    lciPassword = rowLabel(QStringLiteral("lciPassword"), tr("Password"), TabDatabase);
    m_dbForm->addRow(lciPassword, edPWD);
    cbDbName = editableCombo(QStringLiteral("cbDbName"), TabDatabase);
    lciDbName = rowLabel(QStringLiteral("lciDbName"), tr("Database"), TabDatabase);
    m_dbForm->addRow(lciDbName, cbDbName);
    cbSchema = editableCombo(QStringLiteral("cbSchema"), TabDatabase);
    lciSchema = rowLabel(QStringLiteral("lciSchema"), tr("Schema"), TabDatabase);
    m_dbForm->addRow(lciSchema, cbSchema);

    chkDynamicLoad = new QCheckBox(tr("Load tables dynamically"), TabDatabase);
    chkDynamicLoad->setObjectName(QStringLiteral("chkDynamicLoad"));
    m_dbForm->addRow(QString(), chkDynamicLoad);
    BtnConnect = new QPushButton(Icons::named(QStringLiteral("connect")), tr("Connect"),
                                 TabDatabase);
    BtnConnect->setObjectName(QStringLiteral("BtnConnect"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(BtnConnect);
    buttonRow->addStretch();
    m_dbForm->addRow(QString(), buttonRow);

    connectDatabaseTabHandlers();
    cbDbTypeChange();
}

void TMainForm::buildSslOptions()
{
    lcgConnectOptions = new QGroupBox(tr("Connection options"), TabDatabase);
    lcgConnectOptions->setObjectName(QStringLiteral("lcgConnectOptions"));
    m_sslForm = new QFormLayout(lcgConnectOptions);
    m_sslForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    edSslCaCert = lineEdit(QStringLiteral("edSslCaCert"), lcgConnectOptions);
    edSslCert = lineEdit(QStringLiteral("edSslCert"), lcgConnectOptions);
    edSslCipherList = lineEdit(QStringLiteral("edSslCipherList"), lcgConnectOptions);
    edSslKey = lineEdit(QStringLiteral("edSslKey"), lcgConnectOptions);
    cbSslMode = new QComboBox(lcgConnectOptions);
    cbSslMode->setObjectName(QStringLiteral("cbSslMode"));
    m_sslForm->addRow(rowLabel(QStringLiteral("lciSslCaCert"), tr("CA certificate file"),
                               lcgConnectOptions),
                      fileBox(edSslCaCert, &TMainForm::edSslCaCertPropertiesButtonClick));
    m_sslForm->addRow(rowLabel(QStringLiteral("lciSslCert"), tr("Certificate file"),
                               lcgConnectOptions),
                      fileBox(edSslCert, &TMainForm::edSslCertPropertiesButtonClick));
    m_sslForm->addRow(rowLabel(QStringLiteral("lciSslCipherList"), tr("Ciphers"),
                               lcgConnectOptions),
                      edSslCipherList);
    m_sslForm->addRow(rowLabel(QStringLiteral("lciSslKey"), tr("Key file"), lcgConnectOptions),
                      fileBox(edSslKey, &TMainForm::edSslKeyPropertiesButtonClick));
    m_sslForm->addRow(rowLabel(QStringLiteral("lciSslMode"), tr("Mode"), lcgConnectOptions),
                      cbSslMode);
    m_dbForm->addRow(lcgConnectOptions);
    lcgConnectOptions->hide();
}

// A box with a browse button after it; the pair is one row of the form.
QWidget *TMainForm::fileBox(QWidget *box, void (TMainForm::*onBrowse)())
{
    auto *row = new QWidget(box->parentWidget());
    row->setObjectName(box->objectName() + QStringLiteral("Row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    box->setParent(row);
    layout->addWidget(box, 1);
    auto *browse = new QToolButton(row);
    browse->setObjectName(box->objectName() + QStringLiteral("Browse"));
    browse->setText(QStringLiteral("..."));
    layout->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, [this, onBrowse] { guard([&] { (this->*onBrowse)(); }); });
    return row;
}

void TMainForm::connectDatabaseTabHandlers()
{
    auto on = [this](auto *sender, auto signal, void (TMainForm::*handler)()) {
        connect(sender, signal, this, [this, handler] { guard([&] { (this->*handler)(); }); });
    };
    on(cbDbType, &QComboBox::currentIndexChanged, &TMainForm::cbDbTypeChange);
    on(chkURLConnect, &QCheckBox::toggled, &TMainForm::chkURLConnectChange);
    on(btnConnectOptions, &QToolButton::clicked, &TMainForm::btnConnectOptionsClick);
    on(edMappath, &QLineEdit::textEdited, &TMainForm::edMappathChange);
    on(edConnectUrl, &QComboBox::editTextChanged, &TMainForm::edConnectURLChange);
    on(edDbPort, &QLineEdit::textEdited, &TMainForm::edDbPortChange);
    on(btnTestURL, &QPushButton::clicked, &TMainForm::btnTestURLClick);
    on(BtnConnect, &QPushButton::clicked, &TMainForm::BtnConnectClick);
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
        if (PageControl2->currentWidget() == TabDatabase)
            guard([this] { TabDatabaseShow(); });
    });
}

void TMainForm::setDbRowVisible(QWidget *field, bool visible)
{
    m_dbForm->setRowVisible(field, visible);
}

// ---- the selected label and the connected database

QString TMainForm::selectedLabel() const
{
    return cbDbType->currentIndex() < 0 ? QString() : cbDbType->currentText();
}

void TMainForm::selectLabel(const QString &label)
{
    const int row = cbDbType->findText(label, Qt::MatchExactly);
    if (row == cbDbType->currentIndex())
        cbDbTypeChange();
    else
        cbDbType->setCurrentIndex(row);
}

Database::TConnectedDatabase TMainForm::connectedDatabase()
{
    Database::TConnectedDatabase connected;
    if (!m_root || m_root->DatabaseCount() < 1)
        return connected;
    const KTVDatabasePtr database = m_root->Project()->Database();
    if (!database)
        return connected;
    connected.connected = true;
    connected.dbType = database->DbType();
    connected.provider = database->DbProvider();
    return connected;
}

Database::TConnectionBoxes TMainForm::connectionBoxes()
{
    Database::TConnectionBoxes boxes;
    boxes.label = selectedLabel();
    boxes.server = comboText(cbDbServer);
    boxes.port = edDbPort->text();
    boxes.tnsName = edOracleServiceName->text();
    boxes.username = edUID->text();
    boxes.password = edPWD->text();
    boxes.database = comboText(cbDbName);
    boxes.databaseFile = comboText(FileOpenEdit);
    boxes.schema = comboText(cbSchema);
    boxes.sqlServerProvider = m_sqlServerProvider;
    boxes.mySqlOdbcDriver = m_mySqlOdbcDriver;
    boxes.pgOdbcDriver = m_pgOdbcDriver;
    return boxes;
}

bool TMainForm::IsMySQL()
{
    return Database::isMySQL(selectedLabel(), connectedDatabase());
}

bool TMainForm::IsPostgreSQL()
{
    return Database::isPostgreSQL(selectedLabel(), connectedDatabase());
}

bool TMainForm::IsOracle()
{
    return Database::isOracle(selectedLabel(), connectedDatabase());
}

bool TMainForm::IsMSSQL()
{
    return Database::isMSSQL(selectedLabel(), connectedDatabase());
}

bool TMainForm::IsSQLite()
{
    return Database::isSQLite(connectedDatabase());
}

bool TMainForm::IsPHPMySQLSelected()
{
    return Database::isMySQLSelected(selectedLabel());
}

bool TMainForm::IsPHPPostgreSQLSelected()
{
    return Database::isPostgreSQLSelected(selectedLabel());
}

TdbType TMainForm::GetDbType()
{
    return Database::dbTypeOf(connectedDatabase());
}

void TMainForm::GetSQLQuote(QString &sDlmtS, QString &sDlmtE)
{
    std::tie(sDlmtS, sDlmtE) = Database::sqlQuote(GetDbType());
}

QString TMainForm::GetProviderName(const QString &fallback)
{
    if (IsMySQL())
        return QStringLiteral("MySQL");
    if (IsPostgreSQL())
        return QStringLiteral("PostgreSQL");
    if (IsOracle())
        return QStringLiteral("Oracle");
    if (IsMSSQL())
        return QStringLiteral("SQL Server");
    if (IsSQLite())
        return QStringLiteral("SQLite");
    return fallback;
}

QString TMainForm::GetConnStr(bool dbName)
{
    return Database::connStr(connectionBoxes(), dbName);
}

QString TMainForm::GetConnStrValue(const QString &key)
{
    const KTVDatabasePtr database = m_root ? m_root->Project()->Database() : nullptr;
    return database ? Database::connStrValue(database->DbConnStr(), key) : QString();
}

bool TMainForm::HasExtraConnStrOptions()
{
    const KTVDatabasePtr database = m_root ? m_root->Project()->Database() : nullptr;
    return database && Database::hasExtraConnStrOptions(database->DbConnStr());
}

QString TMainForm::GetCurrentDbName()
{
    return Database::currentDbName(connectionBoxes());
}

bool TMainForm::DetectSqlServerProvider()
{
    if (!BtnConnect)
        buildDatabaseTab();
    const Database::TOdbcDriverList drivers = Database::TOdbcDriverList::system();
    m_sqlServerProvider = Database::detectSqlServerProvider(drivers).provider;
    m_mySqlOdbcDriver = Database::mySqlOdbcDriver(drivers);
    m_pgOdbcDriver = Database::pgOdbcDriver(drivers);
    return !m_sqlServerProvider.isEmpty();
}

// ---- layout and the small handlers

void TMainForm::cbDbTypeChange()
{
    const QString label = selectedLabel();
    const bool sqlite = label == kSQLite;
    const bool oracle = label == kOracle;
    const bool sqlServer = label == kSqlServer;
    const bool serverForm = label == kMySQL || label == kPostgreSQL;
    setDbRowVisible(FileOpenEdit->parentWidget(), sqlite);
    setDbRowVisible(lcgDbPath, sqlite);
    setDbRowVisible(chkURLConnect, serverForm);
    setDbRowVisible(cbDbServer, serverForm || sqlServer);
    setDbRowVisible(edDbPort, serverForm || sqlServer);
    setDbRowVisible(cbDbName, serverForm || sqlServer);
    setDbRowVisible(edOracleServiceName, oracle);
    setDbRowVisible(edUID, serverForm || sqlServer || oracle);
    setDbRowVisible(edPWD, serverForm || sqlServer || oracle);
    setDbRowVisible(cbSchema, label == kPostgreSQL || sqlServer || oracle);

    chkURLConnectChange();
    if (sqlite)
        focusIfPossible(FileOpenEdit);
    else if (serverForm || sqlServer)
        focusIfPossible(cbDbServer);
    else if (oracle)
        focusIfPossible(edOracleServiceName);

    btnConnectOptions->setVisible(serverForm);
    if (!serverForm) {
        lcgConnectOptions->hide();
        return;
    }
    qobject_cast<QLabel *>(m_sslForm->labelForField(edSslCaCert->parentWidget()))
        ->setText(tr("CA certificate file"));
    qobject_cast<QLabel *>(m_sslForm->labelForField(edSslCert->parentWidget()))
        ->setText(tr("Certificate file"));
    qobject_cast<QLabel *>(m_sslForm->labelForField(edSslCipherList))->setText(tr("Ciphers"));
    m_sslForm->setRowVisible(edSslKey->parentWidget(), true);
    if (label == kMySQL) {
        m_sslForm->setRowVisible(cbSslMode, false);
        return;
    }
    qobject_cast<QLabel *>(m_sslForm->labelForField(cbSslMode))->setText(tr("Mode"));
    m_sslForm->setRowVisible(cbSslMode, true);
    cbSslMode->clear();
    cbSslMode->addItems({QStringLiteral("Disable"), QStringLiteral("Allow"),
                         QStringLiteral("Prefer"), QStringLiteral("Require"),
                         QStringLiteral("VerifyCA"), QStringLiteral("VerifyFull")});
    // No row until one is chosen or stored: an unchosen mode is the driver's default, never
    // a silent "Disable".
    cbSslMode->setCurrentIndex(-1);
}

void TMainForm::chkURLConnectChange()
{
    const bool shown = !lciConnectMethod->isHidden() && chkURLConnect->isChecked();
    setDbRowVisible(lcgPHPURLConnect, shown);
}

void TMainForm::btnConnectOptionsClick()
{
    lcgConnectOptions->setVisible(lcgConnectOptions->isHidden());
}

void TMainForm::browseFile(QLineEdit *box, const QString &filter)
{
    const QString folder = QFileInfo(box->text()).absolutePath();
    const QString chosen = DialogService::openFileName(
        this, tr("Open"), QDir(folder).exists() && !box->text().isEmpty() ? folder : QString(),
        filter);
    if (!chosen.isEmpty())
        box->setText(QDir::toNativeSeparators(chosen));
}

void TMainForm::FileOpenEditButtonClick()
{
    const QString filter = selectedLabel() == kSQLite
                               ? QStringLiteral("SQLite database (*.db *.db3 *.sqlite *.sqlite3 "
                                                "*.DB *.DB3 *.SQLITE *.SQLITE3);;All files (*)")
                               : QString();
    browseFile(FileOpenEdit->lineEdit(), filter);
}

void TMainForm::FileOpenEditDropDown()
{
    setComboItems(FileOpenEdit, recentEntries(kDbMRUList, kShortList));
}

void TMainForm::edSslCaCertPropertiesButtonClick()
{
    browseFile(edSslCaCert, QString());
}

void TMainForm::edSslCertPropertiesButtonClick()
{
    browseFile(edSslCert, QString());
}

void TMainForm::edSslKeyPropertiesButtonClick()
{
    browseFile(edSslKey, QString());
}

void TMainForm::edMappathChange()
{
    if (m_root && m_root->DatabaseCount() > 0)
        m_root->Project()->Database()->SetDbPath(edMappath->text());
}

void TMainForm::edConnectURLChange()
{
    if (!m_fillingDatabaseTab && m_root && m_root->DatabaseCount() > 0)
        m_root->Project()->Database()->SetURL(comboText(edConnectUrl));
}

void TMainForm::edConnectURLDropDown()
{
    setComboItems(edConnectUrl, recentEntries(kURLMRUList, kShortList));
}

void TMainForm::cbDbServerDropDown()
{
    QStringList servers = recentEntries(kServerMRUList, kServerListSize);
    if (!servers.contains(QStringLiteral("localhost")))
        servers << QStringLiteral("localhost");
    setComboItems(cbDbServer, servers);
}

void TMainForm::edDbPortChange()
{
    const QString port = edDbPort->text().trimmed();
    if (port.isEmpty() || Database::isWholeNumber(port))
        return;
    showMessage(kBadPort, mtError);
    focusIfPossible(edDbPort);
}

void TMainForm::btnTestURLClick()
{
    if (CheckConnectionInfo(false))
        showMessage(tr("Test URL succeeded."), mtInformation);
}

QStringList TMainForm::recentEntries(const QString &section, int maxCount) const
{
    return TMRUList(TSettingsStore::program(), section, maxCount).items();
}

void TMainForm::addRecentEntry(const QString &section, int maxCount, const QString &entry)
{
    TMRUList list(TSettingsStore::program(), section, maxCount);
    if (!entry.isEmpty() && !list.contains(entry))
        list.add(entry);
}

// ---- reading, storing and showing the settings

TConnectionInfo TMainForm::GetConnectionInfo()
{
    TConnectionInfo info;
    const QString label = selectedLabel();
    info.dbName = GetCurrentDbName();
    info.dbUID = edUID->text();
    info.dbPWD = edPWD->text();
    info.dbUseServerMappath = false;
    auto serverTail = [&](int defaultPort) {
        info.dbHost = comboText(cbDbServer).trimmed();
        const QString port = edDbPort->text().trimmed();
        // A port text that is no number goes on as typed, so that connecting names it
        // instead of silently using the default port.
        if (port.isEmpty())
            info.dbPort = defaultPort;
        else if (Database::isWholeNumber(port))
            info.dbPort = port.toInt();
        else
            info.dbPort = port;
        info.dbConnectMethod = chkURLConnect->isChecked() ? QStringLiteral("URL")
                                                          : QStringLiteral("DIRECT");
        info.URL = comboText(edConnectUrl).trimmed();
    };
    auto sslBoxes = [&] {
        info.dbSslCaCert = edSslCaCert->text();
        info.dbSslCert = edSslCert->text();
        info.dbSslCipherList = edSslCipherList->text();
        info.dbSslKey = edSslKey->text();
    };
    auto commonTail = [&] {
        info.dbPath = edMappath->text();
        info.dbPhyPath = comboText(FileOpenEdit);
        info.dbSchema = comboText(cbSchema);
    };
    if (label == kMySQL) {
        info.dbType = kMySQL;
        serverTail(3306);
        sslBoxes();
    } else if (label == kPostgreSQL) {
        info.dbType = kPostgreSQL;
        serverTail(5432);
        info.dbSchema = comboText(cbSchema);
        sslBoxes();
        info.dbSslMode = cbSslMode->currentText();
    } else if (label.contains(kSqlServer, Qt::CaseInsensitive)) {
        info.dbType = label;
        info.dbHost = comboText(cbDbServer).trimmed();
        info.dbPort = edDbPort->text().trimmed();
        info.dbConnStr = GetConnStr(true);
        commonTail();
    } else if (label == kOracle) {
        info.dbType = kOracle;
        info.dbHost = edOracleServiceName->text().trimmed();
        commonTail();
    } else if (label == kSQLite) {
        info.dbType = QStringLiteral("SQLITE");
        commonTail();
    }
    return info;
}

void TMainForm::StoreConnectionInfo(const TConnectionInfo &info)
{
    const KTVDatabasePtr database = m_root ? m_root->Project()->Database() : nullptr;
    if (!database)
        return;
    database->SetDbName(info.dbName.toString());
    database->SetDbType(info.dbType.toString());
    database->SetDbUID(info.dbUID.toString());
    database->SetDbPWD(info.dbPWD.toString());
    database->SetDbPath(info.dbPath.toString());
    database->SetDbPhyPath(info.dbPhyPath.toString());
    database->SetDbSchema(info.dbSchema.toString());
    database->SetDbConnStr(withoutPassword(info.dbConnStr.toString()));
    const QString type = database->DbType();
    const bool postgres = sameText(type, kPostgreSQL);
    if (sameText(type, kMySQL) || postgres) {
        database->SetDbHost(info.dbHost.toString());
        database->SetDbPort(info.dbPort.toString());
        database->SetDbConnectMethod(info.dbConnectMethod.toString());
        database->SetURL(info.URL.toString());
        database->SetEncoding(info.Encoding.toString());
        database->SetDbSslCaCert(info.dbSslCaCert);
        database->SetDbSslCert(info.dbSslCert);
        database->SetDbSslCipherList(info.dbSslCipherList);
        database->SetDbSslKey(info.dbSslKey);
        if (postgres) {
            database->SetPgSchema(database->DbSchema());
            database->SetDbSslMode(info.dbSslMode);
        }
    } else if (type.contains(kOracle, Qt::CaseInsensitive)) {
        database->SetDbHost(info.dbHost.toString());
    } else if (type.contains(kSqlServer, Qt::CaseInsensitive)) {
        database->SetDbHost(info.dbHost.toString());
        database->SetDbPort(info.dbPort.toString());
    }
}

void TMainForm::showSqlServerFields(const QString &connStr)
{
    const QString dataSource = Database::connStrValue(connStr, QStringLiteral("Data Source"));
    const int comma = dataSource.indexOf(QLatin1Char(','));
    setComboText(cbDbServer, comma < 0 ? dataSource : dataSource.left(comma));
    edDbPort->setText(comma < 0 ? QString() : dataSource.mid(comma + 1));
    edUID->setText(Database::connStrValue(connStr, QStringLiteral("User Id")));
    const QString password = Database::connStrValue(connStr, QStringLiteral("Password"));
    const KTVDatabasePtr database = m_root->Project()->Database();
    edPWD->setText(password.isEmpty() && database ? database->DbPWD() : password);
    setComboText(cbDbName, Database::connStrValue(connStr, QStringLiteral("Initial Catalog")));
}

void TMainForm::showStoredConnection(const KTVDatabasePtr &database)
{
    const QString type = database->DbType();
    const QString connStr = database->DbConnStr();
    auto value = [&](const char *key) {
        return Database::connStrValue(connStr, QString::fromLatin1(key));
    };
    auto showOracleFromConnStr = [&] {
        edOracleServiceName->setText(value("Data Source"));
        edUID->setText(value("User Id"));
        edPWD->setText(value("Password"));
    };
    if (type == QLatin1String("ACCESS")) {
        selectLabel(QStringLiteral("Microsoft Access"));
        edMappath->setText(database->DbPath());
        setComboText(FileOpenEdit, database->DbPhyPath());
        edPWD->setText(database->DbPWD());
    } else if (sameText(type, kSQLite)) {
        selectLabel(kSQLite);
        edMappath->setText(database->DbPath());
        setComboText(FileOpenEdit, database->DbPhyPath());
    } else if (type.contains(kSqlServer, Qt::CaseInsensitive)) {
        selectLabel(kSqlServer);
        showSqlServerFields(connStr);
        if (sameText(type, kSqlServer))
            setComboText(cbSchema, database->DbSchema());
    } else if (sameText(type, kMySQL) || sameText(type, kPostgreSQL)) {
        const bool postgres = sameText(type, kPostgreSQL);
        selectLabel(postgres ? kPostgreSQL : kMySQL);
        if (!connStr.trimmed().isEmpty()) {
            setComboText(cbDbServer, value("Server"));
            edDbPort->setText(value("Port"));
            edUID->setText(value("Uid"));
            edPWD->setText(value("Pwd"));
            setComboText(cbDbName, value("Database"));
        } else {
            chkURLConnect->setChecked(sameText(database->DbConnectMethod(), QStringLiteral("URL")));
            setComboText(edConnectUrl, database->URL());
            setComboText(cbDbServer, database->DbHost());
            edDbPort->setText(database->DbPort());
            edUID->setText(database->DbUID());
            edPWD->setText(database->DbPWD());
            setComboText(cbDbName, database->DbName());
            edSslCaCert->setText(database->DbSslCaCert());
            edSslCert->setText(database->DbSslCert());
            edSslCipherList->setText(database->DbSslCipherList());
            edSslKey->setText(database->DbSslKey());
            cbSslMode->setCurrentIndex(cbSslMode->findText(database->DbSslMode()));
        }
        if (postgres)
            setComboText(cbSchema, database->DbSchema());
    } else if (type == QLatin1String("ODBC")) {
        selectLabel(QStringLiteral("ODBC"));
        edUID->setText(database->DbUID());
        edPWD->setText(database->DbPWD());
    } else if (type == kOracle) {
        selectLabel(kOracle);
        if (!database->DbHost().isEmpty()) {
            edOracleServiceName->setText(database->DbHost());
            edUID->setText(database->DbUID());
            edPWD->setText(database->DbPWD());
        } else {
            showOracleFromConnStr();
        }
        setComboText(cbSchema, database->DbSchema());
    } else if (type == QLatin1String("CONNECTIONSTRING")) {
        const bool plain = !Database::hasExtraConnStrOptions(connStr);
        const QString provider = value("Provider");
        if (plain && (provider.contains(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive)
                      || provider.contains(QLatin1String("SQLNCLI"), Qt::CaseInsensitive))) {
            selectLabel(kSqlServer);
            showSqlServerFields(connStr);
        } else if (plain && !m_mySqlOdbcDriver.isEmpty()
                   && value("Driver").contains(m_mySqlOdbcDriver, Qt::CaseInsensitive)
                   && cbDbType->findText(kMySQL) >= 0) {
            selectLabel(kMySQL);
            setComboText(cbDbServer, value("Server"));
            edDbPort->setText(value("Port"));
            edUID->setText(value("Uid"));
            edPWD->setText(value("Pwd"));
            setComboText(cbDbName, value("Database"));
        } else if (plain && provider.contains(QLatin1String("OraOLEDB"), Qt::CaseInsensitive)
                   && cbDbType->findText(kOracle) >= 0) {
            selectLabel(kOracle);
            showOracleFromConnStr();
            setComboText(cbSchema, database->DbSchema());
        } else {
            selectLabel(QStringLiteral("Connection String"));
        }
    }
}

// A project opened without its stored secret: the user is to type the password.
void TMainForm::focusMissingPassword(const KTVDatabasePtr &database)
{
    if (lciPassword->isHidden() || !edPWD->text().isEmpty() || database->DbUID().isEmpty())
        return;
    focusIfPossible(edPWD);
}

void TMainForm::TabDatabaseShow()
{
    if (!BtnConnect)
        buildDatabaseTab();
    m_fillingDatabaseTab = true;
    try {
        KTVDatabasePtr database;
        if (m_root && m_root->DatabaseCount() > 0)
            database = m_root->Project()->Database();
        if (database)
            showStoredConnection(database);
        if (cbDbType->currentIndex() < 0 && cbDbType->count() > 0)
            cbDbType->setCurrentIndex(0);
        chkURLConnectChange();
        if (m_root && m_root->ProjectOpen())
            chkDynamicLoad->setChecked(m_root->Project()->DynamicLoad());
        FileOpenEditDropDown();
        edConnectURLDropDown();
        cbDbServerDropDown();
        if (database)
            focusMissingPassword(database);
    } catch (...) {
        m_fillingDatabaseTab = false;
        throw;
    }
    m_fillingDatabaseTab = false;
}

// ---- checks, connecting and removing

bool TMainForm::CheckConnectionInfo(bool checkDb)
{
    Database::TConnectionCheckInput input;
    input.label = selectedLabel();
    input.msSql = IsMSSQL();
    input.urlConnect = chkURLConnect->isChecked();
    input.server = comboText(cbDbServer);
    input.port = edDbPort->text();
    input.url = comboText(edConnectUrl);
    input.database = comboText(cbDbName);
    input.databaseFile = comboText(FileOpenEdit);
    input.tnsName = edOracleServiceName->text();
    input.tnsCaption = lciOracleServiceName->text();
    input.schema = comboText(cbSchema);
    input.projectFile = m_projectFile;
    input.checkDb = checkDb;
    input.isHttpTunnel = [](const QString &url) { return Database::isHttpTunnel(url); };
    const Database::TConnectionCheck check = Database::checkConnectionInfo(input);
    if (check.passed)
        return true;
    showMessage(check.message, dialogKind(check.kind));
    auto *control = TabDatabase->findChild<QWidget *>(check.control);
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && check.selectText
                                                           && combo->lineEdit())
        combo->lineEdit()->selectAll();
    focusIfPossible(control);
    return false;
}

bool TMainForm::CheckConnection(bool closeFirst)
{
    if (!closeFirst && m_root->DatabaseCount() > 0)
        return true;
    TConnectingState connecting(*this);
    // The model replaces its main database only once the new one has been read, so the old
    // database is not closed first: a failed connect leaves the project as it was.
    const TConnectionInfo info = GetConnectionInfo();
    const QString type = info.dbType.toString();
    if ((type == kMySQL || type == kPostgreSQL) && chkURLConnect->isChecked()) {
        // The tunnel and the connection script are not built yet; nothing is closed.
        showMessage(kNoTunnelYet, mtError);
        return false;
    }
    m_root->Connect(connectValues(info));
    if (m_root->Project()->LastError().isEmpty()) {
        StoreConnectionInfo(info);
        SetStatusPanel(1, m_databaseName + QStringLiteral("  "), Icons::image(4));
    }
    return true;
}

void TMainForm::RemoveDB(bool closeApp)
{
    if (m_root->DatabaseCount() > 0) {
        {
            TWaitCursor cursor;
            dpDatabase->widget()->setEnabled(false);
            try {
                m_root->CloseDatabase();
            } catch (...) {
                dpDatabase->widget()->setEnabled(true);
                throw;
            }
            dpDatabase->widget()->setEnabled(true);
        }
        if (m_root->DatabaseCount() > 0)
            throw std::runtime_error(tr("The database could not be removed from the project.")
                                         .toStdString());
        if (closeApp)
            return;
        KTVProjectPtr project = m_root->Project();
        project->SetSecurityMode(securityModeWithoutDatabase(project->SecurityMode()));
        m_databaseName.clear();
        ClearTree();
        UpdateStatusBar(true);
        pcMain->setCurrentWidget(tsSettings);
        for (const char *name : {"dxBarBtnViewTag", "dxBarBtnEditTag"})
            if (QAction *tagAction = action(QString::fromLatin1(name)))
                tagAction->setEnabled(false);
    }
    if (BtnGenerate)
        BtnGenerate->setEnabled(m_root->DatabaseCount() > 0);
}

bool TMainForm::confirmReplacingDatabase(const QString &newName)
{
    if (m_databaseName.isEmpty())
        return true;
    const QString question =
        m_databaseName != newName
            ? tr("Are you sure you want to remove the current database '%1' and connect to "
                 "'%2'?\r\n\r\nWARNING: If you continue, all current settings (except project "
                 "level settings) will be lost.")
                  .arg(m_databaseName, newName)
            : tr("Are you sure you want to connect to the database '%1' again?\r\n\r\nWARNING: "
                 "If you continue, all current settings (except project level settings) will be "
                 "lost. If you have altered the database and just want to update the project, "
                 "you should click Tools -> Synchronize.")
                  .arg(m_databaseName);
    return showMessage(question, mtWarning, mbOK | mbCancel) == mrOk;
}

// The common road of both Connect paths after the input checks; false when it stopped.
bool TMainForm::connectAndBrowse(bool sqlPath)
{
    if (m_projectName.isEmpty() && !m_root->ProjectOpen()) {
        m_root->NewProject(QString());
        m_project = m_root->Project();
    }
    const QString newName = GetCurrentDbName();
    if (!confirmReplacingDatabase(newName))
        return false;
    m_root->Project()->SetDynamicLoad(chkDynamicLoad->isChecked());
    const QString oldName = m_databaseName;
    const bool hadDatabase = m_root->DatabaseCount() > 0;
    if (newName.isEmpty())
        return false;
    m_databaseName = newName;
    SetStatusPanel(4, sqlPath ? QStringLiteral("Connecting to '") + m_databaseName
                                    + QStringLiteral("', please wait...  ")
                              : QStringLiteral("Connecting to database, please wait...  "));
    try {
        if (!CheckConnection(true))
            throw std::runtime_error(std::string());
        const QString error = m_root->Project()->LastError();
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    } catch (const std::exception &failure) {
        // The model kept the old database: so do the name, the tree and status panel 1.
        const QString text = QString::fromUtf8(failure.what());
        if (!text.isEmpty())
            showMessage(text, mtError);
        m_databaseName = oldName;
        if (!hadDatabase) {
            m_databaseName.clear();
            UpdateStatusBar(true);
        }
        return false;
    }
    if (hadDatabase) {
        // The old database's view goes only now that the new one is in the model.
        KTVProjectPtr project = m_root->Project();
        project->SetSecurityMode(securityModeWithoutDatabase(project->SecurityMode()));
        ClearTree();
        for (const char *name : {"dxBarBtnViewTag", "dxBarBtnEditTag"})
            if (QAction *tagAction = action(QString::fromLatin1(name)))
                tagAction->setEnabled(false);
    }
    BrowseData();
    if (tvTables->topLevelItemCount() > 0)
        tvTables->setCurrentItem(tvTables->topLevelItem(0));
    if (BtnGenerate)
        BtnGenerate->setEnabled(true);
    if (QAction *autoSync = action(QStringLiteral("dxBarBtnAutoSync")))
        autoSync->setChecked(m_root->Project()->AutoSync());
    return true;
}

void TMainForm::BtnConnectClick()
{
    if (!m_root)
        throw std::runtime_error(tr("The project model is not available.").toStdString());
    if (!CheckConnectionInfo(true))
        return;
    const QString label = selectedLabel();
    if (label == kMySQL || label == kPostgreSQL) {
        btnConnectSqlClick();
        return;
    }
    if (!connectAndBrowse(false))
        return;
    if (label == kSQLite)
        addRecentEntry(kDbMRUList, kShortList, comboText(FileOpenEdit).trimmed());
    else if (label == kSqlServer)
        addRecentEntry(kServerMRUList, kServerListSize, comboText(cbDbServer).trimmed());
}

void TMainForm::btnConnectSqlClick()
{
    if (comboText(cbDbName).trimmed().isEmpty()) {
        showMessage(tr("Please select a database."), mtWarning);
        focusIfPossible(cbDbName);
        return;
    }
    if (connectAndBrowse(true))
        addRecentEntry(kHostMRUList, kShortList, comboText(cbDbName).trimmed());
}
