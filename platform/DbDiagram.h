#pragma once

#include "platform/DbDiagramModel.h"

#include <QGraphicsView>

#include <functional>

// A database diagram on QGraphicsView: paints the boxes and links of its TDbDiagramModel,
// selects a box's line or a link with the mouse, moves a box by its caption and starts a
// drag from a selected line. Whether a drop is accepted and what it does is the owner's:
// OnDragOver and OnDragDrop get the drag's source widget (this view for a line dragged in
// the diagram) and the point in diagram coordinates.
class TDbDiagram : public QGraphicsView
{
    Q_OBJECT

public:
    explicit TDbDiagram(QWidget *parent = nullptr);

    TDbDiagramModel &model() { return m_model; }
    const TDbDiagramModel &model() const { return m_model; }

    std::function<bool(QObject *source, const QPointF &point)> OnDragOver;
    std::function<void(QObject *source, const QPointF &point)> OnDragDrop;
    std::function<void(const QPoint &globalPos)> OnContextPopup;

    static const char *linkMimeType();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void paintItem(QPainter *painter, int i) const;
    void paintLink(QPainter *painter, int i) const;
    bool acceptsDrag(QDropEvent *event);

    TDbDiagramModel m_model;
    QPoint m_pressPos;
    QPointF m_grabOffset;
    int m_movingItem = -1;
    bool m_lineGrabbed = false;
};
