/*
 * Turns the objects of a schema snapshot into the model's tables and fields. Reading a whole
 * database and adding a single object take the same path: the table is created, given its first
 * pages and marked as not loaded, then filled unless only names were read. Filling rebuilds the
 * field list and carries settings over from earlier fields of the same name. The loaded flag ties
 * the steps together: a table without fields that is not yet loaded is on its first read, and only
 * then are the pages that need a key and the search switched on.
 */
#include "model/SchemaImport.h"

#include "database/TypeMapping.h"
#include "model/VariableNames.h"

namespace Model::SchemaImport {

namespace {

// Decides which fields join the quick search; a type not listed here counts as not being text.
bool isStringType(int adoType)
{
    using namespace ::Database::Ado;
    switch (adoType) {
    case adBSTR:
    case adChar:
    case adWChar:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar:
        return true;
    default:
        return false;
    }
}

// The pages a new object starts with: a table lists and adds, a view lists and views.
void setNewObjectPages(Table &table)
{
    table.SetTblGen(true);
    if (table.TblType() == QLatin1String("VIEW"))
        table.SetTblView(true);
    else
        table.SetTblAdd(true);
}

// Once its key is known, a table with a primary key also views, edits and deletes records.
void setKeyPages(Table &table)
{
    // Reads the table's kind and primary key, so both must be set before the call. A view, or a
    // table without a key, keeps the pages it has.
    if (table.TblType() != QLatin1String("TABLE") || table.PrimaryKey().isEmpty())
        return;
    table.SetTblView(true);
    table.SetTblEdit(true);
    table.SetTblDelete(true);
}

// One field in the quick search is enough to switch the table's search on. With none, the flag is
// left alone.
void setNewObjectSearch(Table &table)
{
    for (const auto &field : table.fields()->items()) {
        if (field->QuickSearch()) {
            table.SetTblBasicSearch(true);
            return;
        }
    }
}

FieldSchemaFacts factsOf(const ::Database::TSchemaField &source)
{
    FieldSchemaFacts facts;
    facts.precision = source.precision;
    facts.scale = source.scale;
    facts.hasDefault = source.hasDefault;
    facts.defaultValue = source.defaultValue;
    facts.autoIncrement = source.autoIncrement;
    facts.unique = source.unique;
    return facts;
}

ForeignKeys foreignKeysOf(const ::Database::TSchemaObject &object)
{
    ForeignKeys keys;
    for (const auto &key : object.foreignKeys)
        keys.push_back({key.name, key.fields, key.referencedSchema, key.referencedObject,
                        key.referencedFields});
    return keys;
}

std::shared_ptr<Field> fieldOf(const ::Database::TSchemaField &source,
                               const std::shared_ptr<ChangeTracker> &tracker)
{
    auto field = std::make_shared<Field>(source.name, tracker);
    // Room for the values set below and a few of the user's, so that they are stored at once.
    field->reserveValues(8);
    field->SetAdoType(source.adoType);
    field->SetAttributes(source.attributes);
    field->SetSize(source.size);
    field->SetNativeType(source.nativeType);
    field->SetNativeTypeCode(source.nativeTypeCode);
    field->SetSupported(source.supported);
    field->SetNotNull(source.notNull);
    field->setSchemaFacts(factsOf(source));
    field->SetIsPrimaryKey(source.isPrimaryKey);
    field->SetPosition(source.position);
    field->SetShowOnList(true);
    field->SetShowOnView(true);
    field->SetSortable(true);
    // A text field of an unsupported type stays out of the quick search.
    field->SetQuickSearch(source.supported && isStringType(source.adoType));
    // An auto-increment field is left off the add and edit pages even when the database reports it
    // as updatable, because the server supplies its value.
    const bool editable =
        (source.attributes & ::Database::fieldUpdatable) != 0 && !source.autoIncrement;
    field->SetShowOnAdd(editable);
    field->SetShowOnEdit(editable);
    return field;
}

} // namespace

void fillTable(Table &table, const ::Database::TSchemaObject &object)
{
    const auto fields = table.fields();
    // The list is copied before clear(), which keeps the old fields alive so that their settings
    // can be taken over below.
    std::vector<std::shared_ptr<Field>> previous = fields->items();
    // Fields read for the first time (dynamic loading): the object learns its key now.
    const bool firstRead = previous.empty() && !table.Loaded();
    fields->clear();
    for (const auto &source : object.fields) {
        auto field = fieldOf(source, fields->tracker());
        for (const auto &old : previous) {
            // Names must match in case as well: a field "Id" that is now "ID" starts with the
            // settings of a new field.
            if (old->Name() == source.name) {
                field->copySettingsFrom(*old);
                field->SetFldVar(old->FldVar());
                // Set again after the copy so that the key stays what the database says, whatever
                // the old field held.
                field->SetIsPrimaryKey(source.isPrimaryKey);
                break;
            }
        }
        fields->append(field);
    }
    // A key of several fields becomes one text, such as "order_id,line_no". It must be set before
    // setKeyPages(), which tests it for being empty.
    table.SetPrimaryKey(object.primaryKey.join(QLatin1Char(',')));
    table.SetViewDefinition(object.viewDefinition);
    table.setForeignKeys(foreignKeysOf(object));
    VariableNames::assignFieldVariables(table);
    if (firstRead) {
        setKeyPages(table);
        setNewObjectSearch(table);
    }
    // From now on a further fill is no first read, even for an object without fields, so pages the
    // user switched off are not switched on again.
    table.setLoaded(true);
}

void fillDatabase(Model::Database &database, const ::Database::TSchemaSnapshot &snapshot)
{
    database.setServerFacts(snapshot.provider, snapshot.serverVersion, snapshot.quoteStart,
                            snapshot.quoteEnd);
    int order = 0;
    for (const auto &object : snapshot.objects) {
        const auto table = database.tables()->add(object.name, object.kindText());
        // Numbers follow the snapshot's order and start at 1, so the third object gets 3.
        table->SetTblOrder(++order);
        // The pages that need no key now; those that need one when the fields are read.
        setNewObjectPages(*table);
        table->setLoaded(false);
        if (!snapshot.namesOnly)
            fillTable(*table, object);
    }
    // Runs once after the loop, when all objects of the snapshot are in the database.
    VariableNames::assignObjectVariables(database);
}

std::shared_ptr<Table> addObject(Model::Database &database, const ::Database::TSchemaObject &object,
                                 bool namesOnly)
{
    const auto table = database.tables()->add(object.name, object.kindText());
    setNewObjectPages(*table);
    table->setLoaded(false);
    // With names only, the table stays unloaded and empty, so a later fillTable() still counts as
    // its first read and adds the pages its key allows.
    if (!namesOnly)
        fillTable(*table, object);
    VariableNames::assignObjectVariables(database);
    return table;
}

} // namespace Model::SchemaImport
