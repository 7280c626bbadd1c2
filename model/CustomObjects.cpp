// Custom fields, custom view refreshes and report objects (custom files among them).
#include "database/DatabaseError.h"
#include "database/OdbcDrivers.h"
#include "database/QtConnection.h"
#include "database/SchemaSnapshot.h"
#include "database/TypeMapping.h"
#include "model/Connection.h"
#include "model/CustomViews.h"
#include "model/Database.h"
#include "model/Field.h"
#include "model/Fields.h"
#include "model/Project.h"
#include "model/Root.h"
#include "model/SchemaImport.h"
#include "model/Table.h"
#include "model/Tables.h"
#include "model/KTVError.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace Model {

namespace {

QString quoted(const Database &database, const QString &name)
{
    // Without a configured start quote the standard double quote is used, and without an end quote
    // the start quote closes the name too.
    const QString start =
        database.QuoteStart().isEmpty() ? QStringLiteral("\"") : database.QuoteStart();
    const QString end = database.QuoteEnd().isEmpty() ? start : database.QuoteEnd();
    QString inner = name;
    // Only the closing quote can end the name early, so it alone is doubled: with [ and ] the name
    // a]b becomes [a]]b].
    inner.replace(end, end + end);
    return start + inner + end;
}

// What an expression of the object is selected from: the object itself, or a custom view's
// statement as a derived table.
QString sourceOf(const Database &database, const Table &table)
{
    if (table.TblType() == QLatin1String("CUSTOMVIEW")) {
        QString inner = table.CustomViewSQL().trimmed();
        // A semicolon inside the parentheses would be a syntax error. The loop also takes several
        // with blanks between them: "SELECT 1 ; ;" becomes "SELECT 1 ;" and then "SELECT 1".
        while (inner.endsWith(QLatin1Char(';')))
            inner = inner.chopped(1).trimmed();
        // The line break ends a trailing line comment of the statement, which would otherwise
        // swallow the closing parenthesis.
        return QStringLiteral("(") + inner + QStringLiteral("\n) ") +
               quoted(database, QStringLiteral("varnisto_source"));
    }
    QString name = quoted(database, table.TblName());
    // Schema and name are quoted separately; quoted as one text, the dot would become part of the
    // name.
    if (!table.TblSchema().isEmpty())
        name = quoted(database, table.TblSchema()) + QLatin1Char('.') + name;
    return name;
}

// A second statement ends a statement the program hands to the database as one.
bool holdsSecondStatement(const QString &expression)
{
    QString text = expression.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text.contains(QLatin1Char(';'));
}

// Runs the expression on its object so that a wrong one is refused before it is stored; gives
// the ADO type of its value. Throws TDatabaseError with the database's message.
int expressionType(const Database &database, const Table &table, const QString &expression,
                   const QString &projectFile)
{
    // Tested before a connection is opened, so a refused expression never reaches the database.
    if (holdsSecondStatement(expression))
        throw TDatabaseError(QStringLiteral("The expression must be one SQL expression."));
    // storedValues puts a password kept apart back into the connection string, which openArgs
    // needs to connect.
    const auto args = Connection::openArgs(Connection::storedValues(database), projectFile);
    TQtConnection connection;
    CustomViews::openReadOnly(connection, args);
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    // The condition 1 = 0 yields no rows, yet the database still has to parse the expression and
    // describe its column. With double quotes, Price * 2 on Items becomes SELECT (Price * 2 [line
    // break] ) AS "varnisto_value" FROM "Items" WHERE 1 = 0.
    const QString statement = QStringLiteral("SELECT (") + expression + QStringLiteral("\n) AS ") +
                              quoted(database, QStringLiteral("varnisto_value")) +
                              QStringLiteral(" FROM ") + sourceOf(database, table) +
                              QStringLiteral(" WHERE 1 = 0");
    if (!query.exec(statement))
        throw TDatabaseError(query.lastError().text());
    const QSqlRecord record = query.record();
    const int type =
        record.count() > 0 ? ::Database::adoTypeOfField(record.field(0)) : ::Database::Ado::adEmpty;
    // A column the driver gives no type for, or a record without columns, counts as text.
    return type == ::Database::Ado::adEmpty ? ::Database::Ado::adVarWChar : type;
}

bool isFieldName(const QString &name)
{
    // In this pattern \w stands for ASCII letters, digits and the underscore: order_total passes,
    // while "order total" and an empty name fail.
    static const QRegularExpression pattern(QStringLiteral("^\\w+$"));
    return pattern.match(name).hasMatch();
}

// The type of a custom field's expression on its object; `fallback` on a linked table, whose
// rows come from another database (its expressions are tried there when the page runs). Empty,
// the database's message in `error`, when the expression is refused.
std::optional<int> customFieldType(const Database &database, const Table &table,
                                   const QString &expression, const QString &projectFile,
                                   int fallback, QString &error)
{
    // Returns before a connection is opened, so an expression on a linked table is stored
    // untested.
    if (!table.LinkDbID().isEmpty())
        return fallback;
    // Two error types can arrive here: openArgs throws KTVError for a type it cannot connect to,
    // and expressionType throws TDatabaseError for a refused expression. Both become a text, so
    // callers need no handler of their own.
    try {
        return expressionType(database, table, expression, projectFile);
    } catch (const TDatabaseError &failure) {
        error = failure.message();
    } catch (const KTVError &failure) {
        error = failure.message();
    }
    return std::nullopt;
}

} // namespace

