// The main window's Database tab: the connection settings of the project's main database,
// which database is meant, connecting and removing it.
#include "app/MainForm.h"

#include "ui/DialogService.h"
#include "ui/Icons.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "database/ConnectionChecks.h"
#include "database/DropDownCombo.h"
#include "database/HttpTunnel.h"
#include "database/OdbcDrivers.h"
#include "database/OdbcSourceDialog.h"
#include "database/ServerScripts.h"
#include "platform/EditableCombo.h"
#include "platform/MRUList.h"
#include "platform/SettingsStore.h"
#include "tables/TableGridModel.h"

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
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// The type labels as the type list shows them. They are compared exactly with the selected label,
// and some double as the stored database type, so changing a text here also changes which stored
// projects are recognised.
const QString kMySQL = QStringLiteral("MySQL");
const QString kPostgreSQL = QStringLiteral("PostgreSQL");
const QString kSqlServer = QStringLiteral("Microsoft SQL Server");
const QString kOracle = QStringLiteral("Oracle");
const QString kSQLite = QStringLiteral("SQLite");

// Section names of the recent lists in the program's settings store. A renamed section loses the
// entries users already have under the old name.
const QString kHostMRUList = QStringLiteral("HostMRUList");
const QString kDbMRUList = QStringLiteral("DbMRUList");
const QString kServerMRUList = QStringLiteral("ServerMRUList");
const QString kURLMRUList = QStringLiteral("URLMRUList");
const QString kConnStrMRUList = QStringLiteral("ConnStrMRUList");
const QString kOdbc = QStringLiteral("ODBC");
// Upper limits handed to the recent lists: four entries for files, URLs and databases, ten for
// servers and connection strings.
constexpr int kShortList = 4;
constexpr int kServerListSize = 10;

const QString kBadPort = QStringLiteral("Port number is not a valid integer");

// Compares ignoring case. Stored types need this because their spelling differs from the labels:
// SQLite is stored as "SQLITE" while its label is "SQLite".
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Maps the severity of a failed check onto the icon of the message box. Information leaves the
// switch and takes the final return; there is no default case, so a compiler can point out an enum
// value that was added but not handled.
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

// Shows the program's own message box and returns the pressed button, which
// confirmReplacingDatabase compares with mrOk. Callers that only inform the user ignore the
// result.
int showMessage(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons = mbOK)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, kind, buttons, 0);
}

// Accepts null, so the result of a failed findChild can be passed straight in. isVisibleTo asks
// whether the control would show once its window does, so a row hidden for the current database
// type is refused, while a window not yet on screen does not matter.
void focusIfPossible(QWidget *control)
{
    if (control && control->isEnabled() && control->isVisibleTo(control->window()))
        control->setFocus();
}

QString comboText(const QComboBox *box)
{
    return box->currentText();
}

// An editable box takes any text. A fixed list can only select a row, and a text it does not
// contain gives index -1, which leaves nothing selected.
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
    // The text has to be read before clear, which empties the edit line too. It is written back
    // last because adding items to an empty box can select the first one and put that into the
    // edit line.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

// The box must have a parent, which owns it. The object name matters beyond styling:
// CheckConnectionInfo finds the control to focus by that name.
QComboBox *editableCombo(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    Platform::makeEditable(*box);
    // Pressing Enter must not add the typed text to the list; the lists come from the stored
    // recent entries alone.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Like editableCombo, but with a callback for the moment the list opens, so a list that has to be
// asked from the server is fetched only when the user wants it.
QComboBox *dropDownCombo(const QString &objectName, QWidget *parent,
                         std::function<void()> onDropDown)
{
    auto *box = new TDropDownComboBox(parent);
    box->setObjectName(objectName);
    Platform::makeEditable(*box);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->onDropDown = std::move(onDropDown);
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

// Every label of the form is as wide as the widest one, shown or not, so that the boxes keep
// their place when the database type shows other rows.
void keepLabelColumnWidth(QFormLayout *form)
{
    // Two passes: the first finds the widest label, the second applies that width. Rows that span
    // both columns or have no caption yield no label widget and are skipped. It uses the size
    // hint, which a hidden label has as well, and must run after the last row was added, or later
    // labels are not measured.
    QList<QWidget *> labels;
    int width = 0;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
        if (QWidget *label = item ? item->widget() : nullptr) {
            labels << label;
            width = std::max(width, label->sizeHint().width());
        }
    }
    for (QWidget *label : labels)
        label->setMinimumWidth(width);
}

// The view of the project's database: the object tree, the fields and tables grids, the
// status panels and the tag commands; the settings page comes to the front.
void clearDatabaseView(TMainForm &form)
{
    // Grids that may not exist are tested before use, so this can also run while parts of the main
    // window are not built. Callers clear or replace the model's database first and, when a new
    // one was connected, fill the view again with BrowseData.
    form.ClearTree();
    if (QStandardItemModel *fields = form.FieldGridModel())
        fields->removeRows(0, fields->rowCount());
    if (form.UnSupFieldGrid)
        form.UnSupFieldGrid->clear();
    if (TTableGridModel *tables = form.TableGridModel())
        tables->clear();
    form.UpdateStatusBar(true);
    form.pcMain->setCurrentWidget(form.tsSettings);
    for (const char *name : {"dxBarBtnViewTag", "dxBarBtnEditTag"})
        if (QAction *tagAction = form.action(QString::fromLatin1(name)))
            tagAction->setEnabled(false);
}

// The security mode a project keeps once its database (and with it the user table) is gone.
QString securityModeWithoutDatabase(const QString &mode)
{
    // "Both" and "Hard Code" end as "Hard Code", because the hard coded part does not depend on a
    // database; any other mode, an empty one included, ends as "None". The comparison ignores
    // case, but the result has this fixed spelling.
    if (sameText(mode, QStringLiteral("Both")) || sameText(mode, QStringLiteral("Hard Code")))
        return QStringLiteral("Hard Code");
    return QStringLiteral("None");
}

// Turns the loosely typed settings into the plain values that the model's Connect takes. A value
// never set becomes an empty text or false, and a numeric port becomes its digits: 3306 turns into
// "3306", while a port kept as typed text passes through unchanged.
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
    // The button is disabled for the lifetime of the object, so a second click cannot start
    // another connect while the first one runs. The wait cursor is a member and therefore lasts
    // exactly as long.
    TConnectingState(TMainForm &form) : m_form(form) { m_form.BtnConnect->setEnabled(false); }
    ~TConnectingState()
    {
        // Runs on every way out of CheckConnection, an exception included. Panel 4 holds the
        // "please wait" text that connectAndBrowse wrote before the call, so that caller need not
        // clear it.
        m_form.BtnConnect->setEnabled(true);
        m_form.SetStatusPanel(4, QString());
    }
    // Not copyable: a copy that ended early would enable the button and clear the progress text
    // while the connect is still running.
    TConnectingState(const TConnectingState &) = delete;
    TConnectingState &operator=(const TConnectingState &) = delete;

private:
    TMainForm &m_form;
    TWaitCursor m_cursor;
};

} // namespace

// ---- building the tab

