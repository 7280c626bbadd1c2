// The visual builder's widget: the metadata tree, table boxes whose fields are ticked with a
// click, join lines, and the column grid writing back into the query.
#include "QueryBuilderFixture.h"

#include "objects/querybuilder/QueryBuilderWidget.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QGraphicsSimpleTextItem *fieldText(QGraphicsScene *scene, const QString &field, int source)
{
    for (QGraphicsItem *item : scene->items()) {
        auto *text = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item);
        if (text && text->data(2).toString() == field && text->data(1).toInt() == source)
            return text;
    }
    return nullptr;
}

int lineCount(QGraphicsScene *scene)
{
    int lines = 0;
    for (QGraphicsItem *item : scene->items())
        lines += qgraphicsitem_cast<QGraphicsLineItem *>(item) ? 1 : 0;
    return lines;
}

} // namespace

TEST(QueryBuilderWidget, BoxesLinesAndGridFollowTheQuery)
{
    qb::QueryBuilderWidget widget;
    widget.resize(900, 600);
    widget.builder().setType(qb::qbSQLite);
    QueryBuilderFixture::fill(widget.builder().metadata(), false);
    ASSERT_EQ(widget.metadataTree()->topLevelItemCount(), 2);
    EXPECT_EQ(widget.metadataTree()->topLevelItem(0)->childCount(), 3);
    int updates = 0;
    QObject::connect(&widget, &qb::QueryBuilderWidget::sqlUpdated, [&] { ++updates; });

    // Placing both ends of the relation draws its join line.
    const int customers = widget.placeObject(0);
    const int orders = widget.placeObject(1, QPointF(300, 40));
    EXPECT_EQ(lineCount(widget.diagram()), 1);
    EXPECT_EQ(updates, 2);

    // A click on a field's row ticks it: a column of the grid and of the SQL.
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto *view = widget.findChild<QGraphicsView *>(QStringLiteral("Diagram"));
    ASSERT_TRUE(view);
    QGraphicsSimpleTextItem *name = fieldText(widget.diagram(), "name", customers);
    ASSERT_TRUE(name);
    const QPoint at = view->mapFromScene(name->sceneBoundingRect().center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(widget.builder().isFieldChecked(customers, "name"));
    ASSERT_EQ(widget.columnGrid()->rowCount(), 1);
    EXPECT_EQ(widget.columnGrid()->item(0, 1)->text(), "qb_customers.name");

    // An alias typed into the grid reaches the SQL.
    widget.columnGrid()->item(0, 2)->setText("who");
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.sql().startsWith("SELECT qb_customers.name AS who\n"))
        << widget.sql().toStdString();

    // A join made by hand between two placed boxes is one more line; removing a box takes its
    // lines and columns with it.
    const int items = widget.placeObject(2, QPointF(600, 40));
    widget.joinFields(orders, "id", items, "order_id", qb::JoinKind::Left);
    EXPECT_EQ(lineCount(widget.diagram()), 2);
    EXPECT_TRUE(
        widget.sql().contains("LEFT OUTER JOIN qb_items ON qb_orders.id = qb_items.order_id"));
    widget.builder().removeSource(customers);
    EXPECT_EQ(lineCount(widget.diagram()), 1);
    EXPECT_EQ(widget.columnGrid()->rowCount(), 0);

    widget.setTreeVisible(false);
    EXPECT_FALSE(widget.isTreeVisible());
}
