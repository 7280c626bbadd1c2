#pragma once

#include "objects/querybuilder/Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The builder's offline metadata: the objects, their fields and the relations that propose
// joins, as the dialog loads them. Names arrive as SQL names: a quoted name is kept as the
// name plus a must-quote flag, so it is never quoted twice.
namespace qb {

enum class FieldType {
    Unknown,
    SmallInt,
    Integer,
    Float,
    BCD,
    DateTime,
    WideString,
    IDispatch,
    Boolean,
    Variant,
    Interface,
    Word,
    LargeInt,
    Guid,
    Bytes,
    FixedChar,
    Date,
    Time,
    DataSet,
    String,
    Memo,
    VarBytes,
    Blob
};

struct Name
{
    QString name;
    bool mustQuote = false;
};

struct MetaField
{
    Name name;
    FieldType type = FieldType::Unknown;
    int size = 0;
    bool isKey = false;
    QString typeName;
};

struct MetaRelation
{
    QList<Name> keyFields;
    Name childSchema;
    Name childName;
    QList<Name> childFields;
};

struct MetaObject
{
    Name schema;
    Name name;
    bool isView = false;
    QList<MetaField> fields;
    QList<MetaRelation> relations; // where this object is the master

    // The field of that name: exact first, else the only one equal ignoring case.
    const MetaField *field(const QString &fieldName) const;
};

class Metadata
{
public:
    explicit Metadata(const Dialect &dialect = Dialect::of(qbSQL)) : m_dialect(&dialect) {}

    void setDialect(const Dialect &dialect) { m_dialect = &dialect; }
    const Dialect &dialect() const { return *m_dialect; }

    void clear();
    // Changes between the two are announced once, at endUpdate.
    void beginUpdate();
    void endUpdate();
    void setChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }

    // The index of the new object. `sqlSchema` may be empty.
    int addTable(const QString &sqlSchema, const QString &sqlName);
    int addView(const QString &sqlSchema, const QString &sqlName);
    void addField(int object, const QString &sqlName, FieldType type, int size, bool isKey,
                  const QString &typeName);
    void addRelation(int object, const QStringList &sqlKeyFields, const QString &sqlChildSchema,
                     const QString &sqlChildName, const QStringList &sqlChildFields);

    const QList<MetaObject> &objects() const { return m_objects; }
    // The object a FROM name stands for: a quoted name matches exactly, a plain one also
    // ignoring case when that is unique. -1 when there is none.
    int find(const Name &schema, const Name &name) const;
    Name parseName(const QString &sqlName) const;

private:
    int addObject(const QString &sqlSchema, const QString &sqlName, bool isView);
    void changed();

    const Dialect *m_dialect;
    QList<MetaObject> m_objects;
    std::function<void()> m_changed;
    int m_updating = 0;
    bool m_pending = false;
};

} // namespace qb
