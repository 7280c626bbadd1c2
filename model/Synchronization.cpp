// Comparing the project with its database and synchronising it: the database is read first,
// and only a read that succeeded changes the project, so a failed synchronisation changes
// nothing. Objects and fields that still exist keep their settings; what the database lost is
// dropped; what it gained starts as a new read would start it.
#include "model/Root.h"
#include "model/KTVError.h"

#include "model/Connection.h"
#include "model/Database.h"
#include "model/Project.h"
#include "model/SchemaImport.h"

#include "database/DatabaseError.h"
#include "database/QtConnection.h"
#include "database/SchemaReader.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>

namespace Model {

namespace {

bool isDatabaseObject(const Table &table)
{
    return table.LinkDbID().isEmpty() &&
           (table.TblType() == QLatin1String("TABLE") || table.TblType() == QLatin1String("VIEW"));
}

bool isCustomField(const Field &field)
{
    return !field.CustomFieldSql().isEmpty();
}

QString describeType(const QString &nativeType, int size, bool notNull, bool key)
{
    QString text = nativeType.isEmpty() ? QStringLiteral("?") : nativeType;
    if (size > 0 && !nativeType.contains(QLatin1Char('(')))
        text += QStringLiteral("(%1)").arg(size);
    if (notNull)
        text += QStringLiteral(" not null");
    if (key)
        text += QStringLiteral(" key");
    return text;
}

// What differs between an object of the project and the same object in the database.
QStringList objectChanges(const Table &table, const ::Database::TSchemaObject &object)
{
    QStringList changes;
    if (table.TblType() != object.kindText())
        changes.append(QStringLiteral("kind %1 became %2").arg(table.TblType(), object.kindText()));
    if (!table.Loaded())
        return changes; // fields never read: only the object itself can be compared
    QSet<QString> inDatabase;
    for (const auto &source : object.fields) {
        inDatabase.insert(source.name);
        const auto field = table.fields()->field(source.name);
        if (!field) {
            changes.append(QStringLiteral("field \"%1\" added").arg(source.name));
            continue;
        }
        const QString before = describeType(field->NativeType(), field->Size(), field->NotNull(),
                                            field->IsPrimaryKey());
        const QString after =
            describeType(source.nativeType, source.size, source.notNull, source.isPrimaryKey);
        if (before != after || field->AdoType() != source.adoType)
            changes.append(QStringLiteral("field \"%1\" changed from %2 to %3")
                               .arg(source.name, before, after));
    }
    for (const auto &field : table.fields()->items()) {
        if (!isCustomField(*field) && !inDatabase.contains(field->Name()))
            changes.append(QStringLiteral("field \"%1\" removed").arg(field->Name()));
    }
    return changes;
}

struct TSchemaDifference
{
    QStringList added;
    QList<std::pair<QString, QStringList>> changed;
    QStringList removed;

