#pragma once

#include <QStringList>

#include <optional>

// The logic of a few one-line handlers of the main window's tabs.
namespace Fields {

// The items of the global pager style box, in order.
QStringList pagerStyleItems();
// The project's PagerStyle for the chosen item: 1 NumericPage, 2 NextPrev. No value while no
// item is chosen, so a cleared box never stores a style that does not exist.
std::optional<int> pagerStyleForItemIndex(int itemIndex);

// Which grid the "Auto width" command fits, by the Tag its popup menu set.
enum class TAutoWidthGrid { None, Fields, Tables };
TAutoWidthGrid autoWidthGrid(int tag);

} // namespace Fields
