#pragma once

#include "model/KTV.h"
#include "model/KTVDatabase.h"
#include "database/ConnectionScript.h"
#include "database/LinkDatabaseRules.h"
#include "database/ServerLists.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmDatabase;
}

// "Database Connection": the connection of one linked database. Confirming adds it to the
// project (the fresh dialog, "Connect") or replaces its connection ("Synchronize", after
// SetConnectionInfo); the dialog closes with OK only while the project reports no error. The
// rules without widgets are in database/LinkDatabaseRules.h.
class TfrmDatabase : public QDialog
{
public:
    // `labels`: the main window's database type list; `mySqlOdbcDriver` the connection strings'
    // MySQL driver name.
    TfrmDatabase(KTV &root, const QStringList &labels, const QString &mySqlOdbcDriver,
                 QWidget *parent = nullptr);
    ~TfrmDatabase() override;

    // The linked database the dialog edits; empty for a new one until it was added.
    KTVLinkDatabasePtr Db;

    void SetConnectionInfo(const KTVLinkDatabasePtr &ADb);
    KTVConnectValues GetConnectionInfo() const;
    Database::TLinkForm form() const;
    // One request to the connection script at the dialog's URL; shows what fails.
    Database::TScriptResult GetXMLSchema(int Action, const QString &Param, bool Silent);
    // Shows the first failing check and focuses its control; true when all pass.
    bool ValidateConnectionInput(bool CheckDb);
    bool ConnectLinkDatabase();
    void ConnectAndReport();
    QString GetDatabaseDisplayName() const;
    bool IsMySQL() const;
    bool IsPostgreSQL() const;
    void setConfirmCaption(const QString &caption);
    // Whether the address answers as the connection library's HTTP tunnel; tests replace it.
    std::function<bool(const QString &)> isHttpTunnel;
    // The project file, so that a relative SQLite file is found from its folder.
    QString projectFile;

    void cbDbTypeChange();
    void chkURLConnectPropertiesChange();
    void btnConnectOptionsClick();
    void btnTestURLClick();
    void DlgBtnsClickOk();
    bool FormCloseQuery(int result) const;
    void cbDbServerDropDown();
    void edConnectUrlDropDown();
    void FileOpenEditDropDown();
    void cbDbNameDropDown();
    void cbSchemaDropDown();
    void FileOpenEditButtonClick();
    void edSslCaCertPropertiesButtonClick();
    void edSslCertPropertiesButtonClick();
    void edSslKeyPropertiesButtonClick();

    void done(int result) override;

private:
    void selectLabel(const QString &label);
    QString label() const;
    void arrangeRows();
    bool urlThroughScript() const;
    void remember(const QString &section, int maxCount, const QString &entry);
    QStringList recent(const QString &section, int maxCount) const;
    void browse(QWidget *box, const QString &filter);
    Database::TListBoxes listBoxes() const;

    std::unique_ptr<Ui::TfrmDatabase> ui;
    KTV &m_root;
    QString m_mySqlOdbcDriver;
};
