#pragma once

#include "objects/querybuilder/Metadata.h"
#include "objects/querybuilder/ParseError.h"
#include "objects/querybuilder/QueryModel.h"

#include <QObject>

// The visual builder without its widgets: the metadata, the query being built and the
// operations of the diagram and the column grid. Every change of the query emits
// sqlUpdated. A parse failure is first signalled (sqlError) and then thrown.
namespace qb {

class QueryBuilder : public QObject
{
    Q_OBJECT
public:
    explicit QueryBuilder(QObject *parent = nullptr);

    void setType(TqbType type);
    TqbType type() const { return m_type; }
    const Dialect &dialect() const { return Dialect::of(m_type); }
    Metadata &metadata() { return m_metadata; }
    const Metadata &metadata() const { return m_metadata; }
    const QueryModel &model() const { return m_model; }

    // Empty for an empty builder; "SELECT *" after a load that gave nothing representable.
    QString sql() const;
    // Replaces the query by the statement (blank text: clear). Throws ParseError (after
    // sqlError) and then holds nothing representable.
    void loadSql(const QString &sql);
    void clear();

    // ---- the diagram
    // Places an object; the joins its relations propose to placed objects are added once.
    // The new source's index.
    int addSource(int object, const QString &alias = {});
    void removeSource(int source);
    void setAlias(int source, const QString &alias);
    // A join of two placed sources on a field of each; -1 when it is not added (same source,
    // unknown field, or that pair is joined already).
    int addLink(int leftSource, const QString &leftField, int rightSource,
                const QString &rightField, JoinKind kind = JoinKind::Inner);
    void setLinkKind(int link, JoinKind kind);
    void removeLink(int link);
    // A field's check box in its table box: an output column of that field.
    bool isFieldChecked(int source, const QString &field) const;
    void setFieldChecked(int source, const QString &field, bool checked);

    // ---- the column grid
    void setColumn(int index, const Column &column);
    int addColumn(const Column &column);
    void removeColumn(int index);
    void setDistinct(bool distinct);

signals:
    void sqlUpdated();
    void sqlError(const QString &sql, const qb::ParseError &error);

private:
    void changed();
    void addRelationLinks(int source);
    int insertLink(int leftSource, const QString &leftField, int rightSource,
                   const QString &rightField, JoinKind kind);

    TqbType m_type = qbSQL;
    Metadata m_metadata;
    QueryModel m_model;
    bool m_loadedNothing = false;
};

} // namespace qb
