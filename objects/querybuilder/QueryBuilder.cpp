/*
 * Holds a query as a model of sources, links and columns, edits it by index, and turns SQL text
 * into that model and back. loadSql() parses text into the model against the metadata, and sql()
 * generates text from the model on demand, so no SQL string is kept here. Edits finish in
 * changed(), which emits sqlUpdated. Links, columns and join conditions refer to sources by
 * position, so removing a source renumbers the references to those after it.
 */
#include "objects/querybuilder/QueryBuilder.h"

#include "objects/querybuilder/Generator.h"
#include "objects/querybuilder/Parser.h"

namespace qb {

QueryBuilder::QueryBuilder(QObject *parent) : QObject(parent), m_metadata(Dialect::of(qbSQL)) {}

void QueryBuilder::setType(TqbType type)
{
    // The dialect must be switched before changed() emits, since a slot that calls sql() in
    // response generates from m_metadata.
    m_type = type;
    m_metadata.setDialect(Dialect::of(type));
    changed();
}

QString QueryBuilder::sql() const
{
    // An empty model gives "SELECT *" only after a load that failed or yielded nothing; a cleared
    // builder gives an empty string.
    if (m_model.isEmpty())
        return m_loadedNothing ? QStringLiteral("SELECT *") : QString();
    return generate(m_model, m_metadata);
}

void QueryBuilder::loadSql(const QString &sql)
{
    // No statement at all leaves an empty builder, not one that "parsed nothing".
    if (sql.trimmed().isEmpty()) {
        clear();
        return;
    }
    try {
        m_model = parse(sql, m_metadata);
        m_loadedNothing = m_model.isEmpty();
    } catch (const ParseError &error) {
        // The model is emptied and the flag set before either signal goes out, so slots already
        // see the failed state. The exception still reaches the caller afterwards, which must be
        // ready to catch it.
        m_model = {};
        m_loadedNothing = true;
        emit sqlError(sql, error);
        emit sqlUpdated();
        throw;
    }
    emit sqlUpdated();
}

void QueryBuilder::clear()
{
    m_model = {};
    m_loadedNothing = false;
    changed();
}

void QueryBuilder::changed()
{
    // The flag survives a change that leaves the model empty, such as a new dialect after a failed
    // load. The first source or column added drops it.
    if (!m_model.isEmpty())
        m_loadedNothing = false;
    emit sqlUpdated();
}

int QueryBuilder::addSource(int object, const QString &alias)
{
    if (object < 0 || object >= m_metadata.objects().size())
        return -1;
    Source source;
    source.object = object;
    source.alias = alias;
    // A second box of the same object needs an alias of its own.
    if (alias.isEmpty()) {
        // The count is taken before the new source is appended: with one unaliased "orders"
        // placed, the second becomes "orders_1" and the third "orders_2".
        int same = 0;
        for (const Source &s : m_model.sources)
            same += s.object == object ? 1 : 0;
        if (same > 0)
            source.alias = m_metadata.objects().at(object).name.name + u'_' + QString::number(same);
    }
    m_model.sources.append(source);
    const int index = int(m_model.sources.size()) - 1;
    // Links are made after the append because they refer to the source by its index. They go
    // through insertLink(), which emits nothing, so the whole addition is announced once.
    addRelationLinks(index);
    changed();
    return index;
}

// A relation of the metadata joins its master and its child once both are placed.
void QueryBuilder::addRelationLinks(int source)
{
    const int object = m_model.sources.at(source).object;
    const auto &objects = m_metadata.objects();
    for (int other = 0; other < m_model.sources.size(); ++other) {
        if (other == source)
            continue;
        const int otherObject = m_model.sources.at(other).object;
        // Each pair is tried both ways round, as the new source may be the master or the child of
        // the relation.
        for (const auto &[master, child, masterSource, childSource] :
             {std::tuple{object, otherObject, source, other},
              std::tuple{otherObject, object, other, source}}) {
            for (const MetaRelation &r : objects.at(master).relations) {
                if (m_metadata.find(r.childSchema, r.childName) != child)
                    continue;
                // A key of several fields gives one link per field pair, stopping at the shorter
                // list.
                for (int p = 0; p < r.keyFields.size() && p < r.childFields.size(); ++p)
                    insertLink(masterSource, r.keyFields.at(p).name, childSource,
                               r.childFields.at(p).name, JoinKind::Inner);
            }
        }
    }
}

void QueryBuilder::removeSource(int source)
{
    if (source < 0 || source >= m_model.sources.size())
        return;
    m_model.sources.removeAt(source);
    // Sources behind the removed one move down by one: with source 1 gone, a link between 0 and 2
    // becomes one between 0 and 1. A column's source of -1 is left as it is.
    auto shift = [source](int &i) { i = i > source ? i - 1 : i; };
    // Walking backwards keeps the indexes still to be visited valid after a removal.
    for (qsizetype i = m_model.links.size() - 1; i >= 0; --i) {
        Link &l = m_model.links[i];
        if (l.left == source || l.right == source) {
            m_model.links.removeAt(i);
            continue;
        }
        shift(l.left);
        shift(l.right);
    }
    for (qsizetype i = m_model.columns.size() - 1; i >= 0; --i) {
        Column &c = m_model.columns[i];
        if (c.source == source) {
            m_model.columns.removeAt(i);
            continue;
        }
        shift(c.source);
    }
    // Map keys cannot be changed in place, so the conditions are copied under their new source
    // indexes, leaving out the removed source's own.
    QMap<int, QString> conditions;
    for (auto it = m_model.joinConditions.cbegin(); it != m_model.joinConditions.cend(); ++it) {
        if (it.key() != source)
            conditions.insert(it.key() > source ? it.key() - 1 : it.key(), it.value());
    }
    m_model.joinConditions = conditions;
    changed();
}

void QueryBuilder::setAlias(int source, const QString &alias)
{
    if (source < 0 || source >= m_model.sources.size())
        return;
    m_model.sources[source].alias = alias.trimmed();
    m_model.sources[source].aliasMustQuote = false;
    changed();
}

int QueryBuilder::addLink(int leftSource, const QString &leftField, int rightSource,
                          const QString &rightField, JoinKind kind)
{
    const int link = insertLink(leftSource, leftField, rightSource, rightField, kind);
    if (link >= 0)
        changed();
    return link;
}

// Adds a link without emitting, for callers that announce the change themselves. Returns its
// index, or -1 for a bad index, a source linked to itself, an unknown field or a duplicate.
int QueryBuilder::insertLink(int leftSource, const QString &leftField, int rightSource,
                             const QString &rightField, JoinKind kind)
{
    const int n = int(m_model.sources.size());
    if (leftSource < 0 || rightSource < 0 || leftSource >= n || rightSource >= n ||
        leftSource == rightSource)
        return -1;
    const auto &objects = m_metadata.objects();
    const MetaField *lf = objects.at(m_model.sources.at(leftSource).object).field(leftField);
    const MetaField *rf = objects.at(m_model.sources.at(rightSource).object).field(rightField);
    if (!lf || !rf)
        return -1;
    // A link counts as a duplicate in either direction and whatever its kind, so a.id = b.id
    // blocks b.id = a.id. The comparison uses the metadata's spelling, which is also what gets
    // stored.
    for (const Link &l : m_model.links) {
        if ((l.left == leftSource && l.right == rightSource && l.leftField == lf->name.name &&
             l.rightField == rf->name.name) ||
            (l.left == rightSource && l.right == leftSource && l.leftField == rf->name.name &&
             l.rightField == lf->name.name))
            return -1;
    }
    m_model.links.append(Link{leftSource, rightSource, lf->name.name, rf->name.name, kind});
    return int(m_model.links.size()) - 1;
}

void QueryBuilder::setLinkKind(int link, JoinKind kind)
{
    if (link < 0 || link >= m_model.links.size())
        return;
    m_model.links[link].kind = kind;
    changed();
}

void QueryBuilder::removeLink(int link)
{
    if (link < 0 || link >= m_model.links.size())
        return;
    m_model.links.removeAt(link);
    changed();
}

// Only a plain output column counts: a field used just inside an aggregate, or in a column that is
// not output, reads as unchecked.
bool QueryBuilder::isFieldChecked(int source, const QString &field) const
{
    for (const Column &c : m_model.columns) {
        if (c.source == source && c.field == field && c.output && c.aggregate.isEmpty())
            return true;
    }
    return false;
}

void QueryBuilder::setFieldChecked(int source, const QString &field, bool checked)
{
    if (source < 0 || source >= m_model.sources.size())
        return;
    // Without this test, checking a field twice would add a second column, and a call that changes
    // nothing would still emit.
    if (checked == isFieldChecked(source, field))
        return;
    if (checked) {
        Column c;
        c.source = source;
        c.field = field;
        c.expression =
            qualifierOf(m_model.sources.at(source), m_metadata) + u'.' + dialect().quoted(field);
        m_model.columns.append(c);
    } else {
        // The match is the same as in isFieldChecked(), so unchecking leaves aggregate and
        // non-output columns of the field in place.
        for (qsizetype i = 0; i < m_model.columns.size(); ++i) {
            const Column &c = m_model.columns.at(i);
            if (c.source == source && c.field == field && c.output && c.aggregate.isEmpty()) {
                m_model.columns.removeAt(i);
                break;
            }
        }
    }
    changed();
}

void QueryBuilder::setColumn(int index, const Column &column)
{
    if (index < 0 || index >= m_model.columns.size())
        return;
    Column c = column;
    // A typed expression is no longer the field it came from.
    const Column &old = m_model.columns.at(index);
    // Source -1 with an empty field cuts the tie: the column no longer shows as a checked field,
    // and removeSource() will not take it away with its former source. Changes to other properties
    // keep the tie.
    if (c.expression != old.expression) {
        c.source = -1;
        c.field.clear();
    }
    m_model.columns[index] = c;
    changed();
}

int QueryBuilder::addColumn(const Column &column)
{
    m_model.columns.append(column);
    changed();
    return int(m_model.columns.size()) - 1;
}

void QueryBuilder::removeColumn(int index)
{
    if (index < 0 || index >= m_model.columns.size())
        return;
    m_model.columns.removeAt(index);
    changed();
}

void QueryBuilder::setDistinct(bool distinct)
{
    m_model.distinct = distinct;
    changed();
}

} // namespace qb