void TMainFormDatabase::buildDatabaseTab()
{
    // Runs once, when the tab is first needed. TabDatabaseShow, DetectSqlServerProvider and
    // clearDatabaseTab take a null BtnConnect as the sign that it has not run yet. The type box
    // already exists on the page, so it is first taken out of the page's layout and then placed in
    // the new form's first row. The page must have a QVBoxLayout.
    auto *page = qobject_cast<QVBoxLayout *>(mainForm().TabDatabase->layout());
    page->removeWidget(mainForm().cbDbType);
    m_dbForm = new QFormLayout;
    m_dbForm->setObjectName(QStringLiteral("lcMainDatabase"));
    m_dbForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    page->insertLayout(0, m_dbForm);

    mainForm().cbDbType->setMaxVisibleItems(10);
    auto *typeRow = new QWidget(mainForm().TabDatabase);
    auto *typeLayout = new QHBoxLayout(typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(mainForm().cbDbType, 1);
    btnConnectOptions = new QToolButton(typeRow);
    btnConnectOptions->setObjectName(QStringLiteral("btnConnectOptions"));
    btnConnectOptions->setToolTip(TMainForm::tr("Connection options"));
    btnConnectOptions->setIcon(Icons::named(QStringLiteral("connect")));
    btnConnectOptions->setText(QStringLiteral("..."));
    typeLayout->addWidget(btnConnectOptions);
    lciConnectOptions = new QLabel(typeRow);
    lciConnectOptions->setObjectName(QStringLiteral("lciConnectOptions"));
    lciConnectOptions->hide();
    m_dbForm->addRow(rowLabel(QStringLiteral("lciDbType"), TMainForm::tr("Database type"),
                              mainForm().TabDatabase),
                     typeRow);
    // Needs m_dbForm, and its place here sets the place on screen: the options group becomes the
    // row directly below the database type.
    buildSslOptions();

    FileOpenEdit = editableCombo(QStringLiteral("FileOpenEdit"), mainForm().TabDatabase);
    lciDbFile = rowLabel(QStringLiteral("lciDbFile"), TMainForm::tr("Database file"),
                         mainForm().TabDatabase);
    // fileBox puts the edit box inside a new container, and the container is what the form knows
    // as this row's field. Code that shows or hides the row must therefore pass
    // FileOpenEdit->parentWidget(), not FileOpenEdit.
    m_dbForm->addRow(lciDbFile, fileBox(FileOpenEdit, &TMainForm::FileOpenEditButtonClick));

    lcgDbPath = new QWidget(mainForm().TabDatabase);
    lcgDbPath->setObjectName(QStringLiteral("lcgDbPath"));
    auto *pathLayout = new QHBoxLayout(lcgDbPath);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    edMappath = lineEdit(QStringLiteral("edMappath"), lcgDbPath);
    pathLayout->addWidget(edMappath, 1);
    pathLayout->addWidget(new QLabel(TMainForm::tr("(relative to application root)"), lcgDbPath));
    m_dbForm->addRow(rowLabel(QStringLiteral("lciDbPath"), TMainForm::tr("Database path"),
                              mainForm().TabDatabase),
                     lcgDbPath);

    edConnStr = editableCombo(QStringLiteral("edConnStr"), mainForm().TabDatabase);
    edConnStr->setToolTip(TMainForm::tr("An ODBC connection string, typed or pasted; \"...\" "
                                        "starts one from a driver or a data source"));
    lciConnStr = rowLabel(QStringLiteral("lciConnStr"), TMainForm::tr("Connection string"),
                          mainForm().TabDatabase);
    m_dbForm->addRow(lciConnStr, fileBox(edConnStr, &TMainForm::edConnStrButtonClick));

    chkURLConnect = new QCheckBox(TMainForm::tr("URL"), mainForm().TabDatabase);
    chkURLConnect->setObjectName(QStringLiteral("chkURLConnect"));
    lciConnectMethod = rowLabel(QStringLiteral("lciConnectMethod"),
                                TMainForm::tr("Connection method"), mainForm().TabDatabase);
    m_dbForm->addRow(lciConnectMethod, chkURLConnect);

    lcgPHPURLConnect = new QWidget(mainForm().TabDatabase);
    lcgPHPURLConnect->setObjectName(QStringLiteral("lcgPHPURLConnect"));
    auto *urlLayout = new QHBoxLayout(lcgPHPURLConnect);
    urlLayout->setContentsMargins(0, 0, 0, 0);
    edConnectUrl = editableCombo(QStringLiteral("edConnectUrl"), lcgPHPURLConnect);
    urlLayout->addWidget(edConnectUrl, 1);
    btnTestURL = new QPushButton(TMainForm::tr("Test"), lcgPHPURLConnect);
    btnTestURL->setObjectName(QStringLiteral("btnTestURL"));
    urlLayout->addWidget(btnTestURL);
    btnServerScripts = new QPushButton(TMainForm::tr("Scripts..."), lcgPHPURLConnect);
    btnServerScripts->setObjectName(QStringLiteral("btnServerScripts"));
    btnServerScripts->setToolTip(
        TMainForm::tr("Writes the connection scripts and their settings with the project's "
                      "access key into a folder, to copy to the web server"));
    urlLayout->addWidget(btnServerScripts);
    // The key is looked up in the model whenever the source is asked, not once at this point, so a
    // project opened after the tab was built supplies its own key. Without a model the key is
    // empty.
    m_scriptKeySource = std::make_shared<Database::TScriptKeySource>([this] {
        const KTVPtr root = mainForm().m_root;
        return root ? root->Setting(QLatin1String(Database::kScriptKeySecret)).toString()
                    : QString();
    });
    lciPHPDbURL =
        rowLabel(QStringLiteral("lciPHPDbURL"), TMainForm::tr("URL"), mainForm().TabDatabase);
    m_dbForm->addRow(lciPHPDbURL, lcgPHPURLConnect);

    cbDbServer = editableCombo(QStringLiteral("cbDbServer"), mainForm().TabDatabase);
    lciServer =
        rowLabel(QStringLiteral("lciServer"), TMainForm::tr("Server"), mainForm().TabDatabase);
    m_dbForm->addRow(lciServer, cbDbServer);
    edDbPort = lineEdit(QStringLiteral("edDbPort"), mainForm().TabDatabase);
    lciPort = rowLabel(QStringLiteral("lciPort"), TMainForm::tr("Port (if not default)"),
                       mainForm().TabDatabase);
    m_dbForm->addRow(lciPort, edDbPort);
    edOracleServiceName = lineEdit(QStringLiteral("edOracleServiceName"), mainForm().TabDatabase);
    lciOracleServiceName = rowLabel(QStringLiteral("lciOracleServiceName"),
                                    TMainForm::tr("TNS name"), mainForm().TabDatabase);
    m_dbForm->addRow(lciOracleServiceName, edOracleServiceName);
    edUID = lineEdit(QStringLiteral("edUID"), mainForm().TabDatabase);
    lciUserId =
        rowLabel(QStringLiteral("lciUserId"), TMainForm::tr("Username"), mainForm().TabDatabase);
    m_dbForm->addRow(lciUserId, edUID);
    edPWD = lineEdit(QStringLiteral("edPWD"), mainForm().TabDatabase);
    edPWD->setEchoMode(QLineEdit::Password);
    lciPassword =
        rowLabel(QStringLiteral("lciPassword"), TMainForm::tr("Password"), mainForm().TabDatabase);
    m_dbForm->addRow(lciPassword, edPWD);
    // The names are not loaded while the tab is built; cbDbNameDropDown runs when the list is
    // opened. The schema box below works the same way.
    cbDbName = dropDownCombo(QStringLiteral("cbDbName"), mainForm().TabDatabase,
                             [this] { mainForm().guard([this] { cbDbNameDropDown(); }); });
    lciDbName =
        rowLabel(QStringLiteral("lciDbName"), TMainForm::tr("Database"), mainForm().TabDatabase);
    m_dbForm->addRow(lciDbName, cbDbName);
    cbSchema = dropDownCombo(QStringLiteral("cbSchema"), mainForm().TabDatabase,
                             [this] { mainForm().guard([this] { cbSchemaDropDown(); }); });
    lciSchema =
        rowLabel(QStringLiteral("lciSchema"), TMainForm::tr("Schema"), mainForm().TabDatabase);
    m_dbForm->addRow(lciSchema, cbSchema);

    chkDynamicLoad =
        new QCheckBox(TMainForm::tr("Load tables dynamically"), mainForm().TabDatabase);
    chkDynamicLoad->setObjectName(QStringLiteral("chkDynamicLoad"));
    m_dbForm->addRow(QString(), chkDynamicLoad);
    // Uses clicked and not toggled: only the user's own click reaches the handler, while the
    // setChecked calls in TabDatabaseShow and clearDatabaseTab just show a state.
    TMainForm::connect(chkDynamicLoad, &QCheckBox::clicked, &mainForm(),
                       [this] { mainForm().guard([this] { mainForm().chkDynamicLoadChange(); }); });
    BtnConnect = new QPushButton(Icons::named(QStringLiteral("connect")), TMainForm::tr("Connect"),
                                 mainForm().TabDatabase);
    BtnConnect->setObjectName(QStringLiteral("BtnConnect"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(BtnConnect);
    buttonRow->addStretch();
    m_dbForm->addRow(QString(), buttonRow);

    // The order matters: widths are taken once all rows exist, and handlers are connected once all
    // boxes exist, because cbDbTypeChange touches nearly all of them. The last call sets up the
    // rows for the type selected already, for which no change signal will come.
    keepLabelColumnWidth(m_dbForm);
    connectDatabaseTabHandlers();
    cbDbTypeChange();
}

// Builds the SSL boxes in a form layout of their own, so their rows can be shown and relabelled
// apart from the main form. cbSslMode starts without entries; cbDbTypeChange fills it when
// PostgreSQL is selected.
void TMainFormDatabase::buildSslOptions()
{
    lcgConnectOptions = new QGroupBox(TMainForm::tr("Connection options"), mainForm().TabDatabase);
    lcgConnectOptions->setObjectName(QStringLiteral("lcgConnectOptions"));
    m_sslForm = new QFormLayout(lcgConnectOptions);
    m_sslForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    edSslCaCert = lineEdit(QStringLiteral("edSslCaCert"), lcgConnectOptions);
    edSslCert = lineEdit(QStringLiteral("edSslCert"), lcgConnectOptions);
    edSslCipherList = lineEdit(QStringLiteral("edSslCipherList"), lcgConnectOptions);
    edSslKey = lineEdit(QStringLiteral("edSslKey"), lcgConnectOptions);
    cbSslMode = new QComboBox(lcgConnectOptions);
    cbSslMode->setObjectName(QStringLiteral("cbSslMode"));
    m_sslForm->addRow(rowLabel(QStringLiteral("lciSslCaCert"), TMainForm::tr("CA certificate file"),
                               lcgConnectOptions),
                      fileBox(edSslCaCert, &TMainForm::edSslCaCertPropertiesButtonClick));
    m_sslForm->addRow(rowLabel(QStringLiteral("lciSslCert"), TMainForm::tr("Certificate file"),
                               lcgConnectOptions),
                      fileBox(edSslCert, &TMainForm::edSslCertPropertiesButtonClick));
    m_sslForm->addRow(
        rowLabel(QStringLiteral("lciSslCipherList"), TMainForm::tr("Ciphers"), lcgConnectOptions),
        edSslCipherList);
    m_sslForm->addRow(
        rowLabel(QStringLiteral("lciSslKey"), TMainForm::tr("Key file"), lcgConnectOptions),
        fileBox(edSslKey, &TMainForm::edSslKeyPropertiesButtonClick));
    m_sslForm->addRow(
        rowLabel(QStringLiteral("lciSslMode"), TMainForm::tr("Mode"), lcgConnectOptions),
        cbSslMode);
    // Added without a label, so the group spans both columns. It starts hidden and is toggled by
    // the small options button, which itself shows only for MySQL and PostgreSQL.
    m_dbForm->addRow(lcgConnectOptions);
    lcgConnectOptions->hide();
}

// A box with a browse button after it; the pair is one row of the form.
QWidget *TMainFormDatabase::fileBox(QWidget *box, void (TMainForm::*onBrowse)())
{
    // The container takes the box's present parent, which has to be read before the box is moved
    // into the container. Object names derive from the box: FileOpenEdit gives "FileOpenEditRow"
    // and "FileOpenEditBrowse".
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
    // The member pointer is captured by value, since the click comes long after this function has
    // returned. The main form is the context object, so the connection ends with it.
    TMainForm::connect(browse, &QToolButton::clicked, &mainForm(),
                       [this, onBrowse] { mainForm().guard([&] { (mainForm().*onBrowse)(); }); });
    return row;
}

void TMainFormDatabase::connectDatabaseTabHandlers()
{
    // Connects a signal to a main form method without arguments; the lambda drops whatever the
    // signal carries, such as the new index or text. Every handler runs through the main form's
    // guard, so new handlers should be added with this helper too.
    auto on = [this](auto *sender, auto signal, void (TMainForm::*handler)()) {
        TMainForm::connect(sender, signal, &mainForm(),
                           [this, handler] { mainForm().guard([&] { (mainForm().*handler)(); }); });
    };
    on(mainForm().cbDbType, &QComboBox::currentIndexChanged, &TMainForm::cbDbTypeChange);
    on(chkURLConnect, &QCheckBox::toggled, &TMainForm::chkURLConnectChange);
    on(btnConnectOptions, &QToolButton::clicked, &TMainForm::btnConnectOptionsClick);
    // textEdited comes only from the user's typing. Filling the box with setText in
    // showStoredConnection therefore does not write the path back to the model, and for the port
    // box below it raises no message about a stored value.
    on(edMappath, &QLineEdit::textEdited, &TMainForm::edMappathChange);
    // A combo box's editTextChanged also fires when code changes the text, unlike textEdited. That
    // is why edConnectURLChange tests m_fillingDatabaseTab before it writes to the model.
    on(edConnectUrl, &QComboBox::editTextChanged, &TMainForm::edConnectURLChange);
    on(edDbPort, &QLineEdit::textEdited, &TMainForm::edDbPortChange);
    on(btnTestURL, &QPushButton::clicked, &TMainForm::btnTestURLClick);
    on(btnServerScripts, &QPushButton::clicked, &TMainForm::btnServerScriptsClick);
    on(BtnConnect, &QPushButton::clicked, &TMainForm::BtnConnectClick);
    on(edConnStr, &QComboBox::editTextChanged, &TMainForm::edConnStrChange);
    // The boxes are filled again from the model each time the Database tab comes to the front, not
    // just the first time. Other pages of the tab control are ignored.
    TMainForm::connect(mainForm().PageControl2, &QTabWidget::currentChanged, &mainForm(), [this] {
        if (mainForm().PageControl2->currentWidget() == mainForm().TabDatabase)
            mainForm().guard([this] { TabDatabaseShow(); });
    });
}

// The field must be the very widget that was added to the form: the box itself for plain rows, its
// container for rows made by fileBox. The row's label is shown or hidden along with it.
void TMainFormDatabase::setDbRowVisible(QWidget *field, bool visible)
{
    m_dbForm->setRowVisible(field, visible);
}

// ---- the selected label and the connected database

QString TMainFormDatabase::selectedLabel() const
{
    return mainForm().cbDbType->currentIndex() < 0 ? QString() : mainForm().cbDbType->currentText();
}

// Setting the index a box already has sends no signal, so in that case the layout handler is
// called directly; otherwise the index change calls it. Either way the rows match the label on
// return. A label missing from the list gives row -1, which clears the selection.
void TMainFormDatabase::selectLabel(const QString &label)
{
    const int row = mainForm().cbDbType->findText(label, Qt::MatchExactly);
    if (row == mainForm().cbDbType->currentIndex())
        cbDbTypeChange();
    else
        mainForm().cbDbType->setCurrentIndex(row);
}

// Describes the database in the model, regardless of what the boxes show at the moment. Without a
// model, or with no database in it, the default value comes back with its connected flag not set.
Database::TConnectedDatabase TMainFormDatabase::connectedDatabase()
{
    Database::TConnectedDatabase connected;
    if (!mainForm().m_root || mainForm().m_root->DatabaseCount() < 1)
        return connected;
    const KTVDatabasePtr database = mainForm().m_root->Project()->Database();
    if (!database)
        return connected;
    connected.connected = true;
    connected.dbType = database->DbType();
    connected.provider = database->DbProvider();
    return connected;
}

// Takes one snapshot of the boxes that the checks, the connection string and the settings all work
// from, so they agree on which value counts. The driver and provider names come from
// DetectSqlServerProvider and stay empty until it has run.
Database::TConnectionBoxes TMainFormDatabase::connectionBoxes()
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
    const QString connStr = givenConnStr();
    if (connStr.isEmpty())
        return boxes;
    // A typed or pasted string is what the connection uses: where it names a value, that value
    // counts, not the box of the same meaning.
    const Database::TConnStrParts parts = Database::connStrParts(connStr);
    // Only a value that the string really names replaces the box. A string with a server but no
    // user, for instance, gives the string's server together with the typed username.
    const auto take = [](QString &box, const QString &value) {
        if (!value.isEmpty())
            box = value;
    };
    take(boxes.server, parts.server);
    take(boxes.port, parts.port);
    take(boxes.database, parts.database);
    take(boxes.username, parts.username);
    take(boxes.password, parts.password);
    // An ODBC string may name just a data source. Its name then serves as the database name,
    // because connectAndBrowse stops when that name is empty.
    if (boxes.label == kOdbc && boxes.database.isEmpty())
        boxes.database = parts.dataSource;
    return boxes;
}

// Decides both whether the connection string row is shown and whether its text is used, so the two
// cannot drift apart. A type added here also needs a branch in GetConnectionInfo that passes the
// string on.
bool TMainFormDatabase::takesConnStr(const QString &label)
{
    return label == kOdbc || label == kSqlServer;
}

// Returns an empty text for types that take no string. Text left in the hidden box after switching
// from ODBC to MySQL thus has no influence on the MySQL connection.
QString TMainFormDatabase::givenConnStr() const
{
    return takesConnStr(selectedLabel()) ? comboText(edConnStr).trimmed() : QString();
}

// The answer depends on the selected label as well as on the connected database, so it can change
// when the user only picks another type. The PostgreSQL, Oracle and SQL Server tests below have
// the same two inputs.
bool TMainFormDatabase::IsMySQL()
{
    return Database::isMySQL(selectedLabel(), connectedDatabase());
}

bool TMainFormDatabase::IsPostgreSQL()
{
    return Database::isPostgreSQL(selectedLabel(), connectedDatabase());
}

bool TMainFormDatabase::IsOracle()
{
    return Database::isOracle(selectedLabel(), connectedDatabase());
}

bool TMainFormDatabase::IsMSSQL()
{
    return Database::isMSSQL(selectedLabel(), connectedDatabase());
}

// Unlike the tests above, this one looks at the connected database alone: selecting SQLite in the
// list does not yet make it true.
bool TMainFormDatabase::IsSQLite()
{
    return Database::isSQLite(connectedDatabase());
}

// Looks at the selected label alone, whether or not anything is connected.
bool TMainFormDatabase::IsPHPMySQLSelected()
{
    return Database::isMySQLSelected(selectedLabel());
}

bool TMainFormDatabase::IsPHPPostgreSQLSelected()
{
    return Database::isPostgreSQLSelected(selectedLabel());
}

// Follows the connected database and not the selected label. GetSQLQuote builds on it, so
// identifiers keep the quotes of the database in use while the user is browsing other types.
TdbType TMainFormDatabase::GetDbType()
{
    return Database::dbTypeOf(connectedDatabase());
}

// Both parameters are pure outputs: the opening and the closing quote are overwritten from the
// returned pair.
void TMainFormDatabase::GetSQLQuote(QString &sDlmtS, QString &sDlmtE)
{
    std::tie(sDlmtS, sDlmtE) = Database::sqlQuote(GetDbType());
}

// The first matching test decides and the fallback is returned only when none matches. The texts
// are names for the provider and not the labels: SQL Server is "SQL Server" here but "Microsoft
// SQL Server" in the type list.
QString TMainFormDatabase::GetProviderName(const QString &fallback)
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

// Builds the string from the current boxes, with the values of a given string already merged in by
// connectionBoxes. The string stored in the model plays no part.
QString TMainFormDatabase::GetConnStr(bool dbName)
{
    return Database::connStr(connectionBoxes(), dbName);
}

// Reads one value out of the stored connection string, not out of the box on the tab. Without a
// database the result is empty. Since StoreConnectionInfo strips the password before storing, a
// password should not be looked up this way.
QString TMainFormDatabase::GetConnStrValue(const QString &key)
{
    const KTVDatabasePtr database =
        mainForm().m_root ? mainForm().m_root->Project()->Database() : nullptr;
    return database ? Database::connStrValue(database->DbConnStr(), key) : QString();
}

bool TMainFormDatabase::HasExtraConnStrOptions()
{
    const KTVDatabasePtr database =
        mainForm().m_root ? mainForm().m_root->Project()->Database() : nullptr;
    return database && Database::hasExtraConnStrOptions(database->DbConnStr());
}

QString TMainFormDatabase::GetCurrentDbName()
{
    return Database::currentDbName(connectionBoxes());
}

// Builds the tab if needed, then looks up the installed drivers and keeps the three names in
// members. The result speaks only for SQL Server; a missing MySQL or PostgreSQL driver merely
// leaves its name empty. Run it before a stored CONNECTIONSTRING is shown, since
// showStoredConnection can recognise a MySQL string only by the driver name kept here.
bool TMainFormDatabase::DetectSqlServerProvider()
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

void TMainFormDatabase::cbDbTypeChange()
{
    // Shows the rows the selected type needs and hides the others; the contents of hidden boxes
    // are kept. With no label selected, all rows switched here are hidden. showStoredConnection
    // relies on this having run before it fills the boxes.
    const QString label = selectedLabel();
    const bool sqlite = label == kSQLite;
    const bool oracle = label == kOracle;
    const bool sqlServer = label == kSqlServer;
    const bool serverForm = label == kMySQL || label == kPostgreSQL;
    const bool odbc = label == kOdbc;
    setDbRowVisible(FileOpenEdit->parentWidget(), sqlite);
    setDbRowVisible(lcgDbPath, sqlite);
    setDbRowVisible(edConnStr->parentWidget(), takesConnStr(label));
    setDbRowVisible(chkURLConnect, serverForm);
    setDbRowVisible(cbDbServer, serverForm || sqlServer);
    setDbRowVisible(edDbPort, serverForm || sqlServer);
    setDbRowVisible(cbDbName, serverForm || sqlServer);
    setDbRowVisible(edOracleServiceName, oracle);
    setDbRowVisible(edUID, serverForm || sqlServer || oracle || odbc);
    setDbRowVisible(edPWD, serverForm || sqlServer || oracle || odbc);
    setDbRowVisible(cbSchema, label == kPostgreSQL || sqlServer || oracle);

    // Must follow the row changes above, because whether the URL row shows depends on whether the
    // connection method row does.
    chkURLConnectChange();
    // Moves the focus to the first box the user has to fill in. On the first layout or on a
    // background tab focusIfPossible may refuse, which is harmless.
    if (sqlite)
        focusIfPossible(FileOpenEdit);
    else if (serverForm || sqlServer)
        focusIfPossible(cbDbServer);
    else if (oracle)
        focusIfPossible(edOracleServiceName);
    else if (odbc)
        focusIfPossible(edConnStr);

    btnConnectOptions->setVisible(serverForm);
    // The options group is closed for types without SSL settings and is not opened again on the
    // way back to MySQL or PostgreSQL; the user opens it with the button.
    if (!serverForm) {
        lcgConnectOptions->hide();
        return;
    }
    // labelForField needs the widget that was added as the field, so the boxes with a browse
    // button are looked up by their container and the cipher box directly.
    qobject_cast<QLabel *>(m_sslForm->labelForField(edSslCaCert->parentWidget()))
        ->setText(TMainForm::tr("CA certificate file"));
    qobject_cast<QLabel *>(m_sslForm->labelForField(edSslCert->parentWidget()))
        ->setText(TMainForm::tr("Certificate file"));
    qobject_cast<QLabel *>(m_sslForm->labelForField(edSslCipherList))
        ->setText(TMainForm::tr("Ciphers"));
    m_sslForm->setRowVisible(edSslKey->parentWidget(), true);
    // MySQL has no mode row and stops here. Whatever the mode list holds stays in it, and
    // GetConnectionInfo reads the mode only for PostgreSQL.
    if (label == kMySQL) {
        m_sslForm->setRowVisible(cbSslMode, false);
        return;
    }
    qobject_cast<QLabel *>(m_sslForm->labelForField(cbSslMode))->setText(TMainForm::tr("Mode"));
    m_sslForm->setRowVisible(cbSslMode, true);
    // The list is filled anew at every switch to PostgreSQL, which drops the previous choice. A
    // stored mode therefore has to be selected after selectLabel, as showStoredConnection does.
    cbSslMode->clear();
    cbSslMode->addItems({QStringLiteral("Disable"), QStringLiteral("Allow"),
                         QStringLiteral("Prefer"), QStringLiteral("Require"),
                         QStringLiteral("VerifyCA"), QStringLiteral("VerifyFull")});
    // No row until one is chosen or stored: an unchosen mode is the driver's default, never
    // a silent "Disable".
    cbSslMode->setCurrentIndex(-1);
}

// isHidden reports only an explicit hide, while isVisible would also be false when the whole tab
// is in the background. Example: with MySQL selected and URL ticked the row shows; after a switch
// to Oracle the tick remains, but the method row is hidden and the URL row goes with it.
void TMainFormDatabase::chkURLConnectChange()
{
    const bool shown = !lciConnectMethod->isHidden() && chkURLConnect->isChecked();
    setDbRowVisible(lcgPHPURLConnect, shown);
}

void TMainFormDatabase::btnConnectOptionsClick()
{
    lcgConnectOptions->setVisible(lcgConnectOptions->isHidden());
}

// The dialog starts in the folder of the current entry if that folder exists. An empty box is
// tested separately, because an empty path would otherwise resolve to some folder and be taken as
// the user's choice. Cancel returns an empty name and leaves the box alone.
void TMainFormDatabase::browseFile(QLineEdit *box, const QString &filter)
{
    const QString folder = QFileInfo(box->text()).absolutePath();
    const QString chosen = DialogService::openFileName(
        &mainForm(), TMainForm::tr("Open"),
        QDir(folder).exists() && !box->text().isEmpty() ? folder : QString(), filter);
    if (!chosen.isEmpty())
        box->setText(QDir::toNativeSeparators(chosen));
}

// Only SQLite gets a file filter, listing the suffixes in lower and upper case for dialogs that
// tell them apart. The combo's inner line edit is passed on, so browseFile can serve combos and
// plain boxes alike.
void TMainFormDatabase::FileOpenEditButtonClick()
{
    const QString filter = selectedLabel() == kSQLite
                               ? QStringLiteral("SQLite database (*.db *.db3 *.sqlite *.sqlite3 "
                                                "*.DB *.DB3 *.SQLITE *.SQLITE3);;All files (*)")
                               : QString();
    browseFile(FileOpenEdit->lineEdit(), filter);
}

void TMainFormDatabase::FileOpenEditDropDown()
{
    setComboItems(FileOpenEdit, recentEntries(kDbMRUList, kShortList));
}

void TMainFormDatabase::edSslCaCertPropertiesButtonClick()
{
    browseFile(edSslCaCert, QString());
}

void TMainFormDatabase::edSslCertPropertiesButtonClick()
{
    browseFile(edSslCert, QString());
}

void TMainFormDatabase::edSslKeyPropertiesButtonClick()
{
    browseFile(edSslKey, QString());
}

// Writes to the model while the user types, but only if a database is there. Before the first
// connect the text just stays in the box, and GetConnectionInfo picks it up from there.
void TMainFormDatabase::edMappathChange()
{
    if (mainForm().m_root && mainForm().m_root->DatabaseCount() > 0)
        mainForm().m_root->Project()->Database()->SetDbPath(
            TMainForm::CleanPath(edMappath->text(), QStringLiteral("\\")));
}

// The flag blocks changes made while TabDatabaseShow fills the tab. Without it, replacing the
// recent list would briefly empty the box, and that empty URL would be written to the model.
void TMainFormDatabase::edConnectURLChange()
{
    if (!m_fillingDatabaseTab && mainForm().m_root && mainForm().m_root->DatabaseCount() > 0)
        mainForm().m_root->Project()->Database()->SetURL(comboText(edConnectUrl));
}

void TMainFormDatabase::edConnectURLDropDown()
{
    setComboItems(edConnectUrl, recentEntries(kURLMRUList, kShortList));
}

// "localhost" is added at the end only for display; it is not written to the settings store. An
// entry already in the recent list keeps its place and is not doubled.
void TMainFormDatabase::cbDbServerDropDown()
{
    QStringList servers = recentEntries(kServerMRUList, kServerListSize);
    if (!servers.contains(QStringLiteral("localhost")))
        servers << QStringLiteral("localhost");
    setComboItems(cbDbServer, servers);
}

void TMainFormDatabase::edConnStrDropDown()
{
    setComboItems(edConnStr, recentEntries(kConnStrMRUList, kServerListSize));
}

// The stand-in for the data link dialog: a driver or a data source of unixODBC starts the
// string. Cancel keeps what the box holds.
void TMainFormDatabase::edConnStrButtonClick()
{
    // Accepting the dialog with an empty string counts as Cancel, so a string typed earlier is not
    // wiped out.
    TOdbcSourceDialog dialog(Database::listOdbcSources(), &mainForm());
    if (dialog.exec() != QDialog::Accepted || dialog.connectionString().isEmpty())
        return;
    edConnStr->setEditText(dialog.connectionString());
    UpdateConnString();
}

void TMainFormDatabase::edConnStrChange()
{
    UpdateConnString();
}

// Typing a connection string changes nothing else: it reaches the model on Connect.
void TMainFormDatabase::UpdateConnString() {}

// Runs at every edit. An empty box is valid and stands for the default port, and surrounding
// blanks are ignored. The wrong text is left in the box for the user to correct, and no range is
// tested here.
void TMainFormDatabase::edDbPortChange()
{
    const QString port = edDbPort->text().trimmed();
    if (port.isEmpty() || Database::isWholeNumber(port))
        return;
    showMessage(kBadPort, mtError);
    focusIfPossible(edDbPort);
}

// Runs the input checks with checkDb false, so the database name is not what decides. When a check
// fails, CheckConnectionInfo has shown its message already, and nothing more is said here.
void TMainFormDatabase::btnTestURLClick()
{
    if (CheckConnectionInfo(false))
        showMessage(TMainForm::tr("Test URL succeeded."), mtInformation);
}

// Reads the settings store anew at each call, so an entry added after a successful connect appears
// the next time the lists are filled.
QStringList TMainFormDatabase::recentEntries(const QString &section, int maxCount) const
{
    return TMRUList(TSettingsStore::program(), section, maxCount).items();
}

// A connection entry goes at the end of its list, and only when the list lacks it.
void TMainFormDatabase::addRecentEntry(const QString &section, int maxCount, const QString &entry)
{
    TMRUList(TSettingsStore::program(), section, maxCount).append(entry);
}

// ---- reading, storing and showing the settings

TConnectionInfo TMainFormDatabase::GetConnectionInfo()
{
    // Common values come first, then the branch of the selected type adds its own. Username and
    // password are taken from the merged boxes, so those named in a given string win. If no branch
    // matches, the type stays unset. CheckConnection passes one and the same result to the model's
    // Connect and to StoreConnectionInfo.
    TConnectionInfo info;
    const QString label = selectedLabel();
    const Database::TConnectionBoxes boxes = connectionBoxes();
    const QString connStr = givenConnStr();
    info.dbName = GetCurrentDbName();
    info.dbUID = boxes.username;
    info.dbPWD = boxes.password;
    info.dbUseServerMappath = false;
    // Host, port and method for MySQL and PostgreSQL. With a default of 3306, an empty port box
    // gives 3306, "3307" gives the number 3307, and "33o6" goes on as that text.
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
        info.dbConnectMethod =
            chkURLConnect->isChecked() ? QStringLiteral("URL") : QStringLiteral("DIRECT");
        // The URL is kept even when the method is DIRECT, so unticking the box does not lose the
        // address.
        info.URL = comboText(edConnectUrl).trimmed();
    };
    auto sslBoxes = [&] {
        info.dbSslCaCert = edSslCaCert->text();
        info.dbSslCert = edSslCert->text();
        info.dbSslCipherList = edSslCipherList->text();
        info.dbSslKey = edSslKey->text();
    };
    // The path, file and schema boxes for SQL Server, Oracle and SQLite. Some of them are hidden
    // for a given type, and their text is taken along all the same.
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
        // The label itself becomes the type. Readers of stored types also test with contains, so a
        // longer type text that includes "Microsoft SQL Server" is still treated as SQL Server.
        info.dbType = label;
        info.dbHost = boxes.server.trimmed();
        info.dbPort = boxes.port.trimmed();
        // A string the user gave goes on as given; otherwise one is built from the boxes.
        info.dbConnStr = connStr.isEmpty() ? GetConnStr(true) : connStr;
        commonTail();
    } else if (label == kOdbc) {
        info.dbType = kOdbc;
        // ODBC has no server or port row; both values come from the given string by way of
        // connectionBoxes. The string itself is passed on whole, and none is built when it is
        // empty.
        info.dbHost = boxes.server.trimmed();
        info.dbPort = boxes.port.trimmed();
        info.dbConnStr = connStr;
    } else if (label == kOracle) {
        info.dbType = kOracle;
        // For Oracle the host carries the TNS name. showStoredConnection reverses this and puts
        // the stored host back into the TNS name box.
        info.dbHost = edOracleServiceName->text().trimmed();
        commonTail();
    } else if (label == kSQLite) {
        // The stored spelling differs from the label, so code that reads the type back has to
        // compare it ignoring case.
        info.dbType = QStringLiteral("SQLITE");
        commonTail();
    }
    return info;
}

