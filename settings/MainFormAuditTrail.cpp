// The Audit Trail tab's table commands and "Create email history table": the table box's
// items, the column mapping sheet, and the creation of the two log tables on the project's
// database (the create-table dialog's statement run through the connection script or the
// connection module, the project synchronised, the chosen names stored).
#include "app/MainForm.h"

#include "ui/qvMessageBoxDlg.h"
#include "database/frmCreateTable.h"
#include "objects/ObjectKindList.h"
#include "settings/ProjectDatabaseRoads.h"
#include "settings/frmSetting.h"

#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

// The e-mail history's settings by the statement's field ids, table first.
const std::pair<const char *, const char *> kEmailLogSettings[] = {
    {"", "EmailLogTable"},
    {"DateTime", "EmailLogFieldDateTime"},
    {"IP", "EmailLogFieldIp"},
    {"Sender", "EmailLogFieldSender"},
    {"Recipient", "EmailLogFieldRecipient"},
    {"Subject", "EmailLogFieldSubject"},
    {"Message", "EmailLogFieldMessage"},
};

int message(const QString &text, TMsgDlgType kind)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, kind, mbOK, 0);
}

// createLogTable asks this before it opens its dialog, so for another type no statement is built
// or run.
bool supportedType(TdbType type)
{
    return type == dbAccess || type == dbMSSQL || type == dbMySQL || type == dbOracle ||
           type == dbPostgreSQL || type == dbSQLite;
}

// Access names the primary key "PrimaryKey": the text from the first "CONSTRAINT" up to the
// first "PRIMARY KEY" becomes "CONSTRAINT PrimaryKey " wherever it occurs.
QString accessPrimaryKey(const QString &sql)
{
    const int constraint = sql.indexOf(QLatin1String("CONSTRAINT"), 0, Qt::CaseInsensitive);
    const int primary = sql.indexOf(QLatin1String("PRIMARY KEY"), 0, Qt::CaseInsensitive);
    // The second test also covers a missing "PRIMARY KEY", whose index is -1. Otherwise
    // "CONSTRAINT PK_log PRIMARY KEY" becomes "CONSTRAINT PrimaryKey PRIMARY KEY".
    if (constraint < 0 || primary < constraint)
        return sql;
    QString result = sql;
    return result.replace(sql.mid(constraint, primary - constraint),
                          QStringLiteral("CONSTRAINT PrimaryKey "));
}

// Gives a name the letter case under which it is stored in the settings: "LogTable" becomes
// "logtable" for MySQL and PostgreSQL, "LOGTABLE" for Oracle, and stays as it is for the others.
QString convertedName(const QString &name, TdbType type)
{
    if (type == dbMySQL || type == dbPostgreSQL)
        return name.toLower();
    return type == dbOracle ? name.toUpper() : name;
}

} // namespace

// Creates the column mapping button and connects the three commands. The create button is only
// connected here, so it has to exist before this call.
void TMainFormPhpPage::buildAuditTrailCommands(QWidget *tableRow)
{
    TMainForm &form = mainForm();
    btnAuditTrailFields = new QToolButton(tableRow);
    btnAuditTrailFields->setObjectName(QStringLiteral("btnAuditTrailFields"));
    btnAuditTrailFields->setText(QStringLiteral("..."));
    btnAuditTrailFields->setToolTip(TMainForm::tr("Field Names (Audit Trail Table)"));
    // Turns a form method into a slot that runs inside form.guard. The inner lambdas copy the
    // method pointer, because they outlive the call that made them.
    const auto run = [&form](void (TMainForm::*handler)()) {
        return [&form, handler] { form.guard([&form, handler] { (form.*handler)(); }); };
    };
    TMainForm::connect(btnAuditTrailFields, &QToolButton::clicked, &form,
                       run(&TMainForm::cbAuditTrailTableButtonClick));
    TMainForm::connect(btnCreateAuditTrailTable, &QPushButton::clicked, &form,
                       run(&TMainForm::btnCreateAuditTrailTableClick));
    if (QAction *command = form.action(QStringLiteral("dxBarBtnCreateEmailHistoryTable")))
        TMainForm::connect(command, &QAction::triggered, &form,
                           run(&TMainForm::dxBarBtnCreateEmailHistoryTableClick));
}

