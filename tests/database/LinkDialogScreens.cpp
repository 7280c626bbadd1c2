// Pictures for a person to look at: the linked tables dialog listing a second SQLite database
// with a ticked row, and the linked database dialog for a PostgreSQL link and for SQLite. Run
// on an X display with a window manager, the output folder as its argument; each picture is
// the whole screen taken with ImageMagick's import.
#include "ui/MessageService.h"
#include "database/frmDatabase.h"
#include "database/frmLinkTable.h"
#include "platform/SettingsStore.h"
#include "model/KTVProject.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Returns true only when import exits with code 0. QProcess::execute blocks until the program ends
// and gives a negative value when it cannot be started, so a machine without ImageMagick also
// yields false.
bool screenshot(const QString &path)
{
    // The wait keeps the event loop running, so a dialog shown just before can be mapped and
    // painted. A plain sleep would block painting.
    QTest::qWait(800);
    return QProcess::execute(QStringLiteral("import"),
                             {QStringLiteral("-window"), QStringLiteral("root"), path}) == 0;
}

// Errors are not reported here. A failed statement shows up only as a table lacking in the
// picture.
void makeSqlite(const QString &file, const QStringList &statements)
{
    {
        // The inner block ends the life of db and q before removeDatabase, which must not run
        // while a connection object or query still exists. Removing the name also lets the next
        // call use "s" again.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("s"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        for (const QString &statement : statements)
            q.exec(statement);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("s"));
}

} // namespace

// Ends with 1 at the first picture that fails, so the later ones are not taken. A result of 0 says
// only that import succeeded three times; how the dialogs look is for a person to judge.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString screens = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    MessageService::setTestMode(true);
    // Declared before the root and the dialogs, so it is destroyed after them and the database
    // files outlive their users.
    QTemporaryDir folder;
    TSettingsStore::setProgramFile(folder.filePath(QStringLiteral("17.0.ini")));
    const QString main = folder.filePath(QStringLiteral("main.db"));
    const QString shop = folder.filePath(QStringLiteral("shop.db"));
    makeSqlite(main, {QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY)")});
    makeSqlite(shop, {QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, total REAL)"),
                      QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY)"),
                      QStringLiteral("CREATE TABLE products (code TEXT)"),
                      QStringLiteral("CREATE VIEW big_orders AS SELECT * FROM orders")});
    const KTVPtr root = CoKTV::Create();
    root->NewProject(QStringLiteral("linked"));
    KTVConnectValues values;
    values.dbType = QStringLiteral("SQLITE");
    values.dbPhyPath = main;
    root->Connect(values);
    // The same values are used again: dbType stays SQLITE from the project's own connection, and
    // only the path and the name change.
    values.dbPhyPath = shop;
    values.dbName = QStringLiteral("shop.db");
    root->AddLinkDatabase(values);
    const QStringList labels{"MySQL", "PostgreSQL", "Oracle", "SQLite"};

    TfrmLinkTable tables(*root, labels, QString());
    tables.show();
    QTest::qWait(200);
    // Selecting the database comes before reading the tree, because the rows belong to the
    // selected entry.
    tables.findChild<QComboBox *>(QStringLiteral("edDatabase"))->setCurrentIndex(0);
    auto *tree = tables.findChild<QTreeWidget *>(QStringLiteral("tlTables"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        // Leaving products without a tick puts both states of a row into one picture.
        if (tree->topLevelItem(i)->text(0) != QLatin1String("products"))
            tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    if (!screenshot(QDir(screens).filePath(QStringLiteral("link-tables.png"))))
        return 1;
    // The picture covers the whole screen, so a dialog left open would appear in the next one.
    tables.hide();

    TfrmDatabase database(*root, labels, QString());
    database.findChild<QComboBox *>(QStringLiteral("cbDbType"))->setCurrentText("PostgreSQL");
    // These values are only for show: the confirm handler is not called on this dialog.
    database.findChild<QComboBox *>(QStringLiteral("cbDbServer"))->setEditText("localhost");
    database.findChild<QLineEdit *>(QStringLiteral("edUID"))->setText("shop");
    database.findChild<QLineEdit *>(QStringLiteral("edPWD"))->setText("secret");
    database.findChild<QComboBox *>(QStringLiteral("cbDbName"))->setEditText("shop");
    database.findChild<QComboBox *>(QStringLiteral("cbSchema"))->setEditText("sales");
    database.btnConnectOptionsClick();
    database.show();
    if (!screenshot(QDir(screens).filePath(QStringLiteral("link-database-pg.png"))))
        return 1;
    database.hide();

    // A new dialog, so nothing typed for PostgreSQL above carries over.
    TfrmDatabase sync(*root, labels, QString());
    sync.setConfirmCaption(QStringLiteral("Synchronize"));
    // Item counts from 1, so this is the shop.db link, the only one added.
    sync.SetConnectionInfo(root->Project()->LinkDatabases()->Item(1));
    sync.show();
    if (!screenshot(QDir(screens).filePath(QStringLiteral("link-database-sqlite.png"))))
        return 1;
    return 0;
}
