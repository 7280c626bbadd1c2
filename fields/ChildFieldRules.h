#pragma once

#include "model/KTVForward.h"

#include <QList>
#include <QString>
#include <QStringList>

// The records of the child lookup fields dialog and how OK writes them: children are the
// fields of the object that name the parent in one of their four parent slots.
namespace Fields {

struct TChildRecord
{
    QString field;
    QString editTag;
    QString lookupTable;
    QString linkField;
    QString displayFields[4];
    QString filterField;

    bool isEmpty() const { return field.isEmpty(); }
};

// The children of parent in field order, each as the dialog shows it (the filter field of the
// first slot that names the parent). Names compare exactly.
QList<TChildRecord> childRecords(const KTVTablePtr &table, const QString &parent);

struct TChildSaveResult
{
    bool written = false;
    // The first record whose field no longer exists; nothing was written then.
    QString missingField;
    // Children written whose four parent slots are taken by other parents: their settings are
    // stored, but they are not linked.
    QStringList unlinked;
};

// OK of the dialog: every record is checked first; when one names a field the object does not
// have, nothing is written. Otherwise each record's field gets its settings, its parent slot
// (its own, else the first empty one) and ChildLookup; former children no longer listed lose
// the slot that names the parent.
TChildSaveResult saveChildRecords(const KTVTablePtr &table, const QString &parent,
                                  const QList<TChildRecord> &records,
                                  const QStringList &formerChildren);

} // namespace Fields
