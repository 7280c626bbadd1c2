/*
 * Turns a query model into SQL text through a Writer that lives for one generate() call and only
 * reads the model and the metadata. Writer::run collects the clauses as separate lines and joins
 * them at the end. FROM is the clause with the most logic, since it has to work out a join order
 * from the links. Bound columns are spelled from the metadata and quoted by the dialect, while
 * free text such as HAVING or a join condition is copied from the model.
 */
#include "objects/querybuilder/Generator.h"

#include "objects/querybuilder/Parser.h"

namespace qb {

namespace {

// Gives the kind of a link read from its other end. A Left link from source 0 to source 1 keeps
// all rows of source 0, so when 1 is placed first and 0 is joined to it the keyword has to be
// RIGHT. The other kinds are symmetric and pass unchanged.
JoinKind flipped(JoinKind kind)
{
    switch (kind) {
    case JoinKind::Left:
        return JoinKind::Right;
    case JoinKind::Right:
        return JoinKind::Left;
    default:
        return kind;
    }
}

class Writer
{
public:
    Writer(const QueryModel &model, const Metadata &metadata)
        : m_model(model), m_metadata(metadata), m_dialect(metadata.dialect())
    {}

    QString run() const
    {
        if (m_model.isEmpty())
            return {};
        QStringList lines;
        lines.append(selectLine());
        if (!m_model.into.isEmpty())
            lines.append(QStringLiteral("INTO ") + m_model.into);
        if (!m_model.sources.isEmpty())
            lines.append(fromLines());
        const QString where = whereText();
        if (!where.isEmpty())
            lines.append(QStringLiteral("WHERE ") + where);
        if (!m_model.groupBy.isEmpty())
            lines.append(QStringLiteral("GROUP BY ") + m_model.groupBy.join(QStringLiteral(", ")));
        if (!m_model.having.isEmpty())
            lines.append(QStringLiteral("HAVING ") + m_model.having);
        const QString orderBy = orderByText();
        if (!orderBy.isEmpty())
            lines.append(QStringLiteral("ORDER BY ") + orderBy);
        // LIMIT and OFFSET depend on the dialect, as TOP does in selectLine; a value the dialect
        // has no clause for is left out without an error.
        if (m_dialect.hasLimit() && !m_model.limit.isEmpty())
            lines.append(QStringLiteral("LIMIT ") + m_model.limit);
        if (m_dialect.hasLimit() && !m_model.offset.isEmpty())
            lines.append(QStringLiteral("OFFSET ") + m_model.offset);
        return lines.join(u'\n');
    }

private:
    // A column bound to a source and field is spelled afresh from the source's present alias and
    // the metadata, so a changed alias shows up without touching the column. Any other column,
    // such as a calculated one, gives its stored expression.
    QString expressionOf(const Column &c) const
    {
        if (c.source >= 0 && c.source < m_model.sources.size() && !c.field.isEmpty()) {
            const MetaObject &o = m_metadata.objects().at(m_model.sources.at(c.source).object);
            const MetaField *f = o.field(c.field);
            const QString field =
                f ? m_dialect.quoted(f->name.name, f->name.mustQuote) : m_dialect.quoted(c.field);
            return qualifierOf(m_model.sources.at(c.source), m_metadata) + u'.' + field;
        }
        return c.expression;
    }

    QString outputOf(const Column &c) const
    {
        const QString expression = expressionOf(c);
        return c.aggregate.isEmpty() ? expression : c.aggregate + u'(' + expression + u')';
    }

    QString selectLine() const
    {
        QString line = QStringLiteral("SELECT ");
        if (m_model.distinct)
            line += QStringLiteral("DISTINCT ");
        if (m_dialect.hasTop() && !m_model.top.isEmpty())
            line += QStringLiteral("TOP ") + m_model.top + u' ';
        QStringList items;
        for (const Column &c : m_model.columns) {
            if (!c.output)
                continue;
            QString item = outputOf(c);
            if (!c.alias.isEmpty())
                item += QStringLiteral(" AS ") + m_dialect.quoted(c.alias);
            items.append(item);
        }
        // When each column is hidden, for example because it only carries a sort, the list would
        // be empty and the SELECT invalid, so * stands in.
        if (items.isEmpty())
            items.append(QStringLiteral("*"));
        return line + items.join(QStringLiteral(", "));
    }

    QString sourceText(int index) const
    {
        const Source &s = m_model.sources.at(index);
        const MetaObject &o = m_metadata.objects().at(s.object);
        QString text;
        if (!o.schema.name.isEmpty())
            text = m_dialect.quoted(o.schema.name, o.schema.mustQuote) + u'.';
        text += m_dialect.quoted(o.name.name, o.name.mustQuote);
        if (!s.alias.isEmpty())
            text += u' ' + m_dialect.quoted(s.alias, s.aliasMustQuote);
        return text;
    }

    QString fieldOf(int source, const QString &field) const
    {
        const MetaObject &o = m_metadata.objects().at(m_model.sources.at(source).object);
        const MetaField *f = o.field(field);
        return qualifierOf(m_model.sources.at(source), m_metadata) + u'.' +
               (f ? m_dialect.quoted(f->name.name, f->name.mustQuote) : m_dialect.quoted(field));
    }

