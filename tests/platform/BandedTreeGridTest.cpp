#include "platform/BandedTreeGrid.h"

#include "platform/BandHeader.h"
#include "platform/BandedGridDelegate.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QStringList bands = {"Table", "General", "Add"};

QList<TBandedColumn> columnTable()
{
    return {
        {"colTableName", "Table", 1, "Table Name", TBandedEditor::None},
        {"colGenerate", "General", 1, "Generate", TBandedEditor::Check},
        {"colTableCaption", "General", 2, "Caption", TBandedEditor::Text},
        {"colTableAdd", "Add", 1, "Add", TBandedEditor::Check},
        {"colSequenceNo", "General", 3, "Sequence No.", TBandedEditor::Check},
        {"colTableSearch", "Add", 2, "Search", TBandedEditor::Check, true},
    };
}

QList<QStandardItem *> rowOf(const QStringList &texts)
{
    QList<QStandardItem *> items;
    for (const QString &text : texts)
        items.append(new QStandardItem(text));
    return items;
}

class BandedTreeGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setColumnCount(6);
        for (const char *category : {"Tables", "Views"}) {
            auto category_ = rowOf({category, "", "", "False", "True", ""});
            model.appendRow(category_);
        }
        for (const char *name : {"Customers", "Orders", "Products"})
            model.item(0)->appendRow(rowOf({name, "True", "Caption", "False", "True", "False"}));
        model.item(1)->appendRow(rowOf({"OrderView", "False", "", "False", "False", "False"}));
        grid.setColumns(bands, columnTable());
        grid.setModel(&model);
        grid.expandAll();
        grid.resize(900, 400);
        grid.show();
    }

    QModelIndex cell(int category, int row, const char *column)
    {
        return model.index(row, grid.columnIndex(column), model.index(category, 0));
    }

    QStandardItemModel model;
    TBandedTreeGrid grid;
};

