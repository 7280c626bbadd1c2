#pragma once

#include "model/KTVForward.h"

#include <QList>
#include <QString>
#include <QStringList>

// The auto-fill dialog's rules: which field may fill others from its lookup row, the rows the
// dialog starts with, and the two lists OK writes.
namespace Fields {

inline const char *const kAutoFillParentRefused =
    "The current field has not been properly setup as parent field. Make sure this field uses "
    "lookup table and allows\r\nsingle selection only. If it uses 'TEXT' Edit Tag, also make "
    "sure 'Force selection' is enabled.";

// A lookup with a fixed single choice: a TEXT with forced selection, a SELECT without multiple
// selection, a RADIO, or a CHECKBOX on a column that is no text; link field and display field
// #1 set.
bool canFillOtherFields(const KTVFieldPtr &field);

struct TAutoFillRow
{
    QString target;
    QString source;
};

// One row per non-empty target name; a row shows its stored source when the n-th stored target
// is its name and the n-th stored source is still one of the sources offered.
QList<TAutoFillRow> autoFillRows(const QStringList &targets, const QStringList &sources,
                                 const QString &storedTargets, const QString &storedSources);

struct TAutoFillLists
{
    QString targets;
    QString sources;
};
// The rows whose target and source are both set, joined by "||" in row order.
TAutoFillLists autoFillLists(const QList<TAutoFillRow> &rows);

} // namespace Fields
