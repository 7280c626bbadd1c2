#pragma once

#include <QList>
#include <QString>

// The summary report's three lists (group levels, sort fields, summaries) as typed entries.
// Their comma-text form ("name=value", the name escaped with EscapeListChars) exists only at
// the wizard's property boundary; everything else works on these.
namespace Reports {

constexpr int ascendingOrder = 1;
constexpr int descendingOrder = 2;
constexpr int maxGroupLevels = 6;
constexpr int maxSortFields = 6;

// Summary mask bits.
constexpr int summarySum = 1;
constexpr int summaryAvg = 2;
constexpr int summaryMin = 4;
constexpr int summaryMax = 8;
constexpr int summaryCount = 16;
constexpr int summarySkipNull = 32;

struct FieldEntry
{
    QString name; // unescaped
    int adoType = 0;
};

// A group entry's value is order × 256 + (1 when the level shows a summary line).
struct GroupEntry
{
    QString name; // unescaped
    int order = ascendingOrder;
    bool showSummary = false;

    int value() const { return order * 256 + (showSummary ? 1 : 0); }
    static GroupEntry fromValue(const QString &name, int value)
    {
        return {name, (value & 65535) / 256 == descendingOrder ? descendingOrder : ascendingOrder,
                (value & 255) != 0};
    }
};

struct SortEntry
{
    QString name; // unescaped
    int order = ascendingOrder;

    int value() const { return order; }
};

struct SummaryEntry
{
    QString name; // unescaped
    int mask = 0; // the summary bits above

    int value() const { return mask; }
};

// The model's "ASC"/"DESC" texts: "DESC" reads 2, every other text 1.
inline int orderCodeOf(const QString &sortOrder)
{
    return sortOrder == QLatin1String("DESC") ? descendingOrder : ascendingOrder;
}
inline QString sortOrderText(int orderCode)
{
    return orderCode == descendingOrder ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

} // namespace Reports
