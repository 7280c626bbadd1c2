#pragma once

#include <QSet>
#include <QString>

namespace Model {

class Database;
class Table;

// The names the generated application uses for objects and fields (TblVar, FldVar), given when
// they are read from the database and kept in the project file. The rule is the generator's:
// the name itself when it is an identifier, else the name with every other character made
// "_" (and "_" before a leading digit), then made unique ignoring letter case by appending 2,
// 3, ... A name that is an identifier already is served before every name that had to be
// changed, so "order_details" keeps its name beside "order details". The generator applies the
// same rule and keeps them as given.
namespace VariableNames {

bool isIdentifier(const QString &name);
QString safeIdentifier(const QString &name);
// The variable name for `name`, unique against `used` (lower-case names), which it joins.
QString uniqueVariable(const QString &name, QSet<QString> &used);

// Every object of the database without a variable name gets one, unique among the objects'.
// The variables already given are kept; then the identifiers, then the others in order.
void assignObjectVariables(Database &database);
// Every field of the object without a variable name gets one, unique among its fields'.
void assignFieldVariables(Table &table);

} // namespace VariableNames
} // namespace Model
