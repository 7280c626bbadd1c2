#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace Model {

enum class PropertyType { Text, Bool, Int, Int64 };

struct PropertyDef
{
    QString name;
    PropertyType type = PropertyType::Text;
    QVariant defaultValue;
    // Secrets and run-time values never go into the project file.
    bool persisted = true;
};

// The schema of one kind of object: every property's name, type and default, found by name
// ignoring letter case, and the other names that reach the same property.
class PropertyTable
{
public:
    int add(const QString &name, PropertyType type);
    void setDefault(const QString &name, const QVariant &value);
    void setNotPersisted(const QString &name);
    void addAlias(const QString &alias, const QString &canonical);

    int count() const { return int(m_defs.size()); }
    const PropertyDef &at(int index) const { return m_defs[size_t(index)]; }
    // The property's index, or -1. Exact names are found without allocating (the reader's
    // hot path); other letter cases through a lower-case table.
    int indexOf(QStringView name) const;
    // The property of exactly that name (or alias), or -1: the project file writes the names
    // as they are, and its reader meets many attributes that are no property at all.
    int indexOfExact(QStringView name) const;

private:
    void addExactName(const QString &name, int index);

    std::vector<PropertyDef> m_defs;
    QHash<QString, int> m_byLowerName;
    std::vector<std::pair<QString, int>> m_byExactName; // sorted by name
};

template<typename T>
constexpr PropertyType propertyTypeOf();
template<>
constexpr PropertyType propertyTypeOf<QString>()
{
    return PropertyType::Text;
}
template<>
constexpr PropertyType propertyTypeOf<bool>()
{
    return PropertyType::Bool;
}
template<>
constexpr PropertyType propertyTypeOf<int>()
{
    return PropertyType::Int;
}
template<>
constexpr PropertyType propertyTypeOf<qint64>()
{
    return PropertyType::Int64;
}

namespace Properties {
// Turns a value written by a caller or read from a file into the property's type. Texts
// "True"/"False" (any case) and whole numbers are accepted for flags; an empty text is 0 for
// numbers. Sets *ok to false for a value that does not fit.
QVariant convert(PropertyType type, const QVariant &value, bool *ok);
// The value as the project file and the settings by name write it ("True"/"False" for flags).
QString toText(const QVariant &value);
} // namespace Properties

} // namespace Model
