// Custom views and database views that the query builder adds to the project.
#include "model/CustomViews.h"
#include "model/KTVError.h"

#include "database/DatabaseError.h"
#include "database/OdbcDrivers.h"
#include "database/QtConnection.h"
#include "database/SchemaReader.h"
#include "database/SqliteStatementColumns.h"
#include "database/SqlTokenizer.h"
#include "database/TypeMapping.h"
#include "model/Connection.h"
#include "model/Database.h"
#include "model/Field.h"
#include "model/Fields.h"
#include "model/Project.h"
#include "model/Root.h"
#include "model/SchemaImport.h"
#include "model/Table.h"
#include "model/Tables.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Model {

namespace CustomViews {

namespace {

using ::Database::TSqlToken;
using ::Database::TSqlTokenKind;

bool isNameToken(const TSqlToken &t)
{
    return t.kind == TSqlTokenKind::Word || t.kind == TSqlTokenKind::QuotedIdentifier;
}

// A column the driver gives no type for is read as text.
int adoTypeOf(const QSqlField &field)
{
    const int type = ::Database::adoTypeOfField(field);
    return type == ::Database::Ado::adEmpty ? ::Database::Ado::adVarWChar : type;
}

} // namespace

void openReadOnly(TQtConnection &connection, const ::Database::TOpenArgs &args)
{
    ::Database::TQtTranslation translation;
    // The connections opened here only try statements written by the user, so they ask for
    // read-only access.
    translation.readOnly = true;
    if (::Database::dbTypeOfProvider(args.ProviderName) == dbMSSQL) {
        const QString odbc =
            ::Database::detectSqlServerProvider(::Database::TOdbcDriverList::system()).odbcDriver;
        // When no suitable ODBC driver is detected, the translation keeps its own default.
        if (!odbc.isEmpty())
            translation.sqlServerOdbcDriver = odbc;
    }
    const auto settings = ::Database::providerSettings(args, args.HttpUrl);
    connection.open(::Database::qtConnectionSettings(settings, translation), true);
}

// Gives the bare names of the tables after FROM and JOIN, in the order they appear. "FROM dbo.a x,
// b JOIN c ON ..." gives a, b, c: the dotted name is cut to its last part, the alias x is skipped,
// the comma leads on to b, and JOIN is met later by the outer loop.
QStringList sourceTables(const QString &sql)
{
    // With blanks and comments dropped, a name, its dots and its alias are direct neighbours,
    // which the index steps below count on.
    QList<TSqlToken> tokens;
    for (const TSqlToken &t : ::Database::tokenizeSql(sql)) {
        if (t.kind != TSqlTokenKind::Whitespace && t.kind != TSqlTokenKind::LineComment &&
            t.kind != TSqlTokenKind::BlockComment)
            tokens.append(t);
    }
    QStringList names;
    // The loop moves on by one token and not to j, so a JOIN or a FROM inside a subquery is still
    // met.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (!::Database::isSqlKeyword(tokens.at(i), u"FROM") &&
            !::Database::isSqlKeyword(tokens.at(i), u"JOIN"))
            continue;
        // FROM a, b: every item of a comma list after FROM, up to the next keyword.
        qsizetype j = i + 1;
        for (;;) {
            // An opening parenthesis is no name, so a subquery ends the list here; its own FROM is
            // found by the outer loop.
            if (j >= tokens.size() || !isNameToken(tokens.at(j)))
                break;
            QString name = ::Database::sqlTokenValue(tokens.at(j));
            // Each step replaces the name by the part after the dot, so db.dbo.orders ends as
            // orders.
            while (j + 2 < tokens.size() && tokens.at(j + 1).text == QLatin1String(".") &&
                   isNameToken(tokens.at(j + 2))) {
                name = ::Database::sqlTokenValue(tokens.at(j + 2));
                j += 2;
            }
            // A table joined to itself is listed once, whatever the case it is written in.
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
            ++j;
            // An alias, with or without AS.
            if (j < tokens.size() && ::Database::isSqlKeyword(tokens.at(j), u"AS"))
                ++j;
            if (j < tokens.size() && tokens.at(j).kind == TSqlTokenKind::QuotedIdentifier)
                ++j;
            else if (j < tokens.size() && tokens.at(j).kind == TSqlTokenKind::Word &&
                     tokens.at(j).text != QLatin1String(",")) {
                static const QStringList stops = {
                    "WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "JOIN",   "INNER",   "LEFT",
                    "RIGHT", "FULL",  "CROSS", "ON",     "UNION", "OFFSET", "NATURAL", "OUTER"};
                // A word that starts the next clause is not an alias and stays unread: in "FROM a
                // WHERE" the index stops at WHERE, while in "FROM a x" it passes x.
                if (!stops.contains(tokens.at(j).text, Qt::CaseInsensitive))
                    ++j;
            }
            // Only a FROM list goes on after a comma; a JOIN names a single table.
            if (!::Database::isSqlKeyword(tokens.at(i), u"FROM") || j >= tokens.size() ||
                tokens.at(j).text != QLatin1String(","))
                break;
            ++j;
        }
    }
    return names;
}

