#pragma once

// The main window on a new project connected to an SQLite database of the test's own, made from
// the test's statements, with the query builder the window's object commands open.
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "database/dmUniDac.h"
#include "model/Root.h"
#include "objects/frmQueryBuilder.h"
#include "tests/main/MainWindowFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TSqliteProjectWindowTest : public TMainWindowTest
{
protected:
    // Makes `<name>.db` from `statements` and opens a new project `name` connected to it.
    void openProject(const QString &name, const QStringList &statements)
    {
        databaseFile = files.filePath(name + QStringLiteral(".db"));
        run(statements);
        form->ROOT()->NewProject(name);
        form->SetPROJECT(form->ROOT()->Project());
        KTVConnectValues values;
        values.dbType = QStringLiteral("SQLITE");
        values.dbPhyPath = databaseFile;
        values.dbConnectMethod = QStringLiteral("DIRECT");
        form->ROOT()->Connect(values);
        ASSERT_EQ(form->PROJECT()->LastError(), QString());
        if (!frmQueryBuilder)
            builder = std::make_unique<TfrmQueryBuilder>(form.get());
        form->BrowseData();
        ShowAgain::resetFlags();
        MessageService::clearTest();
    }
    void TearDown() override
    {
        builder.reset();
        dmUniDac = nullptr;
        TMainWindowTest::TearDown();
    }

    // Runs `statements` on the project's database file, apart from the program's connection.
    void run(const QStringList &statements)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sqlite-project-fixture");
            db.setDatabaseName(databaseFile);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString &statement : statements)
                ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        }
        QSqlDatabase::removeDatabase("sqlite-project-fixture");
    }

    QTemporaryDir files;
    QString databaseFile;
    TdmUniDac module;
    std::unique_ptr<TfrmQueryBuilder> builder;
};
