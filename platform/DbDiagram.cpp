/*
 * Draws the model's boxes and links as the view's background, without graphics items, and turns
 * mouse events into model calls. A press selects what is under the pointer and records whether a
 * box or a line was grabbed; moves act on that record, and the release clears it. Changes to the
 * model come back through OnChange as a repaint. Drags over the view are put to the owner's
 * OnDragOver, and accepted drops go to OnDragDrop.
 */
#include "platform/DbDiagram.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGraphicsScene>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

TDbDiagram::TDbDiagram(QWidget *parent) : QGraphicsView(parent)
{
    auto *scene =
        new QGraphicsScene(0, 0, TDbDiagramModel::AreaSize, TDbDiagramModel::AreaSize, this);
    setScene(scene);
    setAcceptDrops(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // The whole diagram is painted as background, so a cached background would go on showing boxes
    // where they no longer are.
    setCacheMode(QGraphicsView::CacheNone);
    // Dragging a box relies on this handler: mouseMoveEvent only calls moveItem and asks for no
    // repaint itself.
    m_model.OnChange = [this] { viewport()->update(); };
}

const char *TDbDiagram::linkMimeType()
{
    return "application/x-varnisto-diagram-line";
}

void TDbDiagram::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, palette().base());
    painter->setRenderHint(QPainter::Antialiasing);
    // Links come first, so boxes cover them. Later boxes cover earlier ones, which matches itemAt
    // searching from the last.
    for (int i = 0; i < m_model.linkCount(); ++i)
        paintLink(painter, i);
    for (int i = 0; i < m_model.itemCount(); ++i)
        paintItem(painter, i);
}

void TDbDiagram::paintItem(QPainter *painter, int i) const
{
    const TDbDiagramItem &box = m_model.item(i);
    const QRectF rect = m_model.itemRect(i);
    const bool selected = m_model.selectedItem() == i;
    painter->setPen(
        QPen(selected ? palette().highlight().color() : palette().mid().color(), selected ? 2 : 1));
    painter->setBrush(palette().window());
    painter->drawRect(rect);
    const QRectF caption(rect.topLeft(), QSizeF(rect.width(), TDbDiagramModel::CaptionHeight));
    painter->fillRect(caption.adjusted(1, 1, 0, 0), palette().button());
    QFont bold = font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(palette().buttonText().color());
    painter->drawText(caption.adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, box.Caption);
    painter->setFont(font());
    for (int line = 0; line < box.Lines.size(); ++line) {
        const QRectF lineRect = m_model.lineRect(i, line);
        const bool lineSelected = selected && m_model.selectedLine() == line;
        if (lineSelected)
            painter->fillRect(lineRect.adjusted(1, 0, 0, 0), palette().highlight());
        painter->setPen(lineSelected ? palette().highlightedText().color()
                                     : palette().text().color());
        painter->drawText(lineRect.adjusted(8, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          box.Lines.at(line));
    }
}

void TDbDiagram::paintLink(QPainter *painter, int i) const
{
    const auto [from, to] = m_model.linkEnds(i);
    // linkEnds returns two null points when a box of the link cannot be found; such a link is not
    // drawn.
    if (from.isNull() && to.isNull())
        return;
    const bool selected = m_model.selectedLink() == i;
    painter->setPen(QPen(selected ? palette().highlight().color() : palette().text().color(),
                         selected ? 2.5 : 1.2));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(from, to);
    const TDbDiagramLink &link = m_model.link(i);
    // Turns the end marks to suit the link's direction. From x 200 to 260 the bar stands at 208
    // and the crow's foot starts at 250; from 200 to 140 they are at 192 and 150.
    const qreal towardsEnd = to.x() >= from.x() ? 1 : -1;
    // The master end: a short bar across the line ("one").
    if (link.BeginPointType == TLinkPointType::lptOne) {
        const QPointF bar = from + QPointF(8 * towardsEnd, 0);
        painter->drawLine(bar + QPointF(0, -5), bar + QPointF(0, 5));
    }
    // The detail end: a crow's foot ("many").
    if (link.EndPointType == TLinkPointType::lptInfinity) {
        const QPointF base = to - QPointF(10 * towardsEnd, 0);
        painter->drawLine(base, to + QPointF(0, -6));
        painter->drawLine(base, to);
        painter->drawLine(base, to + QPointF(0, 6));
    }
}

void TDbDiagram::mousePressEvent(QMouseEvent *event)
{
    const QPointF point = mapToScene(event->position().toPoint());
    m_pressPos = event->position().toPoint();
    m_movingItem = -1;
    m_lineGrabbed = false;
    const int item = m_model.itemAt(point);
    if (item >= 0) {
        const int line = m_model.lineAt(item, point);
        m_model.selectItem(item, line);
        if (line < 0) {
            m_movingItem = item;
            // Keeps the box from jumping to the pointer: grabbed at (130, 25) with the box at
            // (100, 20), the offset is (30, 5), and a pointer at (180, 65) puts the box at (150,
            // 60).
            m_grabOffset = point - m_model.item(item).Position;
        } else {
            m_lineGrabbed = event->button() == Qt::LeftButton;
        }
    } else {
        // On empty ground linkAt gives -1, and selectLink(-1) clears the selection.
        m_model.selectLink(m_model.linkAt(point));
    }
    // A new selection calls OnChangeSelection, not OnChange, so the repaint is requested here.
    viewport()->update();
    QGraphicsView::mousePressEvent(event);
}

void TDbDiagram::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QGraphicsView::mouseMoveEvent(event);
    const QPointF point = mapToScene(event->position().toPoint());
    if (m_movingItem >= 0) {
        m_model.moveItem(m_movingItem, point - m_grabOffset);
        return;
    }
    if (!m_lineGrabbed || (event->position().toPoint() - m_pressPos).manhattanLength() <
                              QApplication::startDragDistance())
        return;
    // Cleared before exec, which returns only when the drag is over; the button's release may then
    // never reach mouseReleaseEvent.
    m_lineGrabbed = false;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    // The type alone marks the drag, and its data is empty. The line being dragged is the model's
    // selected one, set by the press.
    data->setData(QString::fromLatin1(linkMimeType()), QByteArray());
    drag->setMimeData(data);
    drag->exec(Qt::LinkAction);
}

void TDbDiagram::mouseReleaseEvent(QMouseEvent *event)
{
    m_movingItem = -1;
    m_lineGrabbed = false;
    QGraphicsView::mouseReleaseEvent(event);
}

// Asked on each move and again at the drop. A drag from another application has no source widget
// and is refused, as is every drag while OnDragOver is unset.
bool TDbDiagram::acceptsDrag(QDropEvent *event)
{
    QObject *source = event->source();
    if (!OnDragOver || !source)
        return false;
    return OnDragOver(source, mapToScene(event->position().toPoint()));
}

void TDbDiagram::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted on entry so that the moves that follow are asked one by one.
    if (event->source())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDbDiagram::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDbDiagram::dropEvent(QDropEvent *event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (OnDragDrop)
        OnDragDrop(event->source(), mapToScene(event->position().toPoint()));
    viewport()->update();
}

// The diagram opens at its top left corner, where the boxes are placed.
void TDbDiagram::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    ensureVisible(QRectF(0, 0, 1, 1), 0, 0);
}

void TDbDiagram::contextMenuEvent(QContextMenuEvent *event)
{
    // Screen coordinates, as a popup menu needs them. On a right click, mousePressEvent has
    // already selected what is under the pointer.
    if (OnContextPopup)
        OnContextPopup(event->globalPos());
}
