/*
 * Runs the same project steps against whichever database GetParam names. setUpProject prepares the
 * database and the main window, connectProject binds the project to it, generatedTable switches a
 * table on, and generate and startPhp make the site and serve it. scalar and execute then work on
 * that same database, through m_sqliteFile or the m_admin connection. The steps build on one
 * another, so a test has to stop when one fails.
 */
#include "tests/e2e/E2eProjectTest.h"

#include "app/KTV.h"
#include "app/MessageService.h"
#include "app/ShowAgainMessages.h"
#include "generation/ProgressForm.h"
#include "tests/e2e/E2eGeneration.h"

#include <QCheckBox>
#include <QSqlQuery>

namespace E2eGeneration {

void TProjectTest::setUpProject(const QString &project, const QString &sqliteName,
                                const TFixtures &fixtures)
{
    MessageService::clearTest();
    ShowAgain::resetFlags();
    m_project = project;
    useProgramSettings(m_folder.path(), QStringLiteral(VARNISTO_BASE_FOLDER));
    if (isSqlite()) {
        m_sqliteFile = m_folder.filePath(sqliteName);
        ASSERT_NO_FATAL_FAILURE(createSqlite(m_sqliteFile, fixtures.sqlite));
    } else {
        const auto found = ServerEnvironment::argsOrSkip(GetParam());
        // Leaves m_form null, so a test must check for this before it goes on to connectProject.
        if (!found)
            return;
        m_args = *found;
        ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(
            m_admin, m_args, isPostgres() ? fixtures.postgres : fixtures.mariadb));
    }
    // Built after the settings file is switched, so the window finds the test's own file in place.
    m_form = std::make_unique<TMainForm>();
    MessageService::clearTest();
    m_form->ROOT()->NewProject(project);
    m_form->SetProjectName(project);
}

void TProjectTest::TearDown()
{
    // php goes first, while the site folder it serves still exists.
    stopPhp(m_php);
    m_form.reset();
    MessageService::clearTest();
}

void TProjectTest::connectProject(const QString &pgSchema,
                                  const std::function<bool(const QString &)> &keep)
{
    const KTVConnectValues values =
        directConnection(m_project, isSqlite() ? m_sqliteFile : QString(), m_args,
                         isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL"),
                         isPostgres() ? pgSchema : QString());
    KTV &root = *m_form->ROOT();
    root.Connect(values);
    ASSERT_EQ(root.Project()->LastError(), QString());
    m_form->SetPROJECT(root.Project());
    const KTVDatabasePtr database = root.Project()->Database();
    // Names are gathered first and deleted afterwards, since deleting inside the loop could shift
    // the 1-based indexes and skip an object.
    QStringList others;
    for (int i = 1; i <= database->ObjectCount(); ++i) {
        const QString name = database->ObjectByIndex(i)->TblName();
        if (!keep(name))
            others << name;
    }
    for (const QString &name : others)
        database->Tables()->Delete(name);
}

// Null when the database has no such table, which the caller must check. BrowseData comes last,
// after the flags are set.
KTVTablePtr TProjectTest::generatedTable(const QString &name)
{
    const KTVTablePtr table = m_form->PROJECT()->Database()->TableByName(name);
    if (!table)
        return table;
    table->SetTblGen(true);
    for (const char *page : {"TblView", "TblEdit", "TblDelete", "TblAdd"})
        table->SetProperty(QLatin1String(page), true);
    m_form->BrowseData();
    return table;
}

void TProjectTest::generate()
{
    m_form->chkbxBrowse->setChecked(false);
    generateAll(*m_form, QStringLiteral(VARNISTO_BASE_FOLDER "/tpl20210.zip"), site());
    ASSERT_EQ(m_form->ProgressForm, nullptr)
        << consoleText(*m_form).toStdString()
        << MessageService::shownTexts().join('\n').toStdString();
}

QString TProjectTest::startPhp()
{
    // The member hides the namespace's function of the same name, so the call has to be qualified.
    return E2eGeneration::startPhp(m_php, site(), m_folder.filePath(QStringLiteral("sessions")));
}

QVariant TProjectTest::scalar(const QString &sql)
{
    if (isSqlite())
        return sqliteScalar(m_sqliteFile, sql);
    QSqlQuery query(m_admin.database());
    return query.exec(sql) && query.next() ? query.value(0) : QVariant();
}

void TProjectTest::execute(const QString &sql)
{
    if (isSqlite()) {
        // Named so that the bytes outlive the pointer put into the array.
        const QByteArray statement = sql.toUtf8();
        const char *const statements[] = {statement.constData()};
        ASSERT_NO_FATAL_FAILURE(createSqlite(m_sqliteFile, statements));
        return;
    }
    QSqlQuery query(m_admin.database());
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
}

// Does nothing when the admin connection was never opened. PostgreSQL loses the whole schema with
// its contents, MariaDB the one table.
void TProjectTest::dropFixture(const QString &pgSchema, const QString &table)
{
    if (!m_admin.isOpen() || isSqlite())
        return;
    QSqlQuery(m_admin.database())
        .exec(isPostgres() ? QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(pgSchema)
                           : QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
}

// With shop and orders this gives shop.orders on PostgreSQL and orders elsewhere.
QString TProjectTest::tableName(const QString &pgSchema, const QString &table) const
{
    return isPostgres() ? pgSchema + QLatin1Char('.') + table : table;
}

} // namespace E2eGeneration