// Rebuilds the box from the object list while keeping the project's stored table selected.
// createLogTable calls it as well, after storing a new table name.
void TMainFormPhpPage::cbAuditTrailTableDropDown()
{
    TMainForm &form = mainForm();
    // Clearing and refilling the box would otherwise send change signals as if the user had picked
    // another table.
    const QSignalBlocker blocker(cbAuditTrailTable);
    const QString stored = projectOpen() ? form.m_project->AuditTrailTable() : QString();
    cbAuditTrailTable->clear();
    cbAuditTrailTable->addItem(QString());
    const TObjectKindList &kinds = form.ObjectKindList();
    for (int i = 0; i < kinds.count(); ++i) {
        const int code = kinds.code(i);
        if ((code == 1 || code == 2 || code == 3 || code == 6) && form.IsLoaded(kinds.name(i)))
            cbAuditTrailTable->addItem(kinds.name(i));
    }
    // A stored table that is not among the listed objects is added at the end, so that opening the
    // list does not lose the setting.
    if (!stored.isEmpty() && cbAuditTrailTable->findText(stored) < 0)
        cbAuditTrailTable->addItem(stored);
    // With nothing stored, the search text is empty and finds the blank first item.
    cbAuditTrailTable->setCurrentIndex(cbAuditTrailTable->findText(stored));
}

void TMainFormPhpPage::cbAuditTrailTableButtonClick()
{
    mapAuditTrailColumns(nullptr);
}

// Shows the statement's fields as sheet rows with the table's columns as choices. Returns true
// once the rows are stored; a missing table name, an unreadable file or a cancelled sheet returns
// false with no setting changed.
bool TMainFormPhpPage::mapAuditTrailColumns(const std::function<bool(TfrmSetting &)> &answer)
{
    TMainForm &form = mainForm();
    const QString table = cbAuditTrailTable->currentText().trimmed();
    if (table.isEmpty()) {
        message(TMainForm::tr("Please select the Audit Trail Table first."), mtError);
        if (cbAuditTrailTable->isEnabled() && cbAuditTrailTable->isVisible())
            cbAuditTrailTable->setFocus();
        return false;
    }
    const QString path =
        QDir::toNativeSeparators(form.BaseFolder() + QStringLiteral("/src/sql.xml"));
    QFile file(path);
    if (!file.exists()) {
        message(TMainForm::tr("File %1 not found.").arg(path), mtError);
        return false;
    }
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) {
        message(TMainForm::tr("Failed to load %1.").arg(path), mtError);
        return false;
    }
    // The statement by its id as a string (the id is text in the file).
    QDomNodeList fields;
    // The loop runs to the end, so the last statement with this id counts. If there is none, the
    // field list stays empty.
    const QDomNodeList statements = document.elementsByTagName(QStringLiteral("statement"));
    for (int i = 0; i < statements.count(); ++i) {
        const QDomElement statement = statements.at(i).toElement();
        if (statement.attribute(QStringLiteral("id")) == QLatin1String("AuditTrail"))
            fields = statement.elementsByTagName(QStringLiteral("field"));
    }
    // The leading empty name lets a row be left without a column. A table that the model does not
    // have offers this blank choice alone.
    QStringList fieldNames{QString()};
    if (const KTVTablePtr object = form.m_project->Database()->TableByName(table)) {
        for (int i = 1; i <= object->Fields()->Count(); ++i)
            fieldNames << object->Fields()->Item(i)->Name();
    }
    TfrmSetting sheet(&form, form.ROOT());
    sheet.setWindowTitle(TMainForm::tr("Field Names (Audit Trail Table)"));
    sheet.LoadFromNodes(fields, fieldNames);
    if (!(answer ? answer(sheet) : sheet.Execute()))
        return false;
    // The row names serve directly as the setting names, so the field ids in the XML file decide
    // which settings are written.
    for (const QString &row : sheet.editorRowNames())
        form.m_root->SetSetting(row, sheet.rowValue(row));
    return true;
}

