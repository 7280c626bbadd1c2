#include "platform/WindowPlacement.h"

#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("MainForm");
const QSize minimum(800, 600);

class WindowPlacementTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    TSettingsStore store{folder.filePath(QStringLiteral("store.ini"))};
};

// Catches a placement that is not read back as it was saved.
TEST_F(WindowPlacementTest, RestoresSavedGeometry)
{
    const QPoint topLeft = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    QWidget saved;
    saved.resize(900, 700);
    saved.move(topLeft + QPoint(20, 10));
    TWindowPlacement(store, key, minimum).save(saved);

    QWidget restored;
    EXPECT_TRUE(TWindowPlacement(store, key, minimum).restore(restored));
    EXPECT_EQ(restored.size(), QSize(900, 700));
    EXPECT_EQ(restored.pos(), topLeft + QPoint(20, 10));
}

// Catches a window restored or created smaller than its minimum, in either direction.
TEST_F(WindowPlacementTest, NeverBelowTheMinimum)
{
    struct Case
    {
        const char *name;
        QSize stored;
        QSize expected;
    } cases[] = {
        {"both too small", {300, 200}, {800, 600}},
        {"width too small", {500, 900}, {800, 900}},
        {"height too small", {1000, 100}, {1000, 600}},
        {"negative", {-5, -5}, {800, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.writeInteger(key, QStringLiteral("Width"), c.stored.width());
        store.writeInteger(key, QStringLiteral("Height"), c.stored.height());
        QWidget window;
        TWindowPlacement(store, key, minimum).restore(window);
        EXPECT_EQ(window.size(), c.expected);
        EXPECT_EQ(window.minimumSize(), minimum);
    }
}

// Catches a first start (nothing stored) that leaves the window below the minimum.
TEST_F(WindowPlacementTest, FirstStartGrowsToTheMinimum)
{
    QWidget window;
    window.resize(200, 100);
    EXPECT_FALSE(TWindowPlacement(store, key, minimum).restore(window));
    EXPECT_EQ(window.size(), minimum);
}

// Catches a window put back on a screen that is gone, out of the user's reach.
TEST_F(WindowPlacementTest, MovesAnOffScreenWindowOntoTheScreen)
{
    store.writeInteger(key, QStringLiteral("Left"), 50000);
    store.writeInteger(key, QStringLiteral("Top"), 50000);
    store.writeInteger(key, QStringLiteral("Width"), 800);
    store.writeInteger(key, QStringLiteral("Height"), 600);
    QWidget window;
    TWindowPlacement(store, key, minimum).restore(window);
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().intersects(window.geometry()));
}

} // namespace
