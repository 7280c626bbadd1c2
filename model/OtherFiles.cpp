/*
 * Finds output files by position, counted from 1, or by exact id; a miss gives a null pointer.
 */
#include "model/OtherFiles.h"

namespace Model {

KTVOtherFilePtr OtherFiles::Item(int i) const
{
    if (i < 1 || i > Count())
        return {};
    return m_items[size_t(i - 1)];
}

KTVOtherFilePtr OtherFiles::ItemById(const QString &id) const
{
    for (const auto &item : m_items)
        if (item->Id() == id)
            return item;
    return {};
}

} // namespace Model