// Writes the settings into the model's database, which exists only after a successful connect;
// without one nothing happens. CheckConnection calls it when the model reports no error, so a
// failed attempt does not overwrite the stored settings.
void TMainFormDatabase::StoreConnectionInfo(const TConnectionInfo &info)
{
    const KTVDatabasePtr database =
        mainForm().m_root ? mainForm().m_root->Project()->Database() : nullptr;
    if (!database)
        return;
    database->SetDbName(info.dbName.toString());
    database->SetDbType(info.dbType.toString());
    database->SetDbUID(info.dbUID.toString());
    database->SetDbPWD(info.dbPWD.toString());
    database->SetDbPath(info.dbPath.toString());
    database->SetDbPhyPath(info.dbPhyPath.toString());
    database->SetDbSchema(info.dbSchema.toString());
    // The stored connection string keeps no password: that one is kept as DbPWD, which the
    // project keeps in the secret store rather than in its file.
    database->SetDbConnStr(Database::withoutConnStrPassword(info.dbConnStr.toString()));
    // The type is read back after it was set, and it decides which further values are stored. ODBC
    // and SQLite match no branch: ODBC's server is part of its connection string, and SQLite has
    // no server.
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
            // The schema is kept in two places for PostgreSQL. This copies the value set by
            // SetDbSchema above, so it has to stay after that call.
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

// SQL Server keeps server and port together in one value. "db1,1433" is split into server "db1"
// and port "1433"; without a comma the whole text is the server and the port box is emptied. The
// model must exist, which holds for showStoredConnection, the caller, since it was given a
// database from it.
void TMainFormDatabase::showSqlServerFields(const QString &connStr)
{
    const QString dataSource = Database::connStrValue(connStr, QStringLiteral("Data Source"));
    const int comma = dataSource.indexOf(QLatin1Char(','));
    setComboText(cbDbServer, comma < 0 ? dataSource : dataSource.left(comma));
    edDbPort->setText(comma < 0 ? QString() : dataSource.mid(comma + 1));
    edUID->setText(Database::connStrValue(connStr, QStringLiteral("User Id")));
    const QString password = Database::connStrValue(connStr, QStringLiteral("Password"));
    const KTVDatabasePtr database = mainForm().m_root->Project()->Database();
    edPWD->setText(password.isEmpty() && database ? database->DbPWD() : password);
    setComboText(cbDbName, Database::connStrValue(connStr, QStringLiteral("Initial Catalog")));
}

// Works in the opposite direction to GetConnectionInfo and StoreConnectionInfo: it picks the label
// for the stored type, then fills that type's boxes. selectLabel comes first in each branch
// because it arranges the rows and may refill the mode list. A new stored type needs a branch
// here, or the boxes keep what they held before.
void TMainFormDatabase::showStoredConnection(const KTVDatabasePtr &database)
{
    const QString type = database->DbType();
    const QString connStr = database->DbConnStr();
    auto value = [&](const char *key) {
        return Database::connStrValue(connStr, QString::fromLatin1(key));
    };
    // The model keeps a connection string's password in the secret store, not in the string.
    auto storedPassword = [&](const char *key) {
        const QString password = value(key);
        return password.isEmpty() ? database->DbPWD() : password;
    };
    auto showOracleFromConnStr = [&] {
        edOracleServiceName->setText(value("Data Source"));
        edUID->setText(value("User Id"));
        edPWD->setText(storedPassword("Password"));
    };
    // If the type list has no such label, selectLabel leaves nothing selected, and TabDatabaseShow
    // then falls back to the first entry. The path, file and password boxes are filled in any
    // case.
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
        // A string the user gave (the built one starts with its provider) is shown as given.
        setComboText(edConnStr, value("Provider").isEmpty() ? connStr : QString());
        // The schema is shown only when the stored type is exactly the plain label, apart from
        // case; for longer type texts the schema box is left alone.
        if (sameText(type, kSqlServer))
            setComboText(cbSchema, database->DbSchema());
    } else if (sameText(type, kMySQL) || sameText(type, kPostgreSQL)) {
        const bool postgres = sameText(type, kPostgreSQL);
        selectLabel(postgres ? kPostgreSQL : kMySQL);
        // A stored connection string takes precedence over the separate values. GetConnectionInfo
        // makes no string for these two types, so a connection made on this tab comes back through
        // the other branch, which also restores the URL and SSL settings.
        if (!connStr.trimmed().isEmpty()) {
            setComboText(cbDbServer, value("Server"));
            edDbPort->setText(value("Port"));
            edUID->setText(value("Uid"));
            edPWD->setText(storedPassword("Pwd"));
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
            // Works on the list that selectLabel has just refilled for PostgreSQL. An empty or
            // unknown stored mode is not found, which gives -1 and so no selected row.
            cbSslMode->setCurrentIndex(cbSslMode->findText(database->DbSslMode()));
        }
        if (postgres)
            setComboText(cbSchema, database->DbSchema());
    } else if (type == kOdbc) {
        selectLabel(kOdbc);
        edUID->setText(database->DbUID());
        edPWD->setText(database->DbPWD());
        setComboText(edConnStr, connStr);
    } else if (type == kOracle) {
        selectLabel(kOracle);
        // Separate values are preferred. A database with no stored host is read from its
        // connection string instead, where "Data Source" holds the TNS name.
        if (!database->DbHost().isEmpty()) {
            edOracleServiceName->setText(database->DbHost());
            edUID->setText(database->DbUID());
            edPWD->setText(database->DbPWD());
        } else {
            showOracleFromConnStr();
        }
        setComboText(cbSchema, database->DbSchema());
    } else if (type == QLatin1String("CONNECTIONSTRING")) {
        // A general connection string is shown under a specific type only if the form can
        // represent all of it. With extra options present it stays under the general label, since
        // the boxes would hide those options and a new connect would drop them.
        const bool plain = !Database::hasExtraConnStrOptions(connStr);
        const QString provider = value("Provider");
        // A plain string with provider SQLNCLI and Data Source "db1,1433" is shown as SQL Server,
        // with "db1" in the server box and "1433" in the port box.
        if (plain && (provider.contains(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive) ||
                      provider.contains(QLatin1String("SQLNCLI"), Qt::CaseInsensitive))) {
            selectLabel(kSqlServer);
            // Unlike the branch for a stored SQL Server type, this one does not touch the
            // connection string box.
            showSqlServerFields(connStr);
        } else if (plain && !m_mySqlOdbcDriver.isEmpty() &&
                   value("Driver").contains(m_mySqlOdbcDriver, Qt::CaseInsensitive) &&
                   mainForm().cbDbType->findText(kMySQL) >= 0) {
            selectLabel(kMySQL);
            setComboText(cbDbServer, value("Server"));
            edDbPort->setText(value("Port"));
            edUID->setText(value("Uid"));
            edPWD->setText(storedPassword("Pwd"));
            setComboText(cbDbName, value("Database"));
        } else if (plain && provider.contains(QLatin1String("OraOLEDB"), Qt::CaseInsensitive) &&
                   mainForm().cbDbType->findText(kOracle) >= 0) {
            selectLabel(kOracle);
            showOracleFromConnStr();
            setComboText(cbSchema, database->DbSchema());
        } else {
            selectLabel(QStringLiteral("Connection String"));
        }
    }
}

