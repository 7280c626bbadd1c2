#pragma once

// Steps of the tests that need a project saved and opened again on a small SQLite database.
#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "app/MainForm.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace SavedProject {

// A SQLite file `name`.db in `folder` holding one table; its path.
inline QString makeDatabase(const QTemporaryDir &folder, const QString &name)
{
    const QString database = folder.filePath(name + QStringLiteral(".db"));
    const QString connection = QStringLiteral("saved-project-") + name;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(database);
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)"));
    }
    QSqlDatabase::removeDatabase(connection);
    return database;
}

// Connects the window's project directly to the SQLite file.
inline void connectDirect(TMainForm &form, const QString &database)
{
    KTVConnectValues values;
    values.dbName = QFileInfo(database).fileName();
    values.dbType = QStringLiteral("SQLITE");
    values.dbPhyPath = database;
    values.dbConnectMethod = QStringLiteral("DIRECT");
    form.ROOT()->Connect(values);
}

// Saves the project as `name`.qrx in `folder` and opens it again in the window; the file.
inline QString saveAndReopen(TMainForm &form, const QTemporaryDir &folder, const QString &name)
{
    const QString file = folder.filePath(name + QStringLiteral(".qrx"));
    form.ROOT()->SaveProject(file);
    form.ROOT()->OpenProject(file, false);
    form.SetPROJECT(form.ROOT()->Project());
    return file;
}

} // namespace SavedProject