void Root::SynchronizeCustomView(const QString &name)
{
    requireOpenProject();
    const auto database = m_project->database();
    const auto table = database ? database->tables()->table(name) : nullptr;
    // A wrong name is the caller's mistake and throws; a failing statement further down is only
    // noted on the table as its error text.
    if (!table || table->TblType() != QLatin1String("CUSTOMVIEW"))
        throw KTVError(QStringLiteral("There is no custom view \"%1\" in the project.").arg(name));
    ::Database::TSchemaObject object;
    object.kind = ::Database::TSchemaObjectKind::View;
    object.name = table->TblName();
    try {
        // The columns are read before the table is touched, so after a failure the view keeps its
        // previous fields.
        const auto args = Connection::openArgs(Connection::storedValues(*database), m_projectFile);
        object.fields = CustomViews::columnsOf(args, table->CustomViewSQL());
    } catch (const TDatabaseError &error) {
        table->setErrorText(error.message());
        return;
    } catch (const KTVError &error) {
        table->setErrorText(error.message());
        return;
    }
    // The statement names no key: the fields the user marked as key stay so, and custom fields
    // stay as they are.
    QStringList keys;
    // Shared pointers keep the custom fields and their settings alive, whatever fillTable does
    // with the table's own list.
    std::vector<std::shared_ptr<Field>> custom;
    for (const auto &field : table->fields()->items()) {
        if (field->IsPrimaryKey())
            keys << field->Name();
        if (!field->CustomFieldSql().isEmpty())
            custom.push_back(field);
    }
    SchemaImport::fillTable(*table, object);
    // Keys are restored by exact name; a key column the statement no longer returns is simply lost
    // from the key.
    for (const auto &field : table->fields()->items()) {
        if (keys.contains(field->Name()))
            field->SetIsPrimaryKey(true);
    }
    for (const auto &field : custom) {
        // A custom field is put back only when its name is missing from the list, so no name
        // appears twice.
        if (!table->fields()->field(field->Name()))
            table->fields()->append(field);
    }
    // Clears the message an earlier failed refresh may have left.
    table->setErrorText({});
}