    int count() const { return int(added.size() + changed.size() + removed.size()); }
};

using TObjectIndex = QHash<QString, const ::Database::TSchemaObject *>;

TObjectIndex indexOf(const ::Database::TSchemaSnapshot &snapshot)
{
    TObjectIndex index;
    index.reserve(snapshot.objects.size());
    for (const auto &object : snapshot.objects)
        index.insert(object.name, &object);
    return index;
}

const ::Database::TSchemaObject *findObject(const ::Database::TSchemaSnapshot &snapshot,
                                            const QString &name)
{
    for (const auto &object : snapshot.objects) {
        if (object.name == name)
            return &object;
    }
    return nullptr;
}

TSchemaDifference difference(const Database &database, const ::Database::TSchemaSnapshot &snapshot)
{
    TSchemaDifference result;
    for (const auto &object : snapshot.objects) {
        const auto table = database.tables()->table(object.name);
        if (!table || table->TblName() != object.name || !isDatabaseObject(*table)) {
            result.added.append(
                QStringLiteral("%1 \"%2\"").arg(object.kindText().toLower(), object.name));
            continue;
        }
        const QStringList changes = objectChanges(*table, object);
        if (!changes.isEmpty())
            result.changed.append(
                {QStringLiteral("%1 \"%2\"").arg(table->TblType().toLower(), table->TblName()),
                 changes});
    }
    const TObjectIndex index = indexOf(snapshot);
    for (const auto &table : database.tables()->items()) {
        if (isDatabaseObject(*table) && !index.contains(table->TblName()))
            result.removed.append(
                QStringLiteral("%1 \"%2\"").arg(table->TblType().toLower(), table->TblName()));
    }
    return result;
}

// Writes the report as UTF-8 into the temporary folder; empty when it cannot be written.
QString writeReport(const QString &projectName, const QString &databaseName,
                    const TSchemaDifference &difference, const QString &error)
{
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("varnisto-sync-XXXXXX.txt")));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    QStringList lines;
    lines << QStringLiteral("Synchronization of the project \"%1\" with the database \"%2\"")
                 .arg(projectName, databaseName)
          << QDateTime::currentDateTime().toString(Qt::ISODate) << QString();
    if (!error.isEmpty()) {
        lines << QStringLiteral("Failed: %1").arg(error);
    } else if (difference.count() == 0) {
        lines << QStringLiteral("No changes.");
    } else {
        auto section = [&lines](const QString &title, const QStringList &items) {
            if (items.isEmpty())
                return;
            lines << title;
            for (const QString &item : items)
                lines << QStringLiteral("  ") + item;
            lines << QString();
        };
        section(QStringLiteral("Added:"), difference.added);
        QStringList changed;
        for (const auto &[object, changes] : difference.changed)
            changed << object + QStringLiteral(": ") + changes.join(QStringLiteral("; "));
        section(QStringLiteral("Changed:"), changed);
        section(QStringLiteral("Removed:"), difference.removed);
    }
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return file.fileName();
}

// Reads the main database through the schema connection it holds; the text of a failure
// never holds the password.
::Database::TSchemaSnapshot readDatabase(const Database &database, const QString &projectFile,
                                         const ::Database::TSchemaReadOptions &options,
                                         QString &error)
{
    return Connection::readSchema(Connection::storedValues(database), projectFile, options, error,
                                  &database.schemaSession());
}

// The table's object as the database has it now, read alone into `snapshot`; null when it is
// gone from the database. Throws KTVError when the database cannot be read.
const ::Database::TSchemaObject *readTableObject(const Database &database, const Table &table,
                                                 const QString &projectFile,
                                                 ::Database::TSchemaSnapshot &snapshot)
{
    ::Database::TSchemaReadOptions options;
    options.objectName = table.TblName();
    QString error;
    snapshot = readDatabase(database, projectFile, options, error);
    if (!error.isEmpty())
        throw KTVError(error);
    return findObject(snapshot, table.TblName());
}

// The object's fields anew from the database, keeping the project's custom fields.
void refillTable(Table &table, const ::Database::TSchemaObject &object)
{
    std::vector<std::shared_ptr<Field>> custom;
    for (const auto &field : table.fields()->items()) {
        if (isCustomField(*field))
            custom.push_back(field);
    }
    if (table.TblType() != object.kindText())
        table.setType(object.kindText());
    SchemaImport::fillTable(table, object);
    for (const auto &field : custom) {
        if (!table.fields()->field(field->Name()))
            table.fields()->append(field);
    }
    table.setErrorText({});
}

void applySnapshot(Database &database, const ::Database::TSchemaSnapshot &snapshot)
{
    database.setServerFacts(snapshot.provider, snapshot.serverVersion, snapshot.quoteStart,
                            snapshot.quoteEnd);
    const TObjectIndex index = indexOf(snapshot);
    QStringList gone;
    for (const auto &table : database.tables()->items()) {
        if (isDatabaseObject(*table) && !index.contains(table->TblName()))
            gone.append(table->TblName());
    }
    for (const QString &name : gone)
        database.tables()->Delete(name);
    for (const auto &object : snapshot.objects) {
        const auto table = database.tables()->table(object.name);
        if (table && table->TblName() == object.name && isDatabaseObject(*table)) {
            // Only what changed is read anew: the others are as the database has them.
            // Objects whose fields were never read (dynamic loading) stay unread.
            if (!objectChanges(*table, object).isEmpty())
                refillTable(*table, object);
        } else {
            SchemaImport::addObject(database, object, false);
        }
    }
}

} // namespace

