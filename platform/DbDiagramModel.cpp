/*
 * Holds the boxes, the links and a single selection, which is either a box with an optional line
 * or a link, and works out the geometry used for painting and hit tests. Links name their boxes
 * instead of using indexes, so they survive the shift when a box is deleted. Edits report through
 * changed() and selections through selectionChanged().
 */
#include "platform/DbDiagramModel.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

int TDbDiagramModel::addItem(const QString &caption, const QStringList &lines, int data)
{
    TDbDiagramItem item;
    // The counter only goes up, even across clear(), so a new box does not take the name of a
    // deleted one.
    item.Name = QStringLiteral("Item%1").arg(m_nextName++);
    item.Caption = caption;
    item.Lines = lines;
    item.Data = data;
    // Worked out before push_back, so itemCount() is still the new box's index. Index 5 goes to
    // the second column of the second row, 40 below the tallest of boxes 0 to 3.
    item.Position = nextPosition();
    m_items.push_back(std::move(item));
    changed();
    return itemCount() - 1;
}

// Boxes go left to right in rows, each row below the tallest box of the row before.
QPointF TDbDiagramModel::nextPosition() const
{
    const int perRow = 4;
    const int n = itemCount();
    const qreal x = 20 + (n % perRow) * (ItemWidth + 60);
    qreal y = 20;
    for (int row = 0; row < n / perRow; ++row) {
        qreal tallest = 0;
        for (int i = row * perRow; i < std::min(n, (row + 1) * perRow); ++i)
            tallest = std::max(tallest, itemRect(i).height());
        y += tallest + 40;
    }
    return {x, y};
}

int TDbDiagramModel::indexOfItem(const QString &name) const
{
    for (int i = 0; i < itemCount(); ++i) {
        if (m_items[size_t(i)].Name == name)
            return i;
    }
    return -1;
}

void TDbDiagramModel::deleteItem(int i)
{
    if (i < 0 || i >= itemCount())
        return;
    const QString name = m_items[size_t(i)].Name;
    // Called while the box and its links still exist, so the owner can look them up. The handler
    // may delete links but must leave the boxes alone, because i is used again below.
    if (OnDeleteItem)
        OnDeleteItem(name);
    // Links the owner left behind would point at nothing.
    std::erase_if(m_links, [&name](const TDbDiagramLink &link) {
        return link.BeginItem == name || link.EndItem == name;
    });
    m_items.erase(m_items.begin() + i);
    // Later boxes have moved down by one index, so the selection is dropped rather than adjusted.
    m_selectedItem = -1;
    m_selectedLine = -1;
    m_selectedLink = -1;
    changed();
    selectionChanged();
}

void TDbDiagramModel::clear()
{
    // Goes through deleteItem so that OnDeleteItem is called for each box, from the last so that
    // no indexes shift.
    while (itemCount() > 0)
        deleteItem(itemCount() - 1);
    m_links.clear();
    changed();
}

int TDbDiagramModel::addLink(const TDbDiagramLink &link)
{
    m_links.push_back(link);
    changed();
    return linkCount() - 1;
}

void TDbDiagramModel::deleteLink(int i)
{
    if (i < 0 || i >= linkCount())
        return;
    m_links.erase(m_links.begin() + i);
    if (m_selectedLink == i) {
        m_selectedLink = -1;
        selectionChanged();
    } else if (m_selectedLink > i) {
        // Keeps the same link selected: with 3 selected, deleting 1 moves it to 2. To listeners
        // the selection has not changed.
        --m_selectedLink;
    }
    changed();
}

void TDbDiagramModel::selectItem(int item, int line)
{
    m_selectedItem = item >= 0 && item < itemCount() ? item : -1;
    m_selectedLine = m_selectedItem >= 0 ? line : -1;
    m_selectedLink = -1;
    selectionChanged();
}

void TDbDiagramModel::selectLink(int link)
{
    m_selectedLink = link >= 0 && link < linkCount() ? link : -1;
    m_selectedItem = -1;
    m_selectedLine = -1;
    selectionChanged();
}

QRectF TDbDiagramModel::itemRect(int i) const
{
    // A box without lines keeps the height of one, which gives a link to it a place to end.
    const TDbDiagramItem &box = m_items.at(size_t(i));
    return {box.Position, QSizeF(ItemWidth, CaptionHeight + LineHeight * std::max<qsizetype>(
                                                                             1, box.Lines.size()))};
}

QRectF TDbDiagramModel::lineRect(int i, int line) const
{
    const QRectF box = itemRect(i);
    return {box.left(), box.top() + CaptionHeight + line * LineHeight, box.width(), LineHeight};
}

int TDbDiagramModel::itemAt(const QPointF &point) const
{
    for (int i = itemCount() - 1; i >= 0; --i) {
        if (itemRect(i).contains(point))
            return i;
    }
    return -1;
}

int TDbDiagramModel::lineAt(int i, const QPointF &point) const
{
    if (i < 0 || i >= itemCount())
        return -1;
    // Edges count as inside, so a point on the border of two lines belongs to the upper one. The
    // caption yields -1, which mousePressEvent takes as a grab to move the box.
    for (int line = 0; line < m_items[size_t(i)].Lines.size(); ++line) {
        if (lineRect(i, line).contains(point))
            return line;
    }
    return -1;
}

std::pair<QPointF, QPointF> TDbDiagramModel::linkEnds(int i) const
{
    const TDbDiagramLink &link = m_links.at(size_t(i));
    const int begin = indexOfItem(link.BeginItem);
    const int end = indexOfItem(link.EndItem);
    if (begin < 0 || end < 0)
        return {};
    // A negative line index attaches the link to the first line.
    const QRectF beginLine = lineRect(begin, std::max(0, link.BeginLineIndex));
    const QRectF endLine = lineRect(end, std::max(0, link.EndLineIndex));
    // Joins the sides that face each other. Equal centres count as right, so the link then runs
    // from a right edge to a left one.
    const bool endIsRight = endLine.center().x() >= beginLine.center().x();
    const QPointF from(endIsRight ? beginLine.right() : beginLine.left(), beginLine.center().y());
    const QPointF to(endIsRight ? endLine.left() : endLine.right(), endLine.center().y());
    return {from, to};
}

int TDbDiagramModel::linkAt(const QPointF &point) const
{
    for (int i = linkCount() - 1; i >= 0; --i) {
        const auto [from, to] = linkEnds(i);
        const QLineF line(from, to);
        const qreal length = line.length();
        // Avoids dividing by zero below and skips links with a missing box, whose ends are both
        // null.
        if (length < 1)
            continue;
        // Distance of the point from the segment.
        const qreal t = std::clamp(((point.x() - from.x()) * (to.x() - from.x()) +
                                    (point.y() - from.y()) * (to.y() - from.y())) /
                                       (length * length),
                                   0.0, 1.0);
        // t is the share of the way along the link, held to its ends. From (0, 0) to (100, 0), the
        // point (50, 3) gives t 0.5 and distance 3, a hit; (110, 0) is held to t 1, distance 10, a
        // miss.
        const QPointF nearest = from + t * (to - from);
        if (QLineF(nearest, point).length() <= 4)
            return i;
    }
    return -1;
}

void TDbDiagramModel::moveItem(int i, const QPointF &position)
{
    if (i < 0 || i >= itemCount())
        return;
    m_items[size_t(i)].Position = position;
    changed();
}

void TDbDiagramModel::changed()
{
    if (OnChange)
        OnChange();
}

void TDbDiagramModel::selectionChanged()
{
    if (OnChangeSelection)
        OnChangeSelection();
}
