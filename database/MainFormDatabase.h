#pragma once

#include "app/MainFormPart.h"
#include "database/ConnectionScript.h"
#include "database/ServerLists.h"

#include <memory>

namespace Database {
class TScriptKeySource;
}

// TMainForm's share for the database connection: the Database tab, connect and remove.
class TMainFormDatabase : public TMainFormPart<TMainFormDatabase>
{
public:
    // The tab's settings and the project's main database.
    TConnectionInfo GetConnectionInfo();
    void StoreConnectionInfo(const TConnectionInfo &info);
    void cbDbTypeChange();
    void chkURLConnectChange();
    void btnConnectOptionsClick();
    void FileOpenEditButtonClick();
    void FileOpenEditDropDown();
    void edSslCaCertPropertiesButtonClick();
    void edSslCertPropertiesButtonClick();
    void edSslKeyPropertiesButtonClick();
    void edMappathChange();
    void edConnectURLChange();
    void edConnectURLDropDown();
    void cbDbServerDropDown();
    void edDbPortChange();
    void btnTestURLClick();
    // Writes the connection scripts with their settings file into a folder the user picks, for
    // the web server (database/MainFormScript.cpp). The project's access key is made on the
    // first write and shown once; the program's requests to the scripts carry it.
    void btnServerScriptsClick();
    // The same into `folder` without asking; false when nothing was written.
    bool WriteServerScripts(const QString &folder);
    // The connection-string box of the types that take an ODBC string (ODBC, SQL Server).
    void edConnStrDropDown();
    void edConnStrButtonClick();
    void edConnStrChange();
    void UpdateConnString();
    // Empties the tab of any project's connection (after a close).
    void clearDatabaseTab();

    // Which database is meant: the type list's label, else the connected main database.
    bool IsMySQL();
    bool IsPostgreSQL();
    bool IsOracle();
    bool IsMSSQL();
    bool IsSQLite();
    bool IsPHPMySQL() { return IsMySQL(); }
    bool IsPHPPostgreSQL() { return IsPostgreSQL(); }
    bool IsPHPMySQLSelected();
    bool IsPHPPostgreSQLSelected();
    TdbType GetDbType();
    void GetSQLQuote(QString &sDlmtS, QString &sDlmtE);
    // The connection module's provider name for the project's database; `fallback` otherwise.
    QString GetProviderName(const QString &fallback);
    QString GetConnStr(bool dbName);
    QString GetConnStrValue(const QString &key);
    bool HasExtraConnStrOptions();
    QString GetCurrentDbName();
    QString SqlServerProvider() const { return m_sqlServerProvider; }
    QString MySqlOdbcDriver() const { return m_mySqlOdbcDriver; }
    QString PgOdbcDriver() const { return m_pgOdbcDriver; }

    // Connecting and removing.
    bool CheckConnectionInfo(bool checkDb);
    bool CheckConnection(bool closeFirst);
    void RemoveDB(bool closeApp);
    void BtnConnectClick();
    void btnConnectSqlClick();

    QLabel *lciDbFile = nullptr;
    QComboBox *FileOpenEdit = nullptr;
    QWidget *lcgDbPath = nullptr;
    QLineEdit *edMappath = nullptr;
    QLabel *lciConnectMethod = nullptr;
    QCheckBox *chkURLConnect = nullptr;
    QLabel *lciPHPDbURL = nullptr;
    QWidget *lcgPHPURLConnect = nullptr;
    QComboBox *edConnectUrl = nullptr;
    QPushButton *btnTestURL = nullptr;
    QPushButton *btnServerScripts = nullptr;
    QLabel *lciServer = nullptr;
    QComboBox *cbDbServer = nullptr;
    QLabel *lciPort = nullptr;
    QLineEdit *edDbPort = nullptr;
    QLabel *lciOracleServiceName = nullptr;
    QLineEdit *edOracleServiceName = nullptr;
    QLabel *lciUserId = nullptr;
    QLineEdit *edUID = nullptr;
    QLabel *lciPassword = nullptr;
    QLineEdit *edPWD = nullptr;
    QLabel *lciDbName = nullptr;
    QComboBox *cbDbName = nullptr;
    QLabel *lciSchema = nullptr;
    QComboBox *cbSchema = nullptr;
    QLabel *lciConnectOptions = nullptr;
    QToolButton *btnConnectOptions = nullptr;
    QGroupBox *lcgConnectOptions = nullptr;
    QLineEdit *edSslCaCert = nullptr;
    QLineEdit *edSslCert = nullptr;
    QLineEdit *edSslCipherList = nullptr;
    QLineEdit *edSslKey = nullptr;
    QComboBox *cbSslMode = nullptr;
    QCheckBox *chkDynamicLoad = nullptr;
    QPushButton *BtnConnect = nullptr;
    QLabel *lciConnStr = nullptr;
    QComboBox *edConnStr = nullptr;

