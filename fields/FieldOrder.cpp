/*
 * Works out the field order after a drop, compares rows for sorting by page, and decides which row
 * menu commands are enabled. The functions work on plain names, numbers and flags and return new
 * values, so the caller has to apply the result. Field names must be unique within the grid order,
 * since rows are found by name.
 */
#include "fields/FieldOrder.h"

#include <QSet>

namespace Fields {

QStringList fieldOrderAfterDrop(const QStringList &gridOrder, const QStringList &movedInSelection,
                                bool dropOnEmptyArea, int targetRow)
{
    QSet<QString> moved;
    for (const QString &name : movedInSelection) {
        // Names that are not in the grid are dropped, so the result holds exactly the grid's rows.
        if (gridOrder.contains(name))
            moved.insert(name);
    }
    if (moved.isEmpty())
        return gridOrder;
    QStringList rest;
    for (const QString &name : gridOrder) {
        if (!moved.contains(name))
            rest << name;
    }
    if (dropOnEmptyArea) {
        if (rest.isEmpty())
            return gridOrder; // every row is selected: nothing moves
        QStringList order = rest;
        QSet<QString> placed;
        for (const QString &name : movedInSelection) {
            if (moved.contains(name) && !placed.contains(name)) {
                order << name;
                placed.insert(name);
            }
        }
        return order;
    }
    // In front of the target row: the first row at or after it that does not move itself.
    int before = int(rest.size());
    // With rows A B C D E, B and D moving and target row 1, B is skipped and C is found. C has
    // index 1 in the rest A C E, so the result is A B D C E. A negative target counts as row 0.
    for (int row = std::max(0, targetRow); row < gridOrder.size(); ++row) {
        if (!moved.contains(gridOrder.at(row))) {
            before = int(rest.indexOf(gridOrder.at(row)));
            break;
        }
    }
    QStringList order = rest.mid(0, before);
    for (const QString &name : gridOrder) {
        if (moved.contains(name))
            order << name;
    }
    order << rest.mid(before);
    return order;
}

bool fieldRowLess(int pageA, int positionA, int pageB, int positionB, bool haveObject)
{
    if (pageA != pageB)
        return pageA < pageB;
    // Equal rows must compare as not less either way, or a sort would misbehave.
    return haveObject && positionA < positionB;
}

TFieldRowMenu fieldRowMenu(const QList<bool> &customFlags)
{
    TFieldRowMenu menu;
    const qsizetype count = customFlags.size();
    menu.setFieldProperties = count >= 1;
    const bool allCustom = !customFlags.contains(false);
    // An empty selection contains no false flag and so passes as all custom; the count test keeps
    // the command off.
    menu.deleteCustomFields = count >= 1 && allCustom;
    menu.editCustomField = count == 1 && allCustom;
    return menu;
}

} // namespace Fields