int Root::CompareDatabase()
{
    requireOpenProject();
    m_project->setLastError({});
    const auto database = m_project->database();
    if (!database) {
        m_project->setLastError(QStringLiteral("The project has no database."));
        return -2;
    }
    QString error;
    const auto snapshot = readDatabase(*database, m_projectFile, {}, error);
    if (!error.isEmpty()) {
        m_project->setLastError(error);
        m_project->setSyncReportFile(
            writeReport(m_project->ProjectName(), database->DbName(), {}, error));
        return -1;
    }
    return difference(*database, snapshot).count();
}

void Root::SynchronizeDatabase(bool checkLinkDb)
{
    requireOpenProject();
    m_project->setLastError({});
    m_project->setSyncReportFile({});
    const auto database = m_project->database();
    if (!database) {
        m_project->setLastError(QStringLiteral("The project has no database."));
        return;
    }
    QString error;
    const auto snapshot = readDatabase(*database, m_projectFile, {}, error);
    if (!error.isEmpty()) {
        m_project->setLastError(error);
        return;
    }
    const TSchemaDifference found = difference(*database, snapshot);
    applySnapshot(*database, snapshot);
    // A custom view's statement is run again: a table or column it names may be gone, and its
    // columns follow those of its sources. Reports may stand on custom views, so these come first.
    for (const auto &table : database->tables()->items()) {
        if (table->TblType() == QLatin1String("CUSTOMVIEW"))
            SynchronizeCustomView(table->TblName());
    }
    // Reports follow their source objects, which may have lost fields or be gone.
    for (const auto &table : database->tables()->items()) {
        if (table->TblType() == QLatin1String("REPORT"))
            SynchronizeReport(table->TblName());
    }
    // The linked tables are read from their own databases (model/RootLinkDatabases.cpp).
    if (checkLinkDb)
        synchronizeLinkTables();
    m_syncCheckText = database->SyncCheckText();
    m_project->setSyncReportFile(
        writeReport(m_project->ProjectName(), database->DbName(), found, {}));
}

int Root::CompareTable(const QString &name)
{
    requireOpenProject();
    const auto database = m_project->database();
    const auto table = database ? database->tables()->table(name) : nullptr;
    if (!table || !isDatabaseObject(*table))
        return 0;
    ::Database::TSchemaSnapshot snapshot;
    const auto *object = readTableObject(*database, *table, m_projectFile, snapshot);
    if (!object)
        return 1; // gone from the database
    return int(objectChanges(*table, *object).size());
}

void Root::SynchronizeTable(const QString &name)
{
    requireOpenProject();
    const auto database = m_project->database();
    const auto table = database ? database->tables()->table(name) : nullptr;
    if (!table || !isDatabaseObject(*table))
        throw KTVError(
            QStringLiteral("There is no table or view \"%1\" in the project.").arg(name));
    ::Database::TSchemaSnapshot snapshot;
    const auto *object = readTableObject(*database, *table, m_projectFile, snapshot);
    if (!object)
        throw KTVError(QStringLiteral("The object \"%1\" is no longer in the database.")
                           .arg(table->TblName()));
    refillTable(*table, *object);
}

QString Root::SyncCheckText() const
{
    if (!m_syncCheckText.isEmpty())
        return m_syncCheckText;
    const auto database = m_project->database();
    return database ? database->SyncCheckText() : QString();
}

void Root::synchronizeAfterOpen()
{
    if (!m_project->AutoSync() || !m_project->database())
        return;
    SynchronizeDatabase(true);
    const QString error = m_project->LastError();
    if (error.isEmpty())
        return;
    m_project->setLastError({});
    const QString unsynchronised =
        QStringLiteral("The project was opened without synchronising it: %1").arg(error);
    const QString earlier = m_project->OpenWarning();
    m_project->setOpenWarning(
        earlier.isEmpty() ? unsynchronised : earlier + QStringLiteral("\n\n") + unsynchronised);
}

} // namespace Model