// A project opened without its stored secret: the user is to type the password.
void TMainFormDatabase::focusMissingPassword(const KTVDatabasePtr &database)
{
    // An empty password is taken as missing only when a username is stored, since a connection
    // without a user may need none. Types without a password row, such as SQLite, are left out.
    if (lciPassword->isHidden() || !edPWD->text().isEmpty() || database->DbUID().isEmpty())
        return;
    focusIfPossible(edPWD);
}

void TMainFormDatabase::TabDatabaseShow()
{
    if (!BtnConnect)
        buildDatabaseTab();
    // While this is set, changes to the URL box are the program's own and do not go to the model.
    m_fillingDatabaseTab = true;
    try {
        KTVDatabasePtr database;
        if (mainForm().m_root && mainForm().m_root->DatabaseCount() > 0)
            database = mainForm().m_root->Project()->Database();
        if (database)
            showStoredConnection(database);
        // Covers a project without a database as well as a stored type that is not in the list, so
        // that some form is always shown if the list has entries.
        if (mainForm().cbDbType->currentIndex() < 0 && mainForm().cbDbType->count() > 0)
            mainForm().cbDbType->setCurrentIndex(0);
        chkURLConnectChange();
        if (mainForm().m_root && mainForm().m_root->ProjectOpen())
            chkDynamicLoad->setChecked(mainForm().m_root->Project()->DynamicLoad());
        // Refreshes the recent lists after the boxes were filled; setComboItems keeps each box's
        // text, so the stored values survive.
        FileOpenEditDropDown();
        edConnectURLDropDown();
        cbDbServerDropDown();
        edConnStrDropDown();
        // Comes last, so that a missing password wins the focus over the first box, which
        // cbDbTypeChange may have focused earlier.
        if (database)
            focusMissingPassword(database);
    } catch (...) {
        // The flag has to be reset on failure too. If it stayed set, a URL typed later would no
        // longer reach the model.
        m_fillingDatabaseTab = false;
        throw;
    }
    m_fillingDatabaseTab = false;
}

