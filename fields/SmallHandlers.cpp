/*
 * Maps control indexes and tags to settings, with a defined result for values outside the known
 * range.
 */
#include "fields/SmallHandlers.h"

namespace Fields {

QStringList pagerStyleItems()
{
    return {QStringLiteral("NumericPage"), QStringLiteral("NextPrev")};
}

std::optional<int> pagerStyleForItemIndex(int itemIndex)
{
    // The item list sets the upper bound, so index 2 gives no value.
    if (itemIndex < 0 || itemIndex >= pagerStyleItems().size())
        return std::nullopt;
    return itemIndex + 1;
}

TAutoWidthGrid autoWidthGrid(int tag)
{
    switch (tag) {
    case 1:
        return TAutoWidthGrid::Fields;
    case 2:
        return TAutoWidthGrid::Tables;
    default:
        return TAutoWidthGrid::None;
    }
}

} // namespace Fields
