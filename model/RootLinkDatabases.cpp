// Linked databases and linked tables: adding, changing and removing a linked database, adding
// tables of it to the project, and reading them again. A linked table is an object of the main
// database's collection with kind "LINKTABLE", its linked database's DbID, and the name of
// its source table in SourceObject (its own name may differ: "orders2").
#include "model/Root.h"
#include "model/KTVError.h"

#include "model/Connection.h"
#include "model/Project.h"
#include "model/SchemaImport.h"

namespace Model {

namespace {

// isLinkTable() compares with this text exactly and AddLinkTables() writes it, so both sides must
// use the one constant.
const QString kLinkTable = QStringLiteral("LINKTABLE");
// The generated application's name of its main connection; no linked database takes it.
const QString kMainConnection = QStringLiteral("main");

bool isLinkTable(const Table &table)
{
    return table.TblType() == kLinkTable;
}

// The name to look for in the linked database. A table "orders2" with SourceObject "orders" gives
// "orders"; with an empty SourceObject it gives "orders2".
QString sourceName(const Table &table)
{
    return table.SourceObject().isEmpty() ? table.TblName() : table.SourceObject();
}

// Case does not matter here: "odbc" matches like "ODBC". readLinked() refuses these types before
// any connection is tried.
bool isStoredAdoType(const QString &dbType)
{
    return dbType.compare(QLatin1String("ACCESS"), Qt::CaseInsensitive) == 0 ||
           dbType.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0 ||
           dbType.compare(QLatin1String("CONNECTIONSTRING"), Qt::CaseInsensitive) == 0;
}

// The values as a schema read takes them: the linked dialog passes the schema again in the
// place of dbSID, which Oracle reads as its schema.
KTVConnectValues readValues(const LinkDatabase &database)
{
    // The changes below go into a local copy, so the schema put into dbSID reaches the read but
    // not the values the linked database keeps.
    KTVConnectValues values = database.values();
    values.dbConnStr = database.DbConnStr();
    values.dbSID = values.dbSchema;
    return values;
}

::Database::TSchemaSnapshot readLinked(const KTVConnectValues &values, const QString &projectFile,
                                       const ::Database::TSchemaReadOptions &options,
                                       QString &error)
{
    // Failure is reported through the error text, together with an empty snapshot. Callers must
    // test the error first, since an empty snapshot alone would look like a missing table.
    if (isStoredAdoType(values.dbType)) {
        error = QStringLiteral("A linked database of type \"%1\" cannot be read here.")
                    .arg(values.dbType);
        return {};
    }
    return Connection::readSchema(values, projectFile, options, error);
}

// The result points into the snapshot, so the snapshot must outlive it. An exact match anywhere
// wins over one that differs in case: with "Orders" and "orders" in the snapshot, "orders" finds
// the second, while "ORDERS" finds whichever comes first.
const ::Database::TSchemaObject *findObject(const ::Database::TSchemaSnapshot &snapshot,
                                            const QString &name)
{
    for (const auto &object : snapshot.objects) {
        if (object.name == name)
            return &object;
    }
    for (const auto &object : snapshot.objects) {
        if (object.name.compare(name, Qt::CaseInsensitive) == 0)
            return &object;
    }
    return nullptr;
}

// Names the source table, not the project's own name for it, because the source is what the linked
// database lacks.
QString goneText(const Table &table, const LinkDatabase &database)
{
    return QStringLiteral("The table \"%1\" is not in the linked database \"%2\".")
        .arg(sourceName(table), database.DbName());
}

// The linked table's fields anew from its source; its settings stay where the fields do.
void refill(Table &table, const ::Database::TSchemaObject &object)
{
    // fillTable() clears the field list and rebuilds it from the source, which knows nothing of
    // custom fields. They are held here first, or the refill would lose them.
    std::vector<std::shared_ptr<Field>> custom;
    for (const auto &field : table.fields()->items()) {
        if (!field->CustomFieldSql().isEmpty())
            custom.push_back(field);
    }
    SchemaImport::fillTable(table, object);
    for (const auto &field : custom) {
        // A custom field returns at the end of the list, unless the source now has a field of that
        // name; then the field just read stays and no second one is added.
        if (!table.fields()->field(field->Name()))
            table.fields()->append(field);
    }
    // An error text left by an earlier failed read no longer applies once the fields are filled.
    table.setErrorText({});
}

} // namespace

// The values are tried with a real read before anything is stored, so a failed read adds no linked
// database. Returns the new DbID, or an empty string with the reason in the last error.
QString Root::AddLinkDatabase(const KTVConnectValues &values)
{
    requireOpenProject();
    m_project->setLastError({});
    QString error;
    ::Database::TSchemaReadOptions options;
    // Object names are enough here: the read proves that the values work and yields the provider,
    // and no fields are used.
    options.namesOnly = true;
    KTVConnectValues tried = values;
    // Only the trial copy gets the schema as its dbSID; add() below receives the values as the
    // caller gave them.
    tried.dbSID = values.dbSchema;
    const auto snapshot = readLinked(tried, m_projectFile, options, error);
    if (!error.isEmpty()) {
        m_project->setLastError(error);
        return {};
    }
    const auto database = m_project->linkDatabases()->add(values, kMainConnection);
    database->setProvider(snapshot.provider);
    return database->DbID();
}

// Tries the new values as AddLinkDatabase() does and stores them only after a good read, so on
// failure the old ones stay in force. The linked tables are not read again here.
bool Root::UpdateLinkDatabase(const QString &dbId, const KTVConnectValues &values)
{
    requireOpenProject();
    m_project->setLastError({});
    const auto database = m_project->linkDatabases()->byId(dbId);
    if (!database) {
        m_project->setLastError(QStringLiteral("The linked database is not in the project."));
        return false;
    }
    QString error;
    ::Database::TSchemaReadOptions options;
    options.namesOnly = true;
    KTVConnectValues tried = values;
    tried.dbSID = values.dbSchema;
    const auto snapshot = readLinked(tried, m_projectFile, options, error);
    if (!error.isEmpty()) {
        m_project->setLastError(error);
        return false;
    }
    database->setValues(values);
    database->setProvider(snapshot.provider);
    // Reached only when the values and the provider have both been replaced; the earlier returns
    // leave the collection unmarked.
    m_project->linkDatabases()->markChanged();
    return true;
}

// Refuses while a linked table still carries this DbID, since that table would have no database
// left to be read from. The first such table is named in the error. Without a main database there
// are no linked tables to look at.
bool Root::RemoveLinkDatabase(const QString &dbId)
{
    requireOpenProject();
    m_project->setLastError({});
    if (const auto main = m_project->database()) {
        for (const auto &table : main->tables()->items()) {
            if (isLinkTable(*table) && table->LinkDbID() == dbId) {
                m_project->setLastError(
                    QStringLiteral("The linked table \"%1\" still uses the linked database.")
                        .arg(table->TblName()));
                return false;
            }
        }
    }
    if (!m_project->linkDatabases()->remove(dbId)) {
        m_project->setLastError(QStringLiteral("The linked database is not in the project."));
        return false;
    }
    return true;
}

// Adds one table and reports failure by throwing KTVError, not through the last error. The checks
// and the read come before addObject(), so a failure in them leaves no half-made table behind.
void Root::AddLinkTables(const QString &dbId, const QString &tableName, const QString &linkedName)
{
    requireOpenProject();
    const auto main = m_project->database();
    if (!main)
        throw KTVError(QStringLiteral("Please select a database first."));
    const auto database = m_project->linkDatabases()->byId(dbId);
    if (!database)
        throw KTVError(QStringLiteral("The linked database is not in the project."));
    // The trimmed name is both checked and stored: " orders2 " becomes "orders2".
    const QString name = linkedName.trimmed();
    if (name.isEmpty())
        throw KTVError(QStringLiteral("The linked table has no name."));
    if (main->tables()->table(name))
        throw KTVError(
            QStringLiteral("The table name '%1' already exists in the project.").arg(name));
    ::Database::TSchemaReadOptions options;
    // Limits the read to the one table wanted.
    options.objectName = tableName;
    QString error;
    const auto snapshot = readLinked(readValues(*database), m_projectFile, options, error);
    if (!error.isEmpty())
        throw KTVError(error);
    const auto *found = findObject(snapshot, tableName);
    if (!found)
        throw KTVError(QStringLiteral("The table \"%1\" is not in the linked database \"%2\".")
                           .arg(tableName, database->DbName()));
    // It starts as a table read from the main database would, then becomes a linked table.
    ::Database::TSchemaObject object = *found;
    // Only the copy is renamed; found->name is still needed for SourceObject. Asking for "ORDERS"
    // as "orders2", where the database has "orders", gives a table "orders2" with the source
    // "orders".
    object.name = name;
    const auto table = SchemaImport::addObject(*main, object, false);
    // The kind changes only after addObject() has filled the fields: the view, edit and delete
    // pages are given to the kind "TABLE" with a key, so a table made a linked one earlier would
    // miss them.
    table->setType(kLinkTable);
    table->setLinkDbId(dbId);
    table->SetSourceObject(found->name);
    // A read that names no provider leaves the known one in place.
    if (!snapshot.provider.isEmpty())
        database->setProvider(snapshot.provider);
}

// Throws only when the name is not that of a linked table. A missing linked database, a failed
// read or a vanished source goes into the table's error text instead, and its fields stay as they
// were.
void Root::SynchronizeLinkTable(const QString &name)
{
    requireOpenProject();
    const auto main = m_project->database();
    const auto table = main ? main->tables()->table(name) : nullptr;
    if (!table || !isLinkTable(*table))
        throw KTVError(QStringLiteral("There is no linked table \"%1\" in the project.").arg(name));
    const auto database = m_project->linkDatabases()->byId(table->LinkDbID());
    if (!database) {
        table->setErrorText(QStringLiteral("The linked database of \"%1\" is not in the project.")
                                .arg(table->TblName()));
        return;
    }
    ::Database::TSchemaReadOptions options;
    options.objectName = sourceName(*table);
    QString error;
    const auto snapshot = readLinked(readValues(*database), m_projectFile, options, error);
    if (!error.isEmpty()) {
        table->setErrorText(error);
        return;
    }
    const auto *object = findObject(snapshot, sourceName(*table));
    if (!object) {
        table->setErrorText(goneText(*table, *database));
        return;
    }
    refill(*table, *object);
}

// Reads each linked database once for all of its tables, instead of once per table as
// SynchronizeLinkTable() would. Failures are kept in the error text of the tables concerned, so
// one unreachable database does not stop the others.
void Root::synchronizeLinkTables()
{
    const auto main = m_project->database();
    if (!main)
        return;
    for (const auto &database : m_project->linkDatabases()->items()) {
        std::vector<std::shared_ptr<Table>> linked;
        for (const auto &table : main->tables()->items()) {
            if (isLinkTable(*table) && table->LinkDbID() == database->DbID())
                linked.push_back(table);
        }
        // A linked database that no table uses is not connected to.
        if (linked.empty())
            continue;
        QString error;
        const auto snapshot = readLinked(readValues(*database), m_projectFile, {}, error);
        for (const auto &table : linked) {
            // One failed read concerns every table of this database, so each gets the same text
            // and keeps its fields.
            if (!error.isEmpty()) {
                table->setErrorText(error);
                continue;
            }
            const auto *object = findObject(snapshot, sourceName(*table));
            if (object)
                refill(*table, *object);
            else
                table->setErrorText(goneText(*table, *database));
        }
    }
    // A linked table whose database is gone cannot be read at all.
    for (const auto &table : main->tables()->items()) {
        // The loop above goes by the linked databases present, so a table whose DbID matches none
        // of them was not visited there.
        if (isLinkTable(*table) && !m_project->linkDatabases()->byId(table->LinkDbID()))
            table->setErrorText(QStringLiteral("The linked database of \"%1\" is not in the "
                                               "project.")
                                    .arg(table->TblName()));
    }
}

} // namespace Model
