#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The kind of a link's end.
enum class TLinkPointType { lptNone, lptOne, lptInfinity };

// A box of the diagram: a caption over a list of lines.
struct TDbDiagramItem
{
    QString Name; // unique within the diagram; links name their boxes by it
    QString Caption;
    QStringList Lines;
    int Data = 0;
    QPointF Position;
};

// A link from a line of one box to a line of another.
struct TDbDiagramLink
{
    QString BeginItem;
    QString EndItem;
    int BeginLineIndex = -1;
    int EndLineIndex = -1;
    TLinkPointType BeginPointType = TLinkPointType::lptNone;
    TLinkPointType EndPointType = TLinkPointType::lptNone;
    const void *Data = nullptr;
};

// The contents of a database diagram without any painting: boxes, links, the selection, the
// geometry of boxes and lines for hit tests, and the events the view and its owner react to.
// Indexes are 0-based; -1 means none.
class TDbDiagramModel
{
public:
    static constexpr qreal ItemWidth = 170;
    static constexpr qreal CaptionHeight = 22;
    static constexpr qreal LineHeight = 18;
    static constexpr qreal AreaSize = 1000;

    // Adds a box with a new unique name, placed in the next free cell; returns its index.
    int addItem(const QString &caption, const QStringList &lines, int data);
    int itemCount() const { return int(m_items.size()); }
    const TDbDiagramItem &item(int i) const { return m_items.at(size_t(i)); }
    TDbDiagramItem &item(int i) { return m_items.at(size_t(i)); }
    int indexOfItem(const QString &name) const;
    // Raises OnDeleteItem with the box's name, then removes it.
    void deleteItem(int i);
    // Removes every box and link.
    void clear();

    int addLink(const TDbDiagramLink &link);
    int linkCount() const { return int(m_links.size()); }
    const TDbDiagramLink &link(int i) const { return m_links.at(size_t(i)); }
    void deleteLink(int i);

    int selectedItem() const { return m_selectedItem; }
    int selectedLine() const { return m_selectedLine; }
    int selectedLink() const { return m_selectedLink; }
    void selectItem(int item, int line);
    void selectLink(int link);

    QRectF itemRect(int i) const;
    QRectF lineRect(int i, int line) const;
    // The topmost box at a point; -1 when none.
    int itemAt(const QPointF &point) const;
    // The line of box i at a point; -1 when none.
    int lineAt(int i, const QPointF &point) const;
    // The link whose drawn path passes within a few units of the point; -1 when none.
    int linkAt(const QPointF &point) const;
    // The two ends of a link's path: the side of each box facing the other.
    std::pair<QPointF, QPointF> linkEnds(int i) const;
    void moveItem(int i, const QPointF &position);

    std::function<void()> OnChange;
    std::function<void()> OnChangeSelection;
    std::function<void(const QString &name)> OnDeleteItem;

private:
    void changed();
    void selectionChanged();
    QPointF nextPosition() const;

    std::vector<TDbDiagramItem> m_items;
    std::vector<TDbDiagramLink> m_links;
    int m_nextName = 1;
    int m_selectedItem = -1;
    int m_selectedLine = -1;
    int m_selectedLink = -1;
};
