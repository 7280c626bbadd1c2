#pragma once

#include "database/SchemaSnapshot.h"
#include "model/Database.h"

namespace Model {

// Copies what a schema read found into the model: the server facts, every object numbered in
// database order, and each object's fields with the pages a field read from the database
// starts on.
namespace SchemaImport {

void fillDatabase(Model::Database &database, const ::Database::TSchemaSnapshot &snapshot);
// The object's fields, key, view definition and foreign keys. A field that the object held
// before (same name) keeps its settings.
void fillTable(Table &table, const ::Database::TSchemaObject &object);

} // namespace SchemaImport
} // namespace Model
