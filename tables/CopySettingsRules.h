#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The copy-settings sheets without widgets: the object lists, the pairing of target fields
// with source fields, and the pairs the field copy sends to the model.
namespace Tables {

const QString kCopyTableSettings = QStringLiteral("Copy Table Settings");
const QString kCopyFieldSettings = QStringLiteral("Copy Field Settings");

// The drop-down entries of "Source table" and "Target table": an empty entry, then the names
// of a one-per-line object list.
QStringList copySheetObjects(const QString &loadedTables);
// The source field a target field is paired with: the same name ignoring case (an exact match
// first), else empty.
QString pairedSourceField(const QString &targetField, const QStringList &sourceFields);

struct TFieldCopy
{
    QString sourceField; // empty: the target has no partner
    QString targetField;
};
// The pairs in row order: every child row with a caption (the target field) and its choice.
QList<TFieldCopy> fieldCopies(const QList<std::pair<QString, QString>> &captionsAndChoices);

} // namespace Tables