    bool DetectSqlServerProvider();
    void TabDatabaseShow();

    // The connection script and the tunnel test (database/MainFormScript.cpp). GetXMLSchema
    // shows what fails; its outcome is Failed (the designed -1) or NoResult on failure.
    Database::TScriptResult GetXMLSchema(int Action, const QString &Param, bool Silent);
    QString HTTPGet(const QString &AURL);
    bool IsHttpTunnel(const QString &AUrl);
    bool IsUrlConnect();
    QString GetHttpUrl();
    // The server lists of the Database and Schema boxes, filled as their lists open.
    void cbDbNameDropDown();
    void cbSchemaDropDown();

    // Synchronisation with the database (database/MainFormSync.cpp).
    void dxBarBtnSyncClick();
    bool SynchronizeDB(bool CheckLinkDb);
    void dxBarBtnSyncTableClick(QObject *Sender);
    void SynchronizeObject(QTreeWidgetItem *node, const QString &name);
    void dxBarBtnAutoSyncClick();
    // Whether the tab's type label may synchronise a project of that type.
    static bool databaseTypeAgrees(const QString &label, const QString &dbType);
    // The commands of this share, the File Upload box and the activation handlers; made once.
    void connectDatabaseCommands();
    // The upload folder and the activation timer.
    void edUploadPathChange();
    void ApplicationEvents1Activate();
    void ApplicationEvents1Deactivate();
    QLineEdit *edUploadPath = nullptr;

protected:
    void buildDatabaseTab();
    void buildSslOptions();
    QWidget *fileBox(QWidget *box, void (TMainForm::*onBrowse)());
    void setDbRowVisible(QWidget *field, bool visible);
    Database::TConnectedDatabase connectedDatabase();
    Database::TConnectionBoxes connectionBoxes();
    QString selectedLabel() const;
    void selectLabel(const QString &label);
    void showSqlServerFields(const QString &connStr);
    void showStoredConnection(const KTVDatabasePtr &database);
    void focusMissingPassword(const KTVDatabasePtr &database);
    bool confirmReplacingDatabase(const QString &newName);
    bool connectAndBrowse(bool sqlPath);
    void browseFile(QLineEdit *box, const QString &filter);
    void addRecentEntry(const QString &section, int maxCount, const QString &entry);
    QStringList recentEntries(const QString &section, int maxCount) const;
    void connectDatabaseTabHandlers();
    static bool takesConnStr(const QString &label);
    // The connection-string box's text when the selected type takes one; else empty.
    QString givenConnStr() const;
    Database::TScriptValues scriptValues();
    Database::TListBoxes listBoxes();
    bool listsThroughScript();
    void askToViewSyncReport(const QString &text, TMsgDlgType kind);
    void openSyncReport();
    void buildFileUploadTab();

    QFormLayout *m_dbForm = nullptr;
    QFormLayout *m_sslForm = nullptr;
    QString m_sqlServerProvider;
    QString m_mySqlOdbcDriver;
    QString m_pgOdbcDriver;
    bool m_fillingDatabaseTab = false;
    // Hands the open project's access key to the requests to the scripts.
    std::shared_ptr<Database::TScriptKeySource> m_scriptKeySource;

    TMainFormDatabase() = default;
    ~TMainFormDatabase() = default;
};
