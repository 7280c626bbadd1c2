#pragma once

#include "objects/querybuilder/QueryBuilder.h"

#include <QHash>
#include <QPointF>
#include <QWidget>

class QGraphicsScene;
class QGraphicsView;
class QSplitter;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The visual query builder: the metadata tree (an object is placed by a double click or
// dragged onto the diagram), the diagram of table boxes with checkable fields and join lines
// drawn by dragging one field onto another, and the column grid. Every change of the query
// emits sqlUpdated.
namespace qb {

class DiagramView;

class QueryBuilderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QueryBuilderWidget(QWidget *parent = nullptr);

    QueryBuilder &builder() { return m_builder; }
    const QueryBuilder &builder() const { return m_builder; }
    QString sql() const { return m_builder.sql(); }

    void setTreeVisible(bool visible);
    bool isTreeVisible() const;
    // Rebuilds the metadata tree from the builder's metadata.
    void refreshMetadataTree();

    // Widget-level operations the diagram's mouse and menus use; tests call them too.
    int placeObject(int object, QPointF position = {});
    void joinFields(int leftSource, const QString &leftField, int rightSource,
                    const QString &rightField, JoinKind kind);

    QTreeWidget *metadataTree() const { return m_tree; }
    QGraphicsScene *diagram() const { return m_scene; }
    QTableWidget *columnGrid() const { return m_grid; }

signals:
    void sqlUpdated();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class DiagramView;
    // The diagram takes what the column grid leaves, until the user moves the pane divider.
    void sharePanes();
    void rebuild();
    void rebuildDiagram();
    void rebuildGrid();
    void gridItemChanged(int row, int column);
    void showLinkMenu(int link, const QPoint &screenPos);
    void showBoxMenu(int source, const QPoint &screenPos);
    // The join kind a new join gets; null when the user closed the menu.
    std::optional<JoinKind> askJoinKind(const QPoint &screenPos);

    QueryBuilder m_builder;
    QSplitter *m_splitter = nullptr;
    QSplitter *m_panes = nullptr; // the diagram over the column grid
    bool m_panesMovedByUser = false;
    QTreeWidget *m_tree = nullptr;
    DiagramView *m_view = nullptr;
    QGraphicsScene *m_scene = nullptr;
    QTableWidget *m_grid = nullptr;
    QHash<int, QPointF> m_positions; // by source index
    bool m_rebuilding = false;
};

} // namespace qb
