#pragma once

#include "objects/querybuilder/Metadata.h"

#include <QList>
#include <QMap>
#include <QString>

// One SELECT as the visual builder holds it. Expressions are kept as SQL text in the
// builder's own spelling (keywords in upper case, names quoted by the dialect).
namespace qb {

enum class JoinKind { Inner, Left, Right, Full };
enum class SortType { None, Ascending, Descending };

struct Source
{
    int object = -1; // index into the metadata's objects
    QString alias;   // empty: the object's own name qualifies its columns
    bool aliasMustQuote = false;
    // Brought in by a JOIN: its kind serves when no link joins it (an ON without a field pair).
    bool joined = false;
    JoinKind joinKind = JoinKind::Inner;
};

// A join of two placed sources on one pair of fields; several links between the same two
// sources are AND-ed into one ON.
struct Link
{
    int left = -1; // source indexes
    int right = -1;
    QString leftField;
    QString rightField;
    JoinKind kind = JoinKind::Inner; // left KIND JOIN right
};

struct Column
{
    QString expression; // "*", "o.*", "o.\"id\"", "COUNT(o.id)", ...
    int source = -1;    // the source of a plain field column, else -1
    QString field;      // that field's name
    QString alias;
    bool output = true;
    SortType sort = SortType::None;
    int sortOrder = 0; // 1-based position among the sorted columns; 0 unsorted
    QString aggregate; // "COUNT", "SUM", ... applied to the expression
    QString criteria;  // "> 5": AND-ed into WHERE as expression + criteria
    bool grouped = false;
};

struct QueryModel
{
    bool distinct = false;
    QString top; // TOP n where the dialect has it
    QList<Source> sources;
    QList<Link> links;
    // Further ON conditions of the join that brings a source in, by source index.
    QMap<int, QString> joinConditions;
    QList<Column> columns;
    QString into;
    QString where;
    QStringList groupBy;
    QString having;
    QString limit;
    QString offset;

    bool isEmpty() const { return sources.isEmpty() && columns.isEmpty(); }
};

} // namespace qb