// Catches band rectangles that leave out a section, count hidden ones, or give a band with
// nothing shown a phantom width.
TEST(BandHeaderGeometry, BandsSpanTheirShownSections)
{
    struct Case
    {
        const char *name;
        QList<TBandSection> sections;
        QList<QRect> expected;
    } cases[] = {
        {"contiguous bands",
         {{0, 0, 100, false}, {1, 100, 50, false}, {1, 150, 70, false}},
         {QRect(0, 0, 100, 20), QRect(100, 0, 120, 20), QRect()}},
        {"hidden section left out",
         {{0, 0, 100, false}, {1, 100, 50, false}, {1, 150, 0, true}, {2, 150, 30, false}},
         {QRect(0, 0, 100, 20), QRect(100, 0, 50, 20), QRect(150, 0, 30, 20)}},
        {"scrolled to the left",
         {{0, -60, 100, false}, {1, 40, 80, false}},
         {QRect(-60, 0, 100, 20), QRect(40, 0, 80, 20), QRect()}},
        {"section of no band",
         {{-1, 0, 40, false}, {0, 40, 60, false}},
         {QRect(40, 0, 60, 20), QRect(), QRect()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TBandHeader::bandRects(c.sections, 3, 20), c.expected);
    }
}

// Catches a band header that does not follow its columns' place, width or visibility.
TEST_F(BandedTreeGridTest, BandHeaderFollowsItsColumns)
{
    TBandHeader *header = grid.bandHeader();
    // "Sequence No." is created after "Add" but placed third in "General".
    EXPECT_EQ(header->visualIndex(grid.columnIndex("colSequenceNo")), 3);
    EXPECT_TRUE(grid.isColumnHidden(grid.columnIndex("colTableSearch")));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Caption");

    for (int column = 0; column < 5; ++column)
        grid.setColumnWidth(column, 50 + 10 * column);
    QList<QRect> rects = header->bandRects();
    ASSERT_EQ(rects.size(), 3);
    EXPECT_EQ(rects[0].left(), 0);
    EXPECT_EQ(rects[0].width(), 50);
    EXPECT_EQ(rects[1].left(), 50);
    EXPECT_EQ(rects[1].width(), 60 + 70 + 90);
    EXPECT_EQ(rects[2].left(), 50 + 60 + 70 + 90);
    EXPECT_EQ(rects[2].width(), 80);
    EXPECT_EQ(rects[0].height(), header->bandHeight());
    EXPECT_GT(header->height(), header->bandHeight());

    grid.setColumnShown("colTableAdd", false);
    EXPECT_TRUE(header->bandRects()[2].isNull());
}

// Catches a model whose columns come after it was given to the grid losing its captions.
TEST(BandedTreeGridColumns, ColumnsMadeLaterGetTheirCaptions)
{
    QStandardItemModel model;
    TBandedTreeGrid grid;
    grid.setColumns(bands, columnTable());
    grid.setModel(&model);
    model.setColumnCount(6);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Generate");
    EXPECT_EQ(grid.bandHeader()->visualIndex(grid.columnIndex("colSequenceNo")), 3);
}

// Catches check cells shown from the wrong text, a click that toggles the cell itself instead
// of leaving the decision to the owner, and header or right clicks taken for cell clicks.
TEST_F(BandedTreeGridTest, CheckClickGoesToTheOwnerWithoutToggling)
{
    EXPECT_EQ(TBandedGridDelegate::checkStateOf("True"), Qt::Checked);
    EXPECT_EQ(TBandedGridDelegate::checkStateOf("False"), Qt::Unchecked);
    EXPECT_EQ(TBandedGridDelegate::checkStateOf(""), Qt::PartiallyChecked);
    EXPECT_EQ(TBandedGridDelegate::checkStateOf("true"), Qt::PartiallyChecked);

    QSignalSpy clicks(&grid, &TBandedTreeGrid::cellMouseUp);
    const QModelIndex generate = cell(0, 1, "colGenerate");
    // A checkable item is what Qt's own delegate would toggle on a click.
    model.itemFromIndex(generate)->setCheckable(true);
    model.itemFromIndex(generate)->setCheckState(Qt::Checked);
    const QPoint centre = grid.visualRect(generate).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toModelIndex(), generate);
    EXPECT_EQ(clicks.at(0).at(1).toString(), "colGenerate");
    EXPECT_EQ(generate.data().toString(), "True");
    EXPECT_EQ(generate.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid.currentIndex(), generate);

    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, centre);
    const QRect captionSection(grid.bandHeader()->sectionViewportPosition(1),
                               grid.bandHeader()->bandHeight(), grid.columnWidth(1),
                               grid.bandHeader()->height() - grid.bandHeader()->bandHeight());
    QTest::mouseClick(grid.bandHeader()->viewport(), Qt::LeftButton, {}, captionSection.center());
    QTest::mouseClick(grid.bandHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(captionSection.center().x(), 2));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.currentIndex(), generate);
    EXPECT_EQ(model.index(0, 0, model.index(0, 0)).data().toString(), "Customers"); // no sort

    // The expand button of a category row is no cell.
    const QRect views = grid.visualRect(model.index(1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      QPoint(views.left() - 5, views.center().y()));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, views.center());
    EXPECT_EQ(clicks.count(), 2);
}

// Catches a focused text cell without its editor, an editor left open on another cell, and an
// edit that reaches the model only when the cell is left.
TEST_F(BandedTreeGridTest, FocusedCellShowsItsEditor)
{
    const QModelIndex caption = cell(0, 0, "colTableCaption");
    grid.setCurrentIndex(caption);
    ASSERT_TRUE(grid.isPersistentEditorOpen(caption));
    auto *edit = qobject_cast<QLineEdit *>(grid.indexWidget(caption));
    ASSERT_TRUE(edit);
    QSignalSpy edited(&grid, &TBandedTreeGrid::cellEdited);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_X);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(caption.data().toString(), "Captionx");

    grid.setCurrentIndex(cell(0, 0, "colGenerate"));
    EXPECT_FALSE(grid.isPersistentEditorOpen(caption));
    EXPECT_FALSE(grid.isPersistentEditorOpen(cell(0, 0, "colGenerate")));
}

