#include "app/ScreenScaling.h"
#include "app/WaitCursor.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// Catches a scale taken from the physical resolution or applied the wrong way round.
TEST(WidgetHelpersTest, ScaleToDpiScalesFrom96PixelsPerInch)
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    EXPECT_EQ(ScaleToDpi(96), static_cast<int>(std::lround(dpi)));
    EXPECT_EQ(ScaleToDpi(0), 0);
}

// Catches a guard that leaves the hourglass on, drops an outer guard's cursor, or is skipped
// when the work throws.
TEST(WidgetHelpersTest, WaitCursorRestoresAlsoWhenNestedOrThrown)
{
    {
        TWaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            TWaitCursor inner;
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        TWaitCursor guard;
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