QString emptyResultStatement(const QString &sql)
{
    QString inner = sql.trimmed();
    // The statement becomes a derived table, where a closing semicolon would be a syntax error.
    // "SELECT a FROM t;" becomes SELECT * FROM (SELECT a FROM t [line break] )
    // varnisto_custom_view WHERE 1 = 0.
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    // The line break keeps a trailing line comment from swallowing the closing parenthesis.
    return QStringLiteral("SELECT * FROM (") + inner +
           QStringLiteral("\n) varnisto_custom_view WHERE 1 = 0");
}

// Learns the columns by running the statement without rows on a connection of its own. Throws
// TDatabaseError when the database refuses the statement or it has no columns, so a returned list
// is never empty.
QList<::Database::TSchemaField> columnsOf(const ::Database::TOpenArgs &args, const QString &sql)
{
    TQtConnection connection;
    openReadOnly(connection, args);
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(emptyResultStatement(sql)))
        throw TDatabaseError(query.lastError().text());
    const QSqlRecord record = query.record();
    QList<::Database::TSchemaField> fields;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        ::Database::TSchemaField field;
        field.name = f.name();
        field.adoType = adoTypeOf(f);
        // Qt reports a negative length when it is not known; that is stored as 0.
        field.size = f.length() > 0 ? f.length() : 0;
        field.nativeType = QString::fromLatin1(f.metaType().name());
        field.attributes = ::Database::fieldUnknownUpdatable;
        field.supported = ::Database::Ado::isSupported(field.adoType);
        // Positions count from 1, while the record's index counts from 0.
        field.position = i + 1;
        fields.append(field);
    }
    if (fields.isEmpty())
        throw TDatabaseError(QStringLiteral("The statement returns no columns."));
    // SQLite's driver types a column by its value's storage class alone: every text and date
    // column would be a memo. The source column's declared type says what it is.
    if (::Database::dbTypeOfProvider(args.ProviderName) == dbSQLite) {
        // Ends the first statement before the same connection is asked for the declared types. The
        // fields were already filled from the record, so nothing is lost.
        query.finish();
        ::Database::applySqliteDeclaredTypes(
            fields, ::Database::sqliteDeclaredTypes(connection.database(), sql));
    }
    return fields;
}

} // namespace CustomViews