// Catches a search outside the first column, one that ignores children, and typing that
// starts a new search on every key.
TEST_F(BandedTreeGridTest, SearchSelectsTheRowFound)
{
    const QModelIndex found = grid.searchFirstColumn("orderv");
    EXPECT_EQ(found, model.index(0, 0, model.index(1, 0)));
    EXPECT_EQ(grid.currentIndex(), found);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(0, model.index(1, 0)));
    EXPECT_FALSE(grid.searchFirstColumn("Caption").isValid());

    grid.setCurrentIndex(model.index(0, 0));
    grid.keyboardSearch("p");
    grid.keyboardSearch("r");
    EXPECT_EQ(grid.currentIndex(), model.index(2, 0, model.index(0, 0)));
}

// Catches drops that move rows into another category, or that lose the target position.
TEST_F(BandedTreeGridTest, DropAsksForAMoveWithinTheParent)
{
    const QModelIndex tables = model.index(0, 0);
    const QModelIndex third = model.index(2, 0, tables);
    const QRect first = grid.visualRect(model.index(0, 0, tables));
    const QRect view = grid.visualRect(model.index(0, 0, model.index(1, 0)));

    auto move = grid.moveForDrop({third}, first.topLeft() + QPoint(5, 1));
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->parent, QPersistentModelIndex(tables));
    EXPECT_EQ(move->fromRows, QList<int>({2}));
    EXPECT_EQ(move->toRow, 0);
    move = grid.moveForDrop({third}, first.bottomLeft() + QPoint(5, -1));
    EXPECT_EQ(move->toRow, 1);
    move = grid.moveForDrop({third}, QPoint(5, grid.viewport()->height() - 2));
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->toRow, 3);

    EXPECT_FALSE(grid.moveForDrop({third}, view.center()).has_value());
    EXPECT_FALSE(grid.moveForDrop({third}, grid.visualRect(tables).center()).has_value());
    EXPECT_FALSE(grid.moveForDrop({third, model.index(0, 0, model.index(1, 0))}, first.center())
                     .has_value());
}

// Catches a drop handed to the owner without from/to, a drop across parents that is
// accepted, and data of another source taken for the grid's own.
TEST_F(BandedTreeGridTest, DropEventsReachTheOwner)
{
    const QModelIndex tables = model.index(0, 0);
    const QModelIndex third = model.index(2, 0, tables);
    const QPoint onFirst = grid.visualRect(model.index(0, 0, tables)).topLeft() + QPoint(5, 1);
    const QPoint onView = grid.visualRect(model.index(0, 0, model.index(1, 0))).center();
    QSignalSpy moves(&grid, &TBandedTreeGrid::rowsMoveRequested);

    // A drop is delivered only to a widget the drag has entered.
    auto dropAt = [this](QPoint position, QMimeData *data) {
        QDragEnterEvent enter(position, Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(grid.viewport(), &enter);
        QDropEvent drop(position, Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(grid.viewport(), &drop);
    };
    std::unique_ptr<QMimeData> data(grid.createDragData({third}));
    dropAt(onView, data.get());
    EXPECT_EQ(moves.count(), 0);

    QMimeData foreign;
    foreign.setData("application/x-varnisto-banded-grid-rows", "1234");
    dropAt(onFirst, &foreign);
    EXPECT_EQ(moves.count(), 0);

    dropAt(onFirst, data.get());
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0).at(0).toModelIndex(), tables);
    EXPECT_EQ(moves.at(0).at(1).value<QList<int>>(), QList<int>({2}));
    EXPECT_EQ(moves.at(0).at(2).toInt(), 0);
    EXPECT_EQ(model.index(2, 0, tables).data().toString(), "Products"); // the grid moved nothing
}

// Catches a best fit that leaves a long text cut off.
TEST_F(BandedTreeGridTest, BestFitWidensToTheText)
{
    model.setData(cell(0, 1, "colTableCaption"), QString(60, QLatin1Char('W')));
    grid.setColumnWidth(grid.columnIndex("colTableCaption"), 30);
    grid.bestFitColumns();
    EXPECT_GT(grid.columnWidth(grid.columnIndex("colTableCaption")),
              grid.fontMetrics().horizontalAdvance(QString(60, QLatin1Char('W'))));
}

} // namespace