bool Root::AddCustomField(const QString &object, const QString &field, const QString &sql)
{
    requireOpenProject();
    // An empty last error after the call means success; each refusal below sets one and returns
    // false.
    m_project->setLastError({});
    const auto database = m_project->database();
    const auto table = database ? database->tables()->table(object) : nullptr;
    // A blank expression is stored as the SQL literal for an empty text. CustomFieldSql must not
    // be empty, since a filled one is what marks a field as custom for the update, the removal and
    // the view refresh.
    const QString expression = sql.trimmed().isEmpty() ? QStringLiteral("''") : sql.trimmed();
    if (!table || table->TblType() == QLatin1String("REPORT")) {
        m_project->setLastError(
            QStringLiteral("There is no object \"%1\" to add a field to.").arg(object));
        return false;
    }
    if (!isFieldName(field)) {
        m_project->setLastError(QStringLiteral("Invalid field name \"%1\".").arg(field));
        return false;
    }
    if (table->fields()->field(field)) {
        m_project->setLastError(QStringLiteral("Field '%1' already exists.").arg(field));
        return false;
    }
    QString error;
    // The expression is tried before the field is added, so a refused one leaves the table
    // unchanged. On a linked table the field starts as text.
    const std::optional<int> type = customFieldType(*database, *table, expression, m_projectFile,
                                                    ::Database::Ado::adVarWChar, error);
    if (!type) {
        m_project->setLastError(error);
        return false;
    }
    const auto added = table->fields()->add(field);
    added->SetCustomFieldSql(expression);
    added->SetAdoType(*type);
    added->SetSupported(::Database::Ado::isSupported(*type));
    added->SetCaption(field);
    // The value is computed by the database, so the field can be listed, viewed and sorted by, but
    // is kept off the add and edit pages and marked as not updatable.
    added->SetShowOnList(true);
    added->SetShowOnView(true);
    added->SetSortable(true);
    added->SetShowOnAdd(false);
    added->SetShowOnEdit(false);
    added->SetNotUpdatable(true);
    return true;
}

bool Root::UpdateCustomField(const QString &object, const QString &field, const QString &sql)
{
    requireOpenProject();
    m_project->setLastError({});
    const auto database = m_project->database();
    const auto table = database ? database->tables()->table(object) : nullptr;
    const auto target = table ? table->fields()->field(field) : nullptr;
    // A field with an empty CustomFieldSql is a real column and must not be turned into an
    // expression here.
    if (!target || target->CustomFieldSql().isEmpty()) {
        m_project->setLastError(
            QStringLiteral("There is no custom field \"%1\" in \"%2\".").arg(field, object));
        return false;
    }
    const QString expression = sql.trimmed().isEmpty() ? QStringLiteral("''") : sql.trimmed();
    QString error;
    // On a linked table the fallback is the field's present type, so the update leaves the type as
    // it was.
    const std::optional<int> type =
        customFieldType(*database, *table, expression, m_projectFile, target->AdoType(), error);
    if (!type) {
        m_project->setLastError(error);
        return false;
    }
    // Only expression and type change; caption, page flags and other settings keep what the user
    // chose.
    target->SetCustomFieldSql(expression);
    target->SetAdoType(*type);
    return true;
}

bool Root::RemoveCustomField(const QString &object, const QString &field)
{
    requireOpenProject();
    const auto database = m_project->database();
    const auto table = database ? database->tables()->table(object) : nullptr;
    const auto target = table ? table->fields()->field(field) : nullptr;
    // Real columns are refused, so this call can remove custom fields only. Unlike adding and
    // updating, it sets no last error.
    if (!target || target->CustomFieldSql().isEmpty())
        return false;
    return table->fields()->remove(target->Name());
}

bool Root::AddReport(const QString &name, const QString &sourceObject)
{
    requireOpenProject();
    const auto database = m_project->database();
    if (!database || name.trimmed().isEmpty() || database->tables()->table(name))
        return false;
    // The source is looked up before the report is added. A report given its own name as source
    // therefore finds nothing and gets the error text below, instead of copying its own list while
    // adding to it.
    const auto source = sourceObject.isEmpty() ? nullptr : database->tables()->table(sourceObject);
    const auto report = database->tables()->add(name, QStringLiteral("REPORT"));
    report->SetSourceObject(sourceObject);
    report->setLoaded(true);
    if (source) {
        const auto fields = source->fields();
        // Item counts from 1, so the last index is Count itself.
        for (int i = 1; i <= fields->Count(); ++i) {
            const KTVFieldPtr field = fields->Item(i);
            const auto added = report->fields()->add(field->Name());
            added->SetAdoType(field->AdoType());
            added->SetAttributes(field->Attributes());
            added->SetSize(field->Size());
            added->SetNativeType(field->NativeType());
            added->SetSupported(field->Supported());
            // Carrying the expression over keeps a custom field of the source a custom field in
            // the report.
            added->SetCustomFieldSql(field->CustomFieldSql());
        }
    } else if (!sourceObject.isEmpty()) {
        // A missing source does not stop the report from being added: it stays without fields,
        // carries this text, and the call still returns true.
        report->setErrorText(
            QStringLiteral("The source object \"%1\" of the report is not in the database.")
                .arg(sourceObject));
    }
    return true;
}

} // namespace Model
