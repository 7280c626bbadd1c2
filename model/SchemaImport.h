#pragma once

#include "database/SchemaSnapshot.h"
#include "model/Database.h"

namespace Model {

// Copies what a schema read found into the model: the server facts, every object numbered in
// database order, and each object's fields with the pages a field read from the database
// starts on. An object read anew starts generated with the pages its kind and key allow
// (a table with a key: list, view, add, edit, delete; without: list and add; a view: list and
// view), its fields sortable, its string fields in the quick search and the quick search on.
// These are set here, at read time, so that a project file keeps what it stores.
namespace SchemaImport {

void fillDatabase(Model::Database &database, const ::Database::TSchemaSnapshot &snapshot);
// The object's fields, key, view definition and foreign keys. A field that the object held
// before (same name) keeps its settings; an object whose fields are read for the first time
// gets the pages and search of a new object.
void fillTable(Table &table, const ::Database::TSchemaObject &object);
// Appends an object that a later read found (synchronisation): it starts as a new read's.
std::shared_ptr<Table> addObject(Model::Database &database, const ::Database::TSchemaObject &object,
                                 bool namesOnly);

} // namespace SchemaImport
} // namespace Model
