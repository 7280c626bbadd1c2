#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The text a field keeps its fixed list of value/label pairs in (UserValues): pairs joined by
// "|", each the escaped value and the escaped label in double quotes (inner quotes doubled)
// separated by ",". A stored text may also hold one pair per line. The generator reads the
// same text with the same rules (template/node_modules/varnisto/choices.js).
namespace Fields {

struct TUserValue
{
    QString value;
    QString label;
    bool operator==(const TUserValue &) const = default;
};

struct TUserValueList
{
    QList<TUserValue> rows;
    // Parts that are not a pair: not shown, but written back after the rows so that a store
    // never loses text somebody wrote by hand.
    QStringList keptParts;
};

// Reads the text: empty parts ("||") are skipped and reading goes on.
TUserValueList readUserValues(const QString &text);
// Writes the rows in order, then the kept parts; an empty list is the empty text.
QString writeUserValues(const QList<TUserValue> &rows, const QStringList &keptParts = {});
// The items of one part: commas are the only separators, a double-quoted item keeps its commas,
// a doubled quote inside stands for one, blanks are kept.
QStringList splitUserValuePart(const QString &part);

} // namespace Fields