// ---- checks, connecting and removing

bool TMainFormDatabase::CheckConnectionInfo(bool checkDb)
{
    // Collects the input, lets Database::checkConnectionInfo judge it and shows the first problem.
    // Server, port and database come from the merged boxes, so a value named only in the
    // connection string satisfies the check even if its box is empty.
    const Database::TConnectionBoxes boxes = connectionBoxes();
    Database::TConnectionCheckInput input;
    input.label = selectedLabel();
    input.msSql = IsMSSQL();
    input.urlConnect = chkURLConnect->isChecked();
    input.server = boxes.server;
    input.port = boxes.port;
    input.url = comboText(edConnectUrl);
    input.database = boxes.database;
    input.connStr = givenConnStr();
    input.databaseFile = comboText(FileOpenEdit);
    input.tnsName = edOracleServiceName->text();
    input.tnsCaption = lciOracleServiceName->text();
    input.schema = comboText(cbSchema);
    input.projectFile = mainForm().m_projectFile;
    input.checkDb = checkDb;
    // Handed over as a function, so the URL is examined only if the rules get as far as asking for
    // it.
    input.isHttpTunnel = [](const QString &url) { return Database::isHttpTunnel(url); };
    const Database::TConnectionCheck check = Database::checkConnectionInfo(input);
    if (check.passed)
        return true;
    showMessage(check.message, dialogKind(check.kind));
    // The check names the control by its object name. These names are set while the tab is built,
    // so renaming a box there must be matched in the rules, or the message appears without moving
    // the focus.
    auto *control = mainForm().TabDatabase->findChild<QWidget *>(check.control);
    if (auto *combo = qobject_cast<QComboBox *>(control);
        combo && check.selectText && combo->lineEdit())
        combo->lineEdit()->selectAll();
    focusIfPossible(control);
    return false;
}

