// The sizes the fields grid's header and cells keep for a best fit, and the drawing hold a
// selection in the object tree puts on the main window.
#include "platform/BandHeader.h"
#include "platform/BandedTreeGrid.h"
#include "platform/DrawingHold.h"

#include <QFont>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Catches a kept section size that outlives its caption or the header's font: every size is
// the one a plain header works out for the same captions.
TEST(BandHeaderTest, SectionSizesFollowTheCaptionsAndTheFont)
{
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Caption")});
    TBandHeader band;
    band.setModel(&model);
    QHeaderView plain(Qt::Horizontal);
    plain.setModel(&model);
    const auto expectSame = [&](const char *step) {
        SCOPED_TRACE(step);
        for (int section = 0; section < model.columnCount(); ++section)
            EXPECT_EQ(band.sectionSizeHint(section), plain.sectionSizeHint(section)) << section;
    };
    expectSame("first");
    const int before = band.sectionSizeHint(1);
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("A much longer caption than before"));
    EXPECT_GT(band.sectionSizeHint(1), before);
    expectSame("a caption changed");
    QFont bigger = band.font();
    bigger.setPointSize(bigger.pointSize() + 8);
    band.setFont(bigger);
    plain.setFont(bigger);
    expectSame("a bigger font");
    QFont small = bigger;
    small.setPointSize(6);
    model.setHeaderData(2, Qt::Horizontal, small, Qt::FontRole);
    expectSame("a section's own font");
    model.setHeaderData(0, Qt::Horizontal, QSize(77, 20), Qt::SizeHintRole);
    EXPECT_EQ(band.sectionSizeHint(0), std::max(77, band.minimumSectionSize()));
    expectSame("a size the model gives");
}

// Catches a kept cell size that outlives the cell's text or font: a text cell is as wide as the
// plain delegate makes it, with the room for its editor.
TEST(BandedGridDelegateTest, TextCellSizesFollowTheTextAndTheFont)
{
    QStandardItemModel model(2, 2);
    TBandedTreeGrid grid;
    grid.setColumns(
        {QStringLiteral("Band")},
        {TBandedColumn(QStringLiteral("a"), QStringLiteral("Band"), 1, QStringLiteral("A")),
         TBandedColumn(QStringLiteral("b"), QStringLiteral("Band"), 2, QStringLiteral("B"),
                       TBandedEditor::Combo)});
    grid.setModel(&model);
    model.setData(model.index(0, 0), QStringLiteral("x"));
    model.setData(model.index(1, 0), QStringLiteral("x"));
    model.setData(model.index(0, 1), QStringLiteral("short"));
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.widget = &grid;
    option.font = grid.font();
    QStyledItemDelegate plain;
    const auto expectSame = [&](const char *step) {
        SCOPED_TRACE(step);
        for (int row = 0; row < model.rowCount(); ++row) {
            EXPECT_EQ(grid.itemDelegate()->sizeHint(option, model.index(row, 0)),
                      plain.sizeHint(option, model.index(row, 0)) + QSize(8, 4));
            EXPECT_EQ(grid.itemDelegate()->sizeHint(option, model.index(row, 1)),
                      plain.sizeHint(option, model.index(row, 1)) + QSize(32, 4));
        }
    };
    expectSame("first");
    const int narrow = grid.itemDelegate()->sizeHint(option, model.index(0, 0)).width();
    model.setData(model.index(0, 0), QStringLiteral("a much longer text than one letter"));
    EXPECT_GT(grid.itemDelegate()->sizeHint(option, model.index(0, 0)).width(), narrow);
    expectSame("a text changed");
    QFont bigger = option.font;
    bigger.setPointSize(bigger.pointSize() + 8);
    model.setData(model.index(1, 0), bigger, Qt::FontRole);
    expectSame("a cell's own font");
    option.font = bigger;
    expectSame("the grid's font");

    // A best fit after a longer text widens the column.
    grid.resize(600, 200);
    grid.bestFitColumns();
    const int width = grid.columnWidth(1);
    model.setData(model.index(1, 1), QStringLiteral("a far longer text than the short one"));
    grid.bestFitColumns();
    EXPECT_GT(grid.columnWidth(1), width);
}

// Catches a widget's updates left off, or turned off under a held window (which would draw it
// and all its children whole again when they come back on), and a hold that outlives itself.
TEST(DrawingHoldTest, UpdatesAreTurnedOffOnlyOutsideAHeldWindow)
{
    QWidget window;
    auto *inner = new QWidget(&window);
    EXPECT_FALSE(TDrawingHeld::holds(inner));
    {
        const TUpdatesOff off(inner);
        EXPECT_TRUE(off.turnedOff());
        EXPECT_FALSE(inner->updatesEnabled());
    }
    EXPECT_TRUE(inner->updatesEnabled());
    {
        const TDrawingHeld held(window);
        EXPECT_TRUE(TDrawingHeld::holds(inner));
        EXPECT_TRUE(TDrawingHeld::holds(&window));
        const TUpdatesOff off(inner);
        EXPECT_FALSE(off.turnedOff());
        EXPECT_TRUE(inner->updatesEnabled());
        {
            const TDrawingHeld nested(window);
            EXPECT_TRUE(TDrawingHeld::holds(inner));
        }
        // The inner hold leaves the end to the outer one.
        EXPECT_TRUE(TDrawingHeld::holds(inner));
    }
    EXPECT_FALSE(TDrawingHeld::holds(inner));
    // Updates that were off stay off.
    inner->setUpdatesEnabled(false);
    {
        const TUpdatesOff off(inner);
        EXPECT_TRUE(off.turnedOff());
    }
    EXPECT_FALSE(inner->updatesEnabled());
    EXPECT_FALSE(TDrawingHeld::holds(nullptr));
}

} // namespace