void TMainFormPhpPage::btnCreateAuditTrailTableClick()
{
    createLogTable(QStringLiteral("AuditTrail"), nullptr);
}

void TMainFormPhpPage::dxBarBtnCreateEmailHistoryTableClick()
{
    createLogTable(QStringLiteral("EmailHistory"), nullptr);
}

// Builds the statement in the dialog, runs it, synchronises the project and then stores the names.
// Each step needs the one before it, and the first failure or a cancelled dialog ends the method
// with false. When answer is given it takes the place of Execute().
bool TMainFormPhpPage::createLogTable(const QString &statementId,
                                      const std::function<bool(TfrmCreateTable &)> &answer)
{
    TMainForm &form = mainForm();
    if (!projectOpen() || form.m_root->DatabaseCount() < 1)
        return false;
    const TdbType type = form.GetDbType();
    if (!supportedType(type)) {
        message(TMainForm::tr("Database type not supported."), mtInformation);
        return false;
    }
    const KTVProjectPtr project = form.m_project;
    const KTVDatabasePtr database = project->Database();
    const bool audit = statementId == QLatin1String("AuditTrail");
    QString sql, tableName;
    QList<Database::TCreateTableName> fields;
    {
        // The block ends the dialog's life before the statement runs; the SQL, table name and
        // fields are copied out first.
        TfrmCreateTable dialog(&form, {form.BaseFolder(),
                                       type,
                                       {database->QuoteStart(), database->QuoteEnd()},
                                       database->DbSchema()});
        const int index = dialog.AddStatement(statementId);
        // Without Execute() the statements have to be loaded explicitly before answer sees the
        // dialog.
        if (!(answer ? dialog.loadStatements() && answer(dialog) : dialog.Execute()))
            return false;
        sql = dialog.GetSQL(index).trimmed();
        tableName = dialog.GetName(index);
        for (const Database::TCreateTableStatement &statement : dialog.statements()) {
            if (statement.statementId == statementId)
                fields = statement.fields;
        }
    }
    // Dynamic loading is off while the statement runs and the project is synchronised. The guard
    // puts the former value back on success and on each failure below.
    const bool dynamicLoad = project->DynamicLoad();
    project->SetDynamicLoad(false);
    const auto restore = qScopeGuard([&] { project->SetDynamicLoad(dynamicLoad); });
    if (audit && database->DbProvider().contains(QLatin1String("ACCESS"), Qt::CaseInsensitive))
        sql = accessPrimaryKey(sql);
    if (!runOnProjectDatabase(sql))
        return false;
    // The statement has already run here, so a failure leaves the new table in place without its
    // names in the settings.
    if (!form.SynchronizeDB(false)) {
        message(project->LastError(), mtError);
        return false;
    }
    if (audit) {
        project->SetAuditTrailTable(convertedName(tableName, type));
        for (const Database::TCreateTableName &field : fields)
            form.m_root->SetSetting(field.id, convertedName(field.name, type));
        // The refill reads the project's table name, so it has to follow SetAuditTrailTable.
        cbAuditTrailTableDropDown();
        cbAuditTrailTable->setCurrentText(tableName);
        message(TMainForm::tr("Table has been created successfully."), mtInformation);
        return true;
    }
    // A field found by its id supplies its name, so "Sender" fills EmailLogFieldSender. The first
    // entry's empty id is meant for no field, and its setting then keeps the table name.
    for (const auto &[id, setting] : kEmailLogSettings) {
        QString name = tableName;
        for (const Database::TCreateTableName &field : fields) {
            if (field.id == QLatin1String(id))
                name = field.name;
        }
        form.m_root->SetSetting(QLatin1String(setting), name);
    }
    message(TMainForm::tr("Email history table has been created successfully."), mtInformation);
    return true;
}

// Passes the statement on as a list of one.
bool TMainFormPhpPage::runOnProjectDatabase(const QString &sql)
{
    return Settings::runOnProjectDatabase(mainForm(), {sql});
}
