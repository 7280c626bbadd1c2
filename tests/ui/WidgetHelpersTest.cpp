#include "ui/Icons.h"
#include "ui/ScreenScaling.h"
#include "ui/WaitCursor.h"
#include "ui/WindowFit.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// Catches a named image that exists but draws nothing, or a missing one given an icon all the
// same; and the same name made into a second icon instead of the first one kept.
TEST(WidgetHelpersTest, NamedIconsDrawTheirImageAndMissingOnesAreNull)
{
    const QIcon database = Icons::named(QStringLiteral("database"));
    ASSERT_FALSE(database.isNull());
    const QImage drawn = database.pixmap(16, 16).toImage();
    ASSERT_EQ(drawn.size(), QSize(16, 16));
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            painted += qAlpha(drawn.pixel(x, y)) > 0;
    EXPECT_GT(painted, 16);
    // Measured and drawn as the image's own size allows: never larger, smaller on request,
    // the disabled form drawn as well.
    EXPECT_EQ(database.actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_EQ(database.actualSize(QSize(8, 8)), QSize(8, 8));
    EXPECT_EQ(database.availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_EQ(database.pixmap(QSize(8, 8)).size(), QSize(8, 8));
    EXPECT_FALSE(database.pixmap(QSize(16, 16), QIcon::Disabled).isNull());
    EXPECT_EQ(Icons::named(QStringLiteral("database")).cacheKey(), database.cacheKey());
    EXPECT_TRUE(Icons::named(QStringLiteral("no-such-image")).isNull());
}

// Catches a window left partly off the work area, moved when it fits already, or kept larger
// than the area.
TEST(WidgetHelpersTest, WindowsAreFittedIntoTheWorkArea)
{
    const QRect area(0, 0, 1600, 1000);
    struct Case
    {
        const char *name;
        QRect frame;
        QRect fitted;
    };
    const Case cases[] = {
        {"inside", {100, 100, 600, 400}, {100, 100, 600, 400}},
        {"off the right and bottom", {1300, 800, 600, 400}, {1000, 600, 600, 400}},
        {"off the left and top", {-50, -20, 600, 400}, {0, 0, 600, 400}},
        {"larger than the area", {200, 100, 2000, 1200}, {0, 0, 1600, 1000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(App::fittedInto(c.frame, area), c.fitted);
    }
    QWidget window;
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().right() - 100, 50, 400,
                       300);
    App::keepOnScreen(window);
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(window.frameGeometry()));
}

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
