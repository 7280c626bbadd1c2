// Writes the demo project: a project on the demo SQLite database, connected and saved through
// the model. The database file is named relative to the project file, so the written file
// holds no path of the machine that made it.
//
//   varnisto_make_demo <demo.db> <demo.qrx>

#include "app/KTV.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "varnisto_make_demo: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir work;
    // Built-in defaults only: the user's saved defaults must not reach the shipped file.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path()));
    qputenv("HOME", QFile::encodeName(work.path()));
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: varnisto_make_demo <demo.db> <demo.qrx>"));
    const QString databaseFile = QFileInfo(args[1]).fileName();
    const QString workFile = QDir(work.path()).filePath(QStringLiteral("demo.qrx"));
    if (!QFile::copy(args[1], QDir(work.path()).filePath(databaseFile)))
        return fail(QStringLiteral("cannot read %1").arg(args[1]));

    const KTVPtr model = CoKTV::Create();
    model->NewProject(QStringLiteral("demo"));
    // Saved once first, so that the relative database file is found beside the project file.
    if (!model->SaveProject(workFile))
        return fail(model->Project()->LastError());
    KTVConnectValues values;
    values.dbName = QFileInfo(databaseFile).completeBaseName();
    values.dbType = QStringLiteral("SQLITE");
    values.dbPhyPath = databaseFile;
    values.dbConnectMethod = QStringLiteral("DIRECT");
    model->Connect(values);
    if (!model->Project()->LastError().isEmpty())
        return fail(model->Project()->LastError());
    // The objects keep the pages, sort links and quick search a read from the database gives.
    const KTVTablesPtr tables = model->Project()->Database()->Tables();
    if (!model->SaveProject(workFile))
        return fail(model->Project()->LastError());

    QFile::remove(args[2]);
    if (!QFile::copy(workFile, args[2]))
        return fail(QStringLiteral("cannot write %1").arg(args[2]));
    std::printf("%s: %d objects\n", qPrintable(args[2]), tables->Count());
    return 0;
}
