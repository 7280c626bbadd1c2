#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Model {

// What the database says about a field beyond the facts of KTVField: kept in the schema
// snapshot and the project file for the generation script.
struct FieldSchemaFacts
{
    int precision = 0;
    int scale = 0;
    bool hasDefault = false;
    QString defaultValue; // as the database writes it
    bool autoIncrement = false;
    bool unique = false;

    bool operator==(const FieldSchemaFacts &) const = default;
};

// A foreign key of an object: its fields and the fields of the object they refer to, pairwise.
struct ForeignKey
{
    QString name; // may be empty (SQLite)
    QStringList fields;
    QString referencedSchema;
    QString referencedObject;
    QStringList referencedFields;

    bool operator==(const ForeignKey &) const = default;
};

using ForeignKeys = std::vector<ForeignKey>;

} // namespace Model