namespace {

// Fields named as a field of a source table take that field's settings (the first source
// that has one).
void copySourceSettings(const Tables &tables, Table &view, const QString &sql)
{
    const QStringList sources = CustomViews::sourceTables(sql);
    for (const auto &field : view.fields()->items()) {
        for (const QString &sourceName : sources) {
            const auto source = tables.table(sourceName);
            // A source may be absent from the project, and a statement can name a table called
            // like the view, which is already in the list by now; neither has settings to give.
            if (!source || source.get() == &view)
                continue;
            const auto match =
                std::find_if(source->fields()->items().begin(), source->fields()->items().end(),
                             [&](const auto &f) {
                                 return f->Name().compare(field->Name(), Qt::CaseInsensitive) == 0;
                             });
            if (match == source->fields()->items().end())
                continue;
            // The position belongs to the view's own column order, so it is put back after the
            // copy.
            const int position = field->Position();
            field->copySettingsFrom(**match);
            field->SetPosition(position);
            // The first source wins: with orders before customers in the statement and an Id in
            // both, the view's Id takes the settings from orders.
            break;
        }
    }
}

// The project's database when `name` is free in it; otherwise nothing, and the project's last
// error says why.
std::shared_ptr<Database> databaseForNewView(Project &project, const QString &name)
{
    // Clears an older message, so that callers can be judged by the last error alone.
    project.setLastError({});
    const auto database = project.database();
    if (!database) {
        project.setLastError(QStringLiteral("The project has no database."));
        return nullptr;
    }
    if (database->tables()->table(name)) {
        project.setLastError(QStringLiteral("The name \"%1\" already exists.").arg(name));
        return nullptr;
    }
    return database;
}

} // namespace

// Returns nothing: a failure shows only in the project's last error, and then no object has been
// added.
void Root::AddCustomView(const QString &name, const QString &sql, bool copySettings)
{
    requireOpenProject();
    const auto database = databaseForNewView(*m_project, name);
    if (!database)
        return;
    ::Database::TSchemaObject object;
    object.kind = ::Database::TSchemaObjectKind::View;
    object.name = name;
    try {
        const auto args = Connection::openArgs(Connection::storedValues(*database), m_projectFile);
        // The columns are read before the object is created, so a refused statement leaves the
        // project's objects unchanged.
        object.fields = CustomViews::columnsOf(args, sql);
    } catch (const TDatabaseError &error) {
        m_project->setLastError(error.message());
        return;
    } catch (const KTVError &error) {
        m_project->setLastError(error.message());
        return;
    }
    // A custom view starts as a view read from the database does.
    const auto table = SchemaImport::addObject(*database, object, false);
    // The object was added as a plain view, so its kind is changed afterwards.
    // SynchronizeCustomView accepts only this type and reads the columns again from the SQL stored
    // next.
    table->setType(QStringLiteral("CUSTOMVIEW"));
    table->SetCustomViewSQL(sql);
    if (copySettings)
        copySourceSettings(*database->tables(), *table, sql);
}

// The view must already exist in the database, since its fields are read from there. The sql text
// serves only to find the source tables whose settings are copied.
void Root::AddDatabaseView(const QString &name, const QString &sql, bool copySettings)
{
    requireOpenProject();
    const auto database = databaseForNewView(*m_project, name);
    if (!database)
        return;
    ::Database::TSchemaReadOptions options;
    options.objectName = name;
    QString error;
    // Reads through the schema session the database object holds instead of opening a separate
    // connection.
    const ::Database::TSchemaSnapshot snapshot =
        Connection::readSchema(Connection::storedValues(*database), m_projectFile, options, error,
                               &database->schemaSession());
    if (!error.isEmpty()) {
        m_project->setLastError(error);
        return;
    }
    const ::Database::TSchemaObject *found = nullptr;
    for (const auto &object : snapshot.objects) {
        // An exact match wins over one that differs in case, in whatever order they come. For
        // ORDERS, a first object Orders is taken for now and then replaced by ORDERS; after an
        // exact match, other spellings are passed over.
        if (object.name == name || (!found && object.name.compare(name, Qt::CaseInsensitive) == 0))
            found = &object;
    }
    // A table of that name is refused as well, since only a view may be added here.
    if (!found || found->kind != ::Database::TSchemaObjectKind::View) {
        m_project->setLastError(
            QStringLiteral("The view \"%1\" is not in the database.").arg(name));
        return;
    }
    const auto table = SchemaImport::addObject(*database, *found, false);
    if (copySettings)
        copySourceSettings(*database->tables(), *table, sql);
}

} // namespace Model
