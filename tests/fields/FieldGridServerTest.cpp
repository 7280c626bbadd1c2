/*
 * Checks the fields grid against live PostgreSQL and MariaDB servers by reading the type, size,
 * key and search texts it shows for one fixture table. The test parameter names the server. SetUp
 * builds the table over an admin connection, connects the form's project to the same database and
 * loads the grid, and the tests then look cells up by field and column name. The admin connection
 * stays open through each test, because TearDown drops the table and releases the lock over it.
 */
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "database/ProviderOptions.h"
#include "fields/TagPanels.h"
#include "database/QtConnection.h"
#include "platform/SettingsStore.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/main/BuildTreePath.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ServerEnvironment::TServer;

namespace {

// The drop comes first so that a table left by an aborted run does not make the CREATE fail.
// mediumtext and mediumblob have the same capacity, so only a correct split of text from binary
// tells body from pic.
const char *const kMariaDbFixture[] = {
    "DROP TABLE IF EXISTS fld_types",
    "CREATE TABLE fld_types (id int unsigned AUTO_INCREMENT PRIMARY KEY, m mediumint unsigned, "
    "name varchar(30), body mediumtext, doc longtext, pic mediumblob, yr year, kind enum('a','b')) "
    "ENGINE=InnoDB",
};

const char *const kPostgresFixture[] = {
    "DROP TABLE IF EXISTS fld_types",
    "CREATE TABLE fld_types (id serial PRIMARY KEY, name varchar(30), body text, pic bytea, day "
    "date)",
};

// The fields grid over a table of the test servers, as the Database tab connects to it.
class FieldGridServerTest : public ::testing::TestWithParam<TServer>
{
protected:
    void SetUp() override
    {
        // Without connection arguments SetUp ends here, before the form exists. TearDown still
        // runs then, so it has to cope with a null form and a closed admin connection.
        const auto found = ServerEnvironment::argsOrSkip(GetParam());
        if (!found)
            return;
        const Database::TOpenArgs args = *found;
        // A fatal assertion inside a helper returns from that helper only. The wrapper ends SetUp
        // as well, so the form is not connected to a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(
            m_admin, args,
            isPostgres() ? std::span<const char *const>(kPostgresFixture)
                         : std::span<const char *const>(kMariaDbFixture)));

        MessageService::clearTest();
        // The settings file lies in the temporary folder and gets its entry before the form is
        // created, so the entry is already there for anything the form reads while it starts.
        TSettingsStore::setProgramFile(m_folder.filePath(QStringLiteral("17.0.ini")));
        TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                              QStringLiteral("GitPath"),
                                              buildTreePath(VARNISTO_BASE_FOLDER));
        form = std::make_unique<TMainForm>();
        form->ROOT()->NewProject(QStringLiteral("server"));
        KTVConnectValues v;
        // MariaDB is addressed with the MySQL type; the project has no separate branch for it
        // here.
        v.dbType = isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
        v.dbHost = args.Server;
        v.dbPort = args.Port;
        v.dbUID = args.Username;
        v.dbPWD = args.Password;
        v.dbName = args.Database;
        v.dbConnectMethod = QStringLiteral("DIRECT");
        form->ROOT()->Connect(v);
        // Connect gives no result that is used here; a failure shows as a non-empty LastError, so
        // it is checked before the form takes the project over.
        ASSERT_EQ(form->ROOT()->Project()->LastError(), QString());
        form->SetPROJECT(form->ROOT()->Project());
        form->SetDatabaseName(args.Database);
        form->TabDatabaseShow();
        form->BrowseData();
        form->LoadFieldGrid(QStringLiteral("fld_types"), true);
    }
    void TearDown() override
    {
        // The form goes first so that it no longer uses the table when it is dropped. The drop in
        // turn comes before the unlock, or another run waiting for the lock could lose the table
        // it had just created.
        form.reset();
        if (m_admin.database().isOpen()) {
            QSqlQuery q(m_admin.database());
            q.exec(QStringLiteral("DROP TABLE IF EXISTS fld_types"));
            // Both kinds of lock belong to the session that took them, so the release has to go
            // over the admin connection.
            q.exec(isPostgres() ? QStringLiteral("SELECT pg_advisory_unlock(4711)")
                                : QStringLiteral("SELECT RELEASE_LOCK('varnisto_fixture')"));
        }
        MessageService::clearTest();
    }

    // Wrapping the provider makes == compare characters instead of addresses.
    bool isPostgres() const { return QLatin1String(GetParam().provider) == "PostgreSQL"; }
    QString cell(const QString &field, const char *column) const
    {
        QStandardItemModel *model = form->FieldGridModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->item(r, 0)->text() == field)
                return model->item(r, form->FieldGridIndex(QString::fromLatin1(column)))->text();
        }
        // A text of its own keeps a missing row apart from an empty cell, which is a valid
        // expected value in these tests.
        return QStringLiteral("<no row>");
    }
    // Reads the type from the project model instead of the grid, so a wrong type can be told from
    // a wrong display text.
    int adoType(const QString &field) const
    {
        return form->PROJECT()
            ->Database()
            ->TableByName(QStringLiteral("fld_types"))
            ->Fields()
            ->ItemByName(field)
            ->AdoType();
    }

    QTemporaryDir m_folder;
    TQtConnection m_admin;
    std::unique_ptr<TMainForm> form;
};