// With closeFirst false, an existing database is enough and nothing is connected. Otherwise it
// connects with the current boxes. The result is true even if the model recorded an error, so the
// caller has to look at LastError, as connectAndBrowse does; other failures arrive as exceptions.
// The model must exist.
bool TMainFormDatabase::CheckConnection(bool closeFirst)
{
    if (!closeFirst && mainForm().m_root->DatabaseCount() > 0)
        return true;
    TConnectingState connecting(mainForm());
    // The model replaces its main database only once the new one has been read, so the old
    // database is not closed first: a failed connect leaves the project as it was.
    const TConnectionInfo info = GetConnectionInfo();
    mainForm().m_root->Connect(connectValues(info));
    // Settings and status panel change only after success. The panel shows m_databaseName, which
    // connectAndBrowse has set to the new name before this call.
    if (mainForm().m_root->Project()->LastError().isEmpty()) {
        StoreConnectionInfo(info);
        mainForm().SetStatusPanel(1, mainForm().m_databaseName + QStringLiteral("  "),
                                  Icons::image(4));
    }
    return true;
}

// Closes the model's database and brings the window in line with that. The model must exist;
// without a database only the state of the Generate button is updated.
void TMainFormDatabase::RemoveDB(bool closeApp)
{
    if (mainForm().m_root->DatabaseCount() > 0) {
        {
            // The block ends the wait cursor before the check below can throw, so the error is not
            // reported under a busy cursor. The database panel is disabled while the model closes
            // and enabled again on both ways out.
            TWaitCursor cursor;
            mainForm().dpDatabase->widget()->setEnabled(false);
            try {
                mainForm().m_root->CloseDatabase();
            } catch (...) {
                mainForm().dpDatabase->widget()->setEnabled(true);
                throw;
            }
            mainForm().dpDatabase->widget()->setEnabled(true);
        }
        // Closing may leave the database in place without an exception. The count is tested so
        // that the name and the view are not cleared for a database that is still there.
        if (mainForm().m_root->DatabaseCount() > 0)
            throw std::runtime_error(
                TMainForm::tr("The database could not be removed from the project.").toStdString());
        // When the program is closing, the project's security mode and the view are left as they
        // are; clearing them would be work for a window about to go.
        if (closeApp)
            return;
        KTVProjectPtr project = mainForm().m_root->Project();
        project->SetSecurityMode(securityModeWithoutDatabase(project->SecurityMode()));
        mainForm().m_databaseName.clear();
        clearDatabaseView(mainForm());
    }
    if (mainForm().BtnGenerate)
        mainForm().BtnGenerate->setEnabled(mainForm().m_root->DatabaseCount() > 0);
}

