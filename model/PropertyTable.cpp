/*
 * Keeps property definitions in a vector whose positions are the property indexes, with two ways
 * to find them: a list sorted by exact name and a hash of lower-case names. Names and aliases go
 * into both, so an alias costs no definition of its own. The conversions below bring values to a
 * property's type, and setDefault uses them so that a default has the declared type.
 */
#include "model/PropertyTable.h"

#include <algorithm>
#include <limits>

namespace Model {

namespace {

QVariant zeroOf(PropertyType type)
{
    switch (type) {
    case PropertyType::Bool:
        return QVariant(false);
    case PropertyType::Int:
        return QVariant(0);
    case PropertyType::Int64:
        return QVariant(qint64(0));
    case PropertyType::Text:
        break;
    }
    return QVariant(QString());
}

// Reads " TRUE " and "-1" as true, "0" and an empty text as false; "yes" or "1.5" gives false with
// *ok false.
bool textToFlag(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    *ok = true;
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || trimmed.isEmpty())
        return false;
    bool isNumber = false;
    const qint64 number = trimmed.toLongLong(&isNumber);
    if (isNumber)
        return number != 0;
    *ok = false;
    return false;
}

} // namespace

int PropertyTable::add(const QString &name, PropertyType type)
{
    m_defs.push_back({name, type, zeroOf(type), true});
    const int index = int(m_defs.size()) - 1;
    // Inserting replaces: if two names differ in letter case alone, the later one wins here, while
    // the exact list still tells them apart.
    m_byLowerName.insert(name.toLower(), index);
    addExactName(name, index);
    return index;
}

// The property must have been added before. A value that does not fit its type becomes that type's
// zero, as convert's flag is not looked at.
void PropertyTable::setDefault(const QString &name, const QVariant &value)
{
    const int index = indexOf(name);
    Q_ASSERT(index >= 0);
    bool ok = true;
    m_defs[size_t(index)].defaultValue =
        Properties::convert(m_defs[size_t(index)].type, value, &ok);
}

void PropertyTable::setNotPersisted(const QString &name)
{
    const int index = indexOf(name);
    Q_ASSERT(index >= 0);
    m_defs[size_t(index)].persisted = false;
}

void PropertyTable::addAlias(const QString &alias, const QString &canonical)
{
    const int index = indexOf(canonical);
    Q_ASSERT(index >= 0);
    m_byLowerName.insert(alias.toLower(), index);
    addExactName(alias, index);
}

void PropertyTable::addExactName(const QString &name, int index)
{
    const auto at =
        std::lower_bound(m_byExactName.begin(), m_byExactName.end(), name,
                         [](const auto &entry, const QString &key) { return entry.first < key; });
    // Inserting in place keeps the order that the binary search of indexOfExact relies on. A
    // repeated name lands before its older twin and is the one found.
    m_byExactName.insert(at, {name, index});
}

int PropertyTable::indexOfExact(QStringView name) const
{
    const auto at = std::lower_bound(
        m_byExactName.begin(), m_byExactName.end(), name,
        [](const auto &entry, QStringView key) { return QStringView(entry.first) < key; });
    // The search stops at the first name not below the one sought, which may be a different name,
    // hence the comparison.
    return at != m_byExactName.end() && QStringView(at->first) == name ? at->second : -1;
}

int PropertyTable::indexOf(QStringView name) const
{
    const int exact = indexOfExact(name);
    return exact >= 0 ? exact : m_byLowerName.value(name.toString().toLower(), -1);
}

namespace Properties {

QVariant convert(PropertyType type, const QVariant &value, bool *ok)
{
    *ok = true;
    switch (type) {
    case PropertyType::Text:
        if (value.typeId() == QMetaType::Bool)
            return QVariant(toText(value));
        return QVariant(value.isNull() ? QString() : value.toString());
    case PropertyType::Bool:
        if (value.typeId() == QMetaType::Bool)
            return value;
        // Numbers take the way through text as well: 5 becomes "5" and so true, and a null value
        // becomes false.
        return QVariant(textToFlag(value.toString(), ok));
    case PropertyType::Int:
    case PropertyType::Int64: {
        qint64 number = 0;
        if (value.typeId() == QMetaType::Bool) {
            number = value.toBool() ? 1 : 0;
        } else if (value.typeId() == QMetaType::QString || value.isNull()) {
            const QString text = value.toString().trimmed();
            if (!text.isEmpty())
                number = text.toLongLong(ok);
        } else {
            number = value.toLongLong(ok);
        }
        if (!*ok)
            return zeroOf(type);
        if (type == PropertyType::Int) {
            // 3000000000 parses as a qint64 but exceeds an int, so it is refused instead of being
            // cut short.
            if (number < std::numeric_limits<int>::min() ||
                number > std::numeric_limits<int>::max()) {
                *ok = false;
                return zeroOf(type);
            }
            return QVariant(int(number));
        }
        return QVariant(number);
    }
    }
    return value;
}

QString toText(const QVariant &value)
{
    // QVariant's own text for a flag is lower-case "true" or "false", which differs from the
    // written form.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace Properties

} // namespace Model