// Catches MariaDB columns typed so that the type names, sizes and key cells come out wrong:
// unsigned integers and texts told from binaries by their ADO types, LONGTEXT and MEDIUMBLOB
// sizes, and the key cell of YEAR and ENUM.
TEST_P(FieldGridServerTest, DataTypeTextsPerDatabase)
{
    if (isPostgres()) {
        EXPECT_EQ(cell(QStringLiteral("name"), "colDataType"),
                  QStringLiteral("character varying(30)"));
        EXPECT_EQ(cell(QStringLiteral("body"), "colDataType"), QStringLiteral("text"));
        EXPECT_EQ(cell(QStringLiteral("pic"), "colDataType"), QStringLiteral("bytea"));
        EXPECT_EQ(cell(QStringLiteral("name"), "colSize"), QStringLiteral("30"));
        EXPECT_EQ(cell(QStringLiteral("id"), "colPrimaryKey"), QStringLiteral("True"));
        EXPECT_EQ(cell(QStringLiteral("day"), "colPrimaryKey"), QString());
        return;
    }
    // These are ADO type codes: 19 is adUnsignedInt, 200 adVarChar, 201 adLongVarChar and 205
    // adLongVarBinary.
    EXPECT_EQ(adoType(QStringLiteral("id")), 19);
    EXPECT_EQ(adoType(QStringLiteral("m")), 19);
    EXPECT_EQ(adoType(QStringLiteral("name")), 200);
    EXPECT_EQ(adoType(QStringLiteral("body")), 201);
    EXPECT_EQ(adoType(QStringLiteral("pic")), 205);
    const QString id = cell(QStringLiteral("id"), "colDataType");
    // Only the start and the UNSIGNED part are fixed, because a server may report a display width
    // between them, as in INT(10) UNSIGNED.
    EXPECT_TRUE(id.startsWith(QLatin1String("INT")) && id.contains(QLatin1String("UNSIGNED")))
        << id.toStdString();
    EXPECT_EQ(cell(QStringLiteral("body"), "colDataType"), QStringLiteral("MEDIUMTEXT"));
    // LONGTEXT holds up to 4294967295 bytes, which is 0xFFFFFFFF and reads as -1 in a signed
    // 32-bit number. MEDIUMBLOB holds 2^24 - 1 = 16777215, which fits.
    EXPECT_EQ(cell(QStringLiteral("doc"), "colSize"), QStringLiteral("-1"));
    EXPECT_EQ(cell(QStringLiteral("pic"), "colSize"), QStringLiteral("16777215"));
    EXPECT_EQ(cell(QStringLiteral("name"), "colSize"), QStringLiteral("30"));
    // An empty key cell means that the setting does not apply to the field; "False" means that it
    // applies and is not ticked.
    EXPECT_EQ(cell(QStringLiteral("yr"), "colPrimaryKey"), QString());
    EXPECT_EQ(cell(QStringLiteral("kind"), "colPrimaryKey"), QString());
    EXPECT_EQ(cell(QStringLiteral("name"), "colPrimaryKey"), QStringLiteral("False"));
    EXPECT_EQ(cell(QStringLiteral("pic"), "colSearch"), QString());
}

// Catches a binary type of the server taken for text (FILE refused, other tags allowed) or a
// text type refused FILE, on the Data Type cells the grid shows for the server's columns.
TEST_P(FieldGridServerTest, TagBarTypeClassesOfTheDataTypeCells)
{
    const struct
    {
        const char *field;
        bool binary, fileCapable;
    } postgres[] = {{"id", false, false},
                    {"name", false, true},
                    {"body", false, true},
                    {"pic", true, true},
                    {"day", false, false}},
      mariadb[] = {{"id", false, false}, {"name", false, true}, {"body", false, true},
                   {"doc", false, true}, {"pic", true, true},   {"yr", false, false}};
    // The two arrays have 5 and 6 elements and so differ in type, which is why the lambda takes
    // its argument as auto.
    const auto check = [this](const auto &cases) {
        for (const auto &c : cases) {
            // The class is derived from the text in the grid, not from the type in the fixture, so
            // a changed display text can fail this test too.
            const QString text = cell(QString::fromLatin1(c.field), "colDataType");
            const Fields::TDataTypeClass facts = Fields::dataTypeClass(text);
            EXPECT_EQ(facts.binary, c.binary) << c.field << " " << text.toStdString();
            EXPECT_EQ(facts.fileCapable, c.fileCapable) << c.field << " " << text.toStdString();
        }
    };
    if (isPostgres())
        check(postgres);
    else
        check(mariadb);
}

// The last argument turns each server's name into the test name suffix; GoogleTest requires these
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, FieldGridServerTest,
                         ::testing::Values(TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
