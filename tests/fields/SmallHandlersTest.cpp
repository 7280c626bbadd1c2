#include "fields/SmallHandlers.h"

#include <gtest/gtest.h>

namespace {

// Catches the pager style off by one, or a cleared box (index -1) storing style 0.
TEST(SmallHandlers, PagerStyleFromTheChosenItem)
{
    EXPECT_EQ(Fields::pagerStyleItems(), (QStringList{"NumericPage", "NextPrev"}));
    EXPECT_EQ(Fields::pagerStyleForItemIndex(0), 1);
    EXPECT_EQ(Fields::pagerStyleForItemIndex(1), 2);
    EXPECT_FALSE(Fields::pagerStyleForItemIndex(-1).has_value());
    EXPECT_FALSE(Fields::pagerStyleForItemIndex(2).has_value());
}

// Catches the popup menus' tags bound to the wrong grid.
TEST(SmallHandlers, AutoWidthGridByTag)
{
    EXPECT_EQ(Fields::autoWidthGrid(1), Fields::TAutoWidthGrid::Fields);
    EXPECT_EQ(Fields::autoWidthGrid(2), Fields::TAutoWidthGrid::Tables);
    EXPECT_EQ(Fields::autoWidthGrid(0), Fields::TAutoWidthGrid::None);
}

} // namespace
