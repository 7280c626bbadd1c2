/*
 * Converts the typed group, sort and summary entries to comma text and back. Writing goes through
 * one template that relies on the value() of the entry type. Reading first splits the text into
 * raw name and number pairs, then a function for the list in question turns the number into a
 * typed entry, so the three lists differ only in what their number means.
 */
#include "reports/ReportListText.h"

#include "core/CommaText.h"
#include "core/ListEscaping.h"

namespace {

struct RawEntry
{
    QString name; // unescaped
    int value = 0;
};

// Escaped names hold no "=", so the first one ends the name.
QList<RawEntry> rawEntriesOfText(const QString &text)
{
    QList<RawEntry> entries;
    for (const QString &entry : splitCommaText(text)) {
        // The position is -1 without "=" and 0 without a name; both are skipped. A value that is
        // not a number reads as 0 and the entry stays: a group then is ascending without a summary
        // line, a sort descending.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        entries.append({UnescapeListChars(entry.left(equals)), entry.mid(equals + 1).toInt()});
    }
    return entries;
}

// Works for any entry type with a name and value(). A descending group with a summary line has the
// value 2 × 256 + 1 = 513 and is written as "name=513"; fromValue splits 513 back into 2 and 1.
template<typename Entry>
QString textOfEntries(const QList<Entry> &entries)
{
    QStringList written;
    written.reserve(entries.size());
    for (const Entry &entry : entries)
        written << EscapeListChars(entry.name) + QLatin1Char('=') + QString::number(entry.value());
    return joinCommaText(written);
}

// Each entry read as `make(name, value)` gives it.
template<typename Entry, typename Make>
QList<Entry> entriesOfText(const QString &text, Make make)
{
    QList<Entry> entries;
    for (const RawEntry &raw : rawEntriesOfText(text))
        entries << make(raw.name, raw.value);
    return entries;
}

} // namespace

namespace Reports {

QString groupEntriesText(const QList<GroupEntry> &entries)
{
    return textOfEntries(entries);
}

QList<GroupEntry> groupEntriesOfText(const QString &text)
{
    return entriesOfText<GroupEntry>(text, &GroupEntry::fromValue);
}

QString sortEntriesText(const QList<SortEntry> &entries)
{
    return textOfEntries(entries);
}

QList<SortEntry> sortEntriesOfText(const QString &text)
{
    return entriesOfText<SortEntry>(text, [](const QString &name, int value) {
        return SortEntry{name, value == ascendingOrder ? ascendingOrder : descendingOrder};
    });
}

QString summaryEntriesText(const QList<SummaryEntry> &entries)
{
    return textOfEntries(entries);
}

QList<SummaryEntry> summaryEntriesOfText(const QString &text)
{
    // The mask is taken over unchecked; summaryRows later cuts it to the bits the field's type
    // offers.
    return entriesOfText<SummaryEntry>(text, [](const QString &name, int value) {
        return SummaryEntry{name, value};
    });
}

} // namespace Reports
