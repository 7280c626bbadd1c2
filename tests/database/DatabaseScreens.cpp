// Pictures for a person to look at: the Create Table dialog with the shipped statements, and
// the Schema list of the Database tab opened on the PostgreSQL test server. Run on an X display
// with a window manager, the output folder as its argument, after sourcing the servers'
// environment; each picture is the whole screen taken with ImageMagick's import.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "database/frmCreateTable.h"
#include "platform/SettingsStore.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

bool screenshot(const QString &path)
{
    QTest::qWait(800);
    return QProcess::execute(QStringLiteral("import"),
                             {QStringLiteral("-window"), QStringLiteral("root"), path}) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString screens = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    MessageService::setTestMode(true);
    QTemporaryDir settings;
    TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"),
                                          buildTreePath(VARNISTO_BASE_FOLDER));
    TMainForm form;
    form.resize(1100, 720);
    form.show();

    TfrmCreateTable dialog(&form, {buildTreePath(VARNISTO_BASE_FOLDER), dbMySQL, {"`", "`"}, {}});
    for (const char *id : {"UserLevels", "UserLevelPermissions", "EmailHistory", "AuditTrail"})
        dialog.AddStatement(QLatin1String(id));
    if (!dialog.loadStatements())
        return 1;
    dialog.show();
    if (!screenshot(QDir(screens).filePath(QStringLiteral("create-table.png"))))
        return 1;
    dialog.hide();

    const auto args = ServerEnvironment::openArgs({"PostgreSQL", "PG", "PostgreSQL"});
    if (!args) {
        QTextStream(stderr) << "PostgreSQL's variables are not set\n";
        return 1;
    }
    form.PageControl2->setCurrentWidget(form.TabDatabase);
    form.TabDatabaseShow();
    form.cbDbType->setCurrentIndex(form.cbDbType->findText(QStringLiteral("PostgreSQL")));
    form.cbDbServer->setEditText(args->Server);
    form.edDbPort->setText(args->Port);
    form.edUID->setText(args->Username);
    form.edPWD->setText(args->Password);
    form.cbDbName->setEditText(args->Database);
    form.cbSchema->showPopup();
    const bool taken = screenshot(QDir(screens).filePath(QStringLiteral("schema-list.png")));
    form.cbSchema->hidePopup();
    QStringList shown = MessageService::shownTexts();
    if (!shown.isEmpty())
        QTextStream(stderr) << shown.join(QLatin1Char('\n')) << '\n';
    return taken && shown.isEmpty() ? 0 : 1;
}
