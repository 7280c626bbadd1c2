#pragma once

#include <QString>
#include <QStringList>

// The order of an object's fields as the fields grid shows it: what a drop of rows does to it,
// the positions written back, the Page No. comparison and the row menu's enabling.
namespace Fields {

// The grid's rows (by field name) after a drop. dropOnEmptyArea: the rows in movedInSelection
// go last in that order (nothing moves when every row is selected). Otherwise they go in front
// of the row at targetRow (the row count: at the end), in their grid order.
QStringList fieldOrderAfterDrop(const QStringList &gridOrder, const QStringList &movedInSelection,
                                bool dropOnEmptyArea, int targetRow);

// Sorting by Page No.: lower page first; equal pages by the fields' positions when an object is
// current, else equal.
bool fieldRowLess(int pageA, int positionA, int pageB, int positionB, bool haveObject);

struct TFieldRowMenu
{
    bool setFieldProperties = false;
    bool deleteCustomFields = false;
    bool editCustomField = false;
    bool operator==(const TFieldRowMenu &) const = default;
};
// The row menu for the selected rows; customFlags says per selected field (in selection order)
// whether it is a custom field (its CustomFieldSql is not empty after trimming).
TFieldRowMenu fieldRowMenu(const QList<bool> &customFlags);

} // namespace Fields