// Asks before settings are lost. The two texts tell replacing the database from connecting to the
// same one again, and the second points to Synchronize as the gentler way. Without a current
// database there is nothing to lose, and no question is asked. Any answer but OK means no.
bool TMainFormDatabase::confirmReplacingDatabase(const QString &newName)
{
    if (mainForm().m_databaseName.isEmpty())
        return true;
    const QString question =
        mainForm().m_databaseName != newName
            ? TMainForm::tr(
                  "Are you sure you want to remove the current database '%1' and connect to "
                  "'%2'?\r\n\r\nWARNING: If you continue, all current settings (except project "
                  "level settings) will be lost.")
                  .arg(mainForm().m_databaseName, newName)
            : TMainForm::tr(
                  "Are you sure you want to connect to the database '%1' again?\r\n\r\nWARNING: "
                  "If you continue, all current settings (except project level settings) will be "
                  "lost. If you have altered the database and just want to update the project, "
                  "you should click Tools -> Synchronize.")
                  .arg(mainForm().m_databaseName);
    return showMessage(question, mtWarning, mbOK | mbCancel) == mrOk;
}

// The common road of both Connect paths after the input checks; false when it stopped.
bool TMainFormDatabase::connectAndBrowse(bool sqlPath)
{
    // Comes first because the lines below write to the model's project, which a session without a
    // named project may not have yet.
    if (mainForm().m_projectName.isEmpty())
        mainForm().NewProj();
    const QString newName = GetCurrentDbName();
    if (!confirmReplacingDatabase(newName))
        return false;
    mainForm().m_root->Project()->SetDynamicLoad(chkDynamicLoad->isChecked());
    // Both values describe the state before the connect and have to be taken now: the name is
    // overwritten below, and after a successful connect the count no longer tells whether there
    // was an earlier database.
    const QString oldName = mainForm().m_databaseName;
    const bool hadDatabase = mainForm().m_root->DatabaseCount() > 0;
    if (newName.isEmpty())
        return false;
    // Set before the connect, because CheckConnection writes this name into the status panel. The
    // catch block restores the old one.
    mainForm().m_databaseName = newName;
    mainForm().SetStatusPanel(
        4, sqlPath ? QStringLiteral("Connecting to '") + mainForm().m_databaseName +
                         QStringLiteral("', please wait...  ")
                   : QStringLiteral("Connecting to database, please wait...  "));
    try {
        // Turns each kind of failure into an exception, so that one catch block undoes the name.
        // An empty text means stop without a message box. toStdString gives UTF-8, which the catch
        // block reads back as such.
        if (!CheckConnection(true))
            throw std::runtime_error(std::string());
        const QString error = mainForm().m_root->Project()->LastError();
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    } catch (const std::exception &failure) {
        // The model kept the old database: so do the name, the tree and status panel 1.
        const QString text = QString::fromUtf8(failure.what());
        if (!text.isEmpty())
            showMessage(text, mtError);
        mainForm().m_databaseName = oldName;
        // With no earlier database there is no name worth keeping, and the status bar returns to
        // its empty state. If there was one, its tree and panel were not touched and still fit.
        if (!hadDatabase) {
            mainForm().m_databaseName.clear();
            mainForm().UpdateStatusBar(true);
        }
        return false;
    }
    if (hadDatabase) {
        // The old database's view goes only now that the new one is in the model.
        KTVProjectPtr project = mainForm().m_root->Project();
        // The old database's user table is no longer available, so a mode that relied on it is
        // reduced here, just as in RemoveDB.
        project->SetSecurityMode(securityModeWithoutDatabase(project->SecurityMode()));
        clearDatabaseView(mainForm());
        // CheckConnection wrote this panel already, but clearDatabaseView has since reset the
        // status bar, so the new name is written again.
        mainForm().SetStatusPanel(1, mainForm().m_databaseName + QStringLiteral("  "),
                                  Icons::image(4));
    }
    // Fills the emptied view from the new database. Only then can a first tree entry exist to be
    // selected; a database without entries leaves nothing selected.
    mainForm().BrowseData();
    if (mainForm().tvTables->topLevelItemCount() > 0)
        mainForm().tvTables->setCurrentItem(mainForm().tvTables->topLevelItem(0));
    if (mainForm().BtnGenerate)
        mainForm().BtnGenerate->setEnabled(true);
    if (QAction *autoSync = mainForm().action(QStringLiteral("dxBarBtnAutoSync")))
        autoSync->setChecked(mainForm().m_root->Project()->AutoSync());
    return true;
}

