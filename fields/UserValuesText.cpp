/*
 * Turns the stored text of value/label pairs into rows and back. Reading cuts the text at bars and
 * line breaks first and only then looks at quotes, so a bar inside quotes still ends a part. Each
 * part goes through splitUserValuePart, and its items are unescaped last. Writing runs the
 * opposite way, and the two must stay mirror images.
 */
#include "fields/UserValuesText.h"

#include "core/ListEscaping.h"

namespace Fields {

namespace {

QString quoted(const QString &text)
{
    // Escaping comes before the quotes are doubled because reading undoubles them first and
    // unescapes afterwards.
    QString inner = EscapeListChars(text);
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

// The part "a,b","say ""hi""" gives two items: a,b and say "hi". An empty part gives one empty
// item, and an unclosed quote runs to the end.
QStringList splitUserValuePart(const QString &part)
{
    QStringList items;
    QString item;
    bool inQuotes = false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part.at(i);
        if (inQuotes) {
            if (c != QLatin1Char('"')) {
                item += c;
            } else if (i + 1 < part.size() && part.at(i + 1) == QLatin1Char('"')) {
                item += c;
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(',')) {
            items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    items << item;
    return items;
}

TUserValueList readUserValues(const QString &text)
{
    QString normalised = text.trimmed();
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalised.replace(QLatin1Char('\n'), QLatin1Char('|'));
    TUserValueList list;
    for (const QString &part : normalised.split(QLatin1Char('|'))) {
        if (part.isEmpty())
            continue;
        // A part such as a,b,c has three items, so it is kept raw, neither unescaped here nor
        // quoted again on writing.
        const QStringList items = splitUserValuePart(part);
        if (items.size() == 2)
            list.rows.append({UnescapeListChars(items.at(0)), UnescapeListChars(items.at(1))});
        else
            list.keptParts.append(part);
    }
    return list;
}

QString writeUserValues(const QList<TUserValue> &rows, const QStringList &keptParts)
{
    QStringList parts;
    parts.reserve(rows.size() + keptParts.size());
    for (const TUserValue &row : rows)
        parts << quoted(row.value) + QLatin1Char(',') + quoted(row.label);
    parts << keptParts;
    return parts.join(QLatin1Char('|'));
}

} // namespace Fields