    // value() gives false for an index outside the list, so a link to a source that does not exist
    // never counts.
    bool linkedTo(int source, const QList<bool> &placed) const
    {
        for (const Link &l : m_model.links) {
            if ((l.left == source && placed.value(l.right)) ||
                (l.right == source && placed.value(l.left)))
                return true;
        }
        return false;
    }

    // Each source after the first of its group is joined to one placed before it: the next
    // one is the lowest index linked to what is placed, so an order the generator wrote reads
    // back as the same order.
    QStringList fromLines() const
    {
        const int n = int(m_model.sources.size());
        QList<bool> placed(n, false);
        QStringList groups;
        QString current;
        // With sources 0, 1 and 2 and one link between 0 and 2, the passes take 0 as the start of
        // a group, then 2 as linked to it, then 1 as a second group after a comma. Each pass
        // places one source, so n passes place them all.
        for (int count = 0; count < n; ++count) {
            int next = -1;
            // A source with only a text condition has no link to show what it depends on, so it
            // may join as soon as the current group has begun.
            for (int i = 0; i < n && next < 0; ++i) {
                if (!placed.at(i) &&
                    (linkedTo(i, placed) || (m_model.sources.at(i).joined && !current.isEmpty() &&
                                             m_model.joinConditions.contains(i))))
                    next = i;
            }
            // Nothing can be joined, so the finished group is stored and the lowest unplaced
            // source starts the next one. Fewer than n are placed here, so such a source exists.
            if (next < 0) {
                for (int i = 0; i < n && next < 0; ++i) {
                    if (!placed.at(i))
                        next = i;
                }
                if (!current.isEmpty())
                    groups.append(current);
                current = sourceText(next);
                placed[next] = true;
                continue;
            }
            current += QStringLiteral("\n  ") + joinText(next, placed);
            placed[next] = true;
        }
        groups.append(current);
        return {QStringLiteral("FROM ") + groups.join(QStringLiteral(",\n  "))};
    }

    // All links between the new source and placed ones go into one ON, the placed side first. The
    // first link decides the join kind; the source's own joinKind counts only when there is no
    // link. fromLines calls this only for a source with a link or a text condition, so there is
    // something to put after ON.
    QString joinText(int source, const QList<bool> &placed) const
    {
        QStringList conditions;
        std::optional<JoinKind> kind;
        for (const Link &l : m_model.links) {
            if (l.right == source && placed.value(l.left)) {
                conditions.append(fieldOf(l.left, l.leftField) + QStringLiteral(" = ") +
                                  fieldOf(l.right, l.rightField));
                if (!kind)
                    kind = l.kind;
            } else if (l.left == source && placed.value(l.right)) {
                conditions.append(fieldOf(l.right, l.rightField) + QStringLiteral(" = ") +
                                  fieldOf(l.left, l.leftField));
                if (!kind)
                    kind = flipped(l.kind);
            }
        }
        if (m_model.joinConditions.contains(source))
            conditions.append(m_model.joinConditions.value(source));
        const JoinKind k = kind.value_or(m_model.sources.at(source).joinKind);
        return joinKeyword(k) + u' ' + sourceText(source) + QStringLiteral(" ON ") +
               conditions.join(QStringLiteral(" AND "));
    }

    // The columns' criteria are ANDed to the model's own WHERE text, which gets parentheses if it
    // holds an OR, since AND binds tighter: a = 1 OR b = 2 with the criterion > 5 on c becomes (a
    // = 1 OR b = 2) AND c > 5.
    QString whereText() const
    {
        QStringList parts;
        for (const Column &c : m_model.columns) {
            if (!c.criteria.trimmed().isEmpty())
                parts.append(expressionOf(c) + u' ' + c.criteria.trimmed());
        }
        if (parts.isEmpty())
            return m_model.where;
        if (!m_model.where.isEmpty())
            parts.prepend(m_model.where.contains(QLatin1String(" OR "), Qt::CaseInsensitive)
                              ? u'(' + m_model.where + u')'
                              : m_model.where);
        return parts.join(QStringLiteral(" AND "));
    }

    QString orderByText() const
    {
        QList<const Column *> sorted;
        for (const Column &c : m_model.columns) {
            if (c.sort != SortType::None)
                sorted.append(&c);
        }
        // A sortOrder of 0 means no position and sorts last as INT_MAX; the stable sort keeps such
        // columns in column order. Orders 2, 0, 1 come out as 1, 2, 0.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Column *a, const Column *b) {
            return (a->sortOrder ? a->sortOrder : INT_MAX) <
                   (b->sortOrder ? b->sortOrder : INT_MAX);
        });
        QStringList items;
        for (const Column *c : sorted)
            items.append(outputOf(*c) +
                         (c->sort == SortType::Descending ? QStringLiteral(" DESC") : QString()));
        return items.join(QStringLiteral(", "));
    }

    const QueryModel &m_model;
    const Metadata &m_metadata;
    const Dialect &m_dialect;
};

} // namespace

QString joinKeyword(JoinKind kind)
{
    switch (kind) {
    case JoinKind::Left:
        return QStringLiteral("LEFT OUTER JOIN");
    case JoinKind::Right:
        return QStringLiteral("RIGHT OUTER JOIN");
    case JoinKind::Full:
        return QStringLiteral("FULL OUTER JOIN");
    default:
        return QStringLiteral("INNER JOIN");
    }
}

QString generate(const QueryModel &model, const Metadata &metadata)
{
    return Writer(model, metadata).run();
}

} // namespace qb
