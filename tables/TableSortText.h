#pragma once

#include <QList>
#include <QString>

#include <utility>

class KTVTable;

// The "Sort" text of an object: its sorted fields by sort position 1 to 6, each quoted for the
// database and followed by its direction, joined by ", ".
namespace Tables {

struct TSortField
{
    QString name;
    int position = 0;  // 1 to 6; anything else is not sorted
    QString direction; // "DESC", or anything else for ascending
};

// Per position the first field (in field order) that has it; a closing quote inside a name
// is doubled. An empty quote pair leaves names as they are.
QString sortText(const QList<TSortField> &fields, const std::pair<QString, QString> &quotes);

// The same for an object's fields (null: the empty text).
QString sortText(const KTVTable *table, const std::pair<QString, QString> &quotes);

} // namespace Tables
