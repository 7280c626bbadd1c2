/*
 * Keeps tables and views with their fields and relations in one list and looks names up in it. An
 * object is added first; the index returned is the handle for addField and addRelation and holds
 * until clear(). Each change goes through changed(), which calls the callback at once or, between
 * beginUpdate and endUpdate, only marks it as due.
 */
#include "objects/querybuilder/Metadata.h"

namespace qb {

namespace {

bool sameName(const Name &wanted, const QString &candidate, Qt::CaseSensitivity cs)
{
    return wanted.name.compare(candidate, cs) == 0;
}

} // namespace

// With fields Id and ID, a lookup of ID finds the second, while id fits both by case alone and
// gives null rather than a guess.
const MetaField *MetaObject::field(const QString &fieldName) const
{
    const MetaField *folded = nullptr;
    int foldedCount = 0;
    for (const MetaField &f : fields) {
        if (f.name.name == fieldName)
            return &f;
        if (f.name.name.compare(fieldName, Qt::CaseInsensitive) == 0) {
            folded = &f;
            ++foldedCount;
        }
    }
    return foldedCount == 1 ? folded : nullptr;
}

void Metadata::clear()
{
    m_objects.clear();
    changed();
}

void Metadata::beginUpdate()
{
    ++m_updating;
}

// The calls nest, and only the outermost endUpdate announces; a surplus one is ignored. m_pending
// is cleared before the callback runs, so a batch opened inside it starts with nothing due.
void Metadata::endUpdate()
{
    if (m_updating > 0 && --m_updating == 0 && m_pending) {
        m_pending = false;
        if (m_changed)
            m_changed();
    }
}

void Metadata::changed()
{
    if (m_updating > 0) {
        m_pending = true;
        return;
    }
    if (m_changed)
        m_changed();
}

Name Metadata::parseName(const QString &sqlName) const
{
    Name name;
    name.name = m_dialect->unquoted(sqlName, &name.mustQuote);
    return name;
}

int Metadata::addObject(const QString &sqlSchema, const QString &sqlName, bool isView)
{
    MetaObject object;
    if (!sqlSchema.isEmpty())
        object.schema = parseName(sqlSchema);
    object.name = parseName(sqlName);
    object.isView = isView;
    m_objects.append(object);
    changed();
    return int(m_objects.size()) - 1;
}

int Metadata::addTable(const QString &sqlSchema, const QString &sqlName)
{
    return addObject(sqlSchema, sqlName, false);
}

int Metadata::addView(const QString &sqlSchema, const QString &sqlName)
{
    return addObject(sqlSchema, sqlName, true);
}

void Metadata::addField(int object, const QString &sqlName, FieldType type, int size, bool isKey,
                        const QString &typeName)
{
    // A bad index is ignored, and the callback is not told.
    if (object < 0 || object >= m_objects.size())
        return;
    m_objects[object].fields.append({parseName(sqlName), type, size, isKey, typeName});
    changed();
}

void Metadata::addRelation(int object, const QStringList &sqlKeyFields,
                           const QString &sqlChildSchema, const QString &sqlChildName,
                           const QStringList &sqlChildFields)
{
    if (object < 0 || object >= m_objects.size())
        return;
    MetaRelation relation;
    for (const QString &f : sqlKeyFields)
        relation.keyFields.append(parseName(f));
    if (!sqlChildSchema.isEmpty())
        relation.childSchema = parseName(sqlChildSchema);
    relation.childName = parseName(sqlChildName);
    for (const QString &f : sqlChildFields)
        relation.childFields.append(parseName(f));
    m_objects[object].relations.append(relation);
    changed();
}

int Metadata::find(const Name &schema, const Name &name) const
{
    int folded = -1;
    int foldedCount = 0;
    for (int i = 0; i < m_objects.size(); ++i) {
        const MetaObject &object = m_objects.at(i);
        // Schemas rule an object out only when both sides have one, so an unqualified name is
        // searched in all schemas.
        if (!schema.name.isEmpty() && !object.schema.name.isEmpty() &&
            !sameName(schema, object.schema.name, Qt::CaseInsensitive))
            continue;
        // An exact match ends the search, even if earlier objects already matched by case.
        if (sameName(name, object.name.name, Qt::CaseSensitive))
            return i;
        if (!name.mustQuote && sameName(name, object.name.name, Qt::CaseInsensitive)) {
            folded = i;
            ++foldedCount;
        }
    }
    return foldedCount == 1 ? folded : -1;
}

} // namespace qb