// Checks the input first, then splits: MySQL and PostgreSQL go through btnConnectSqlClick, the
// other types connect here. Both ways meet in connectAndBrowse and add to the recent lists only
// after it succeeded, so mistyped entries are not remembered.
void TMainFormDatabase::BtnConnectClick()
{
    if (!mainForm().m_root)
        throw std::runtime_error(
            TMainForm::tr("The project model is not available.").toStdString());
    if (!CheckConnectionInfo(true))
        return;
    const QString label = selectedLabel();
    if (label == kMySQL || label == kPostgreSQL) {
        btnConnectSqlClick();
        return;
    }
    // Read before connecting, so that the string remembered afterwards is the one that was used,
    // whatever the connect does to the boxes.
    const QString connStr = givenConnStr();
    if (!connectAndBrowse(false))
        return;
    if (label == kSQLite)
        addRecentEntry(kDbMRUList, kShortList, comboText(FileOpenEdit).trimmed());
    else if (label == kSqlServer)
        addRecentEntry(kServerMRUList, kServerListSize, comboText(cbDbServer).trimmed());
    // The settings store is readable by others: a string is kept there without its password.
    if (!connStr.isEmpty())
        addRecentEntry(kConnStrMRUList, kServerListSize, Database::withoutConnStrPassword(connStr));
}

// A tab without any project's connection: after a close no previous project's type, file,
// server or user is left in it.
void TMainFormDatabase::clearDatabaseTab()
{
    // A tab that was never built has no boxes to clear, and the pointers used below would still be
    // null.
    if (!BtnConnect)
        return;
    for (QComboBox *box : {FileOpenEdit, edConnStr, edConnectUrl, cbDbServer, cbDbName, cbSchema})
        box->setEditText(QString());
    for (QLineEdit *box : {edMappath, edDbPort, edOracleServiceName, edUID, edPWD, edSslCaCert,
                           edSslCert, edSslCipherList, edSslKey})
        box->clear();
    // Unticking also hides the URL row through the toggled handler. The line below has no such
    // effect, because the dynamic load box is connected to clicked only.
    chkURLConnect->setChecked(false);
    chkDynamicLoad->setChecked(false);
    // Returns to the first type in the list; if that is a change, cbDbTypeChange arranges the rows
    // to match. The mode list is reset after it, since a switch may refill it.
    if (mainForm().cbDbType->count() > 0)
        mainForm().cbDbType->setCurrentIndex(0);
    cbSslMode->setCurrentIndex(-1);
}

// The MySQL and PostgreSQL way. It expects that CheckConnectionInfo has passed and tests the
// database box once more, so a name made only of blanks is refused with a message instead of
// reaching connectAndBrowse.
void TMainFormDatabase::btnConnectSqlClick()
{
    if (comboText(cbDbName).trimmed().isEmpty()) {
        showMessage(TMainForm::tr("Please select a database."), mtWarning);
        focusIfPossible(cbDbName);
        return;
    }
    if (connectAndBrowse(true))
        addRecentEntry(kHostMRUList, kShortList, comboText(cbDbName).trimmed());
}
