#include "app/ScreenScaling.h"
#include "app/WaitCursor.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// Catches a scale that is no scale, one applied the wrong way round, or one not rounded.
TEST(WidgetHelpersTest, ScaleToDpiScalesFrom96PixelsPerInch)
{
    struct Case
    {
        int pixels;
        double dpi;
        int scaled;
    };
    const Case cases[] = {
        {96, 96.0, 96}, {96, 144.0, 144}, {10, 120.0, 13}, // 12.5 rounds up
        {16, 72.0, 12}, {0, 192.0, 0},    {-10, 144.0, -15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << " px at " << c.dpi << " dpi");
        EXPECT_EQ(ScaleToDpi(c.pixels, c.dpi), c.scaled);
    }
    // The screen's own form takes the primary screen's logical resolution, not its physical one.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    EXPECT_EQ(ScaleToDpi(200), ScaleToDpi(200, dpi));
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
