/*
 * Shows a QueryBuilder as a metadata tree, a diagram and a column grid, and turns the user's input
 * into calls on that builder. Edits of the query go to the builder, whose sqlUpdated signal makes
 * rebuild() draw the scene and the grid anew from the model. Diagram items carry their kind and
 * their source or link index in data slots, which is how DiagramView knows what the mouse hit.
 * These indexes and the item pointers hold until the next rebuild; m_positions carries the box
 * places across it. While the grid is refilled, m_rebuilding keeps its change signal from being
 * taken for a user's edit.
 */
#include "objects/querybuilder/QueryBuilderWidget.h"

#include "objects/querybuilder/Parser.h"

#include <QComboBox>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qb {

namespace {

// What a diagram item stands for, kept in its data slots.
enum ItemRole { RoleKind = 0, RoleSource = 1, RoleField = 2, RoleLink = 3 };
// The kinds start at 1 because an item without a kind reads as 0, which must match none of them.
enum ItemKind { KindBox = 1, KindField = 2, KindRemove = 3, KindLink = 4, KindTitle = 5 };

// The box geometry in scene units, shared by the drawing of the rows and the end points of the
// join lines.
constexpr qreal boxWidth = 170;
constexpr qreal rowHeight = 18;

// The order is the grid's column number: rebuildGrid fills the cells and gridItemChanged picks the
// edited property by it.
const char *const gridHeaders[] = {"Output",     "Expression", "Alias",   "Sort Type",
                                   "Sort Order", "Aggregate",  "Criteria"};

// An unsorted column gives an empty cell. sortOf reads these texts back, so the two must agree.
QString sortText(SortType sort)
{
    switch (sort) {
    case SortType::Ascending:
        return QStringLiteral("Ascending");
    case SortType::Descending:
        return QStringLiteral("Descending");
    default:
        return {};
    }
}

// A prefix in any case is enough, so "asc" and "Descending" both work; an empty or unknown text
// means unsorted.
SortType sortOf(const QString &text)
{
    if (text.startsWith(QLatin1String("Asc"), Qt::CaseInsensitive))
        return SortType::Ascending;
    if (text.startsWith(QLatin1String("Desc"), Qt::CaseInsensitive))
        return SortType::Descending;
    return SortType::None;
}

// An object orders with the alias o is titled "orders (o)".
QString boxTitle(const Source &source, const MetaObject &object)
{
    QString title = object.name.name;
    if (!source.alias.isEmpty())
        title += QStringLiteral(" (") + source.alias + u')';
    return title;
}

} // namespace

// The diagram: a press on a field row and a release on a field row of another box join
// the two; a right click on a join line or a box title opens its menu.
class DiagramView : public QGraphicsView
{
public:
    DiagramView(QGraphicsScene *scene, QueryBuilderWidget *owner)
        : QGraphicsView(scene), m_owner(owner)
    {
        setAcceptDrops(true);
        setRenderHint(QPainter::Antialiasing);
        // A scene smaller than the view would otherwise be centred and shift as boxes are added.
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    // Field rows and the remove mark are handled here and their press is kept from the base class.
    // A left press on a title or the box itself goes on to it, and that is what lets the user move
    // the box.
    void mousePressEvent(QMouseEvent *event) override
    {
        QGraphicsItem *item = itemAt(event->pos());
        m_dragFrom = nullptr;
        if (item && event->button() == Qt::LeftButton) {
            const int kind = item->data(RoleKind).toInt();
            if (kind == KindField) {
                // Passing this press on would start moving the box, since the row is not movable
                // and the box beneath it is.
                m_dragFrom = item;
                m_pressPos = event->pos();
                return;
            }
            if (kind == KindRemove) {
                // The removal rebuilds the scene and so deletes item; it must not be touched after
                // this call.
                m_owner->m_builder.removeSource(item->data(RoleSource).toInt());
                return;
            }
        }
        if (item && event->button() == Qt::RightButton) {
            const int kind = item->data(RoleKind).toInt();
            if (kind == KindLink) {
                m_owner->showLinkMenu(item->data(RoleLink).toInt(),
                                      event->globalPosition().toPoint());
                return;
            }
            if (kind == KindTitle || kind == KindBox) {
                m_owner->showBoxMenu(item->data(RoleSource).toInt(),
                                     event->globalPosition().toPoint());
                return;
            }
        }
        QGraphicsView::mousePressEvent(event);
    }

    // Ends either a press on a field row (a check or a join) or, with no m_dragFrom, whatever the
    // base class began, such as moving a box.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QGraphicsItem *from = m_dragFrom;
        m_dragFrom = nullptr;
        if (!from) {
            QGraphicsView::mouseReleaseEvent(event);
            // Boxes the user moved keep their place when the diagram is rebuilt.
            for (QGraphicsItem *item : scene()->items()) {
                // Boxes are top-level items, so their pos() is in scene coordinates, as
                // rebuildDiagram expects. Their child items have positions relative to a parent.
                if (item->data(RoleKind).toInt() == KindBox)
                    m_owner->m_positions.insert(item->data(RoleSource).toInt(), item->pos());
            }
            return;
        }
        // Source and field are copied out first, because a change of the query deletes the item
        // they come from.
        const int source = from->data(RoleSource).toInt();
        const QString field = from->data(RoleField).toString();
        QGraphicsItem *to = itemAt(event->pos());
        // A movement of (2, 1) adds up to 3 and is still a click, (3, 1) makes 4 and is a drag. A
        // click toggles the field's check box, and so does a release away from any field row.
        if ((event->pos() - m_pressPos).manhattanLength() < 4 || !to ||
            to->data(RoleKind).toInt() != KindField) {
            m_owner->m_builder.setFieldChecked(source, field,
                                               !m_owner->m_builder.isFieldChecked(source, field));
            return;
        }
        const int otherSource = to->data(RoleSource).toInt();
        if (otherSource == source)
            return;
        // Closing the menu without a choice gives no kind, and no join is added.
        if (const auto kind = m_owner->askJoinKind(event->globalPosition().toPoint()))
            m_owner->joinFields(source, field, otherSource, to->data(RoleField).toString(), *kind);
    }

    // Accepted here because the base class would offer the drag to the scene's items, and these
    // take no drops.
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
    // What was dragged is told by the tree's current item, not by the drop's data. Group and field
    // entries carry -1 and place nothing.
    void dropEvent(QDropEvent *event) override
    {
        const QTreeWidgetItem *item = m_owner->m_tree->currentItem();
        if (!item)
            return;
        const int object = item->data(0, Qt::UserRole).toInt();
        // The drop arrives in view coordinates, while box positions are kept in scene coordinates,
        // hence the mapping.
        if (object >= 0)
            m_owner->placeObject(object, mapToScene(event->position().toPoint()));
        event->acceptProposedAction();
    }

private:
    QueryBuilderWidget *m_owner;
    // Set from a left press on a field row until the release; null means the press was not on a
    // field.
    QGraphicsItem *m_dragFrom = nullptr;
    // In view coordinates, like the release it is compared with; meaningful only while m_dragFrom
    // is set.
    QPoint m_pressPos;
};

// Builds the panes first and connects the signals last, so that filling in the headers and sizes
// triggers none of the handlers.
QueryBuilderWidget::QueryBuilderWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(m_splitter);
    m_tree->setObjectName(QStringLiteral("MetadataTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setDragEnabled(true);
    auto *right = new QSplitter(Qt::Vertical, m_splitter);
    right->setObjectName(QStringLiteral("DiagramAndColumns"));
    // Neither pane can be dragged shut; the minimum heights set below are as small as they get.
    right->setChildrenCollapsible(false);
    m_panes = right;
    m_scene = new QGraphicsScene(this);
    m_view = new DiagramView(m_scene, this);
    m_view->setObjectName(QStringLiteral("Diagram"));
    right->addWidget(m_view);
    m_grid = new QTableWidget(0, int(std::size(gridHeaders)), right);
    m_grid->setObjectName(QStringLiteral("ColumnGrid"));
    QStringList headers;
    for (const char *h : gridHeaders)
        headers << QString::fromLatin1(h);
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    right->addWidget(m_grid);
    // Room for two diagram rows: 2 * 18 + 4 = 40.
    m_view->setMinimumHeight(int(2 * rowHeight + 4));
    // The header and two rows of 22, the section size set above.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() + 2 * 22);
    // QSplitter emits this when the handle is moved and not for setSizes, so sharePanes does not
    // set the flag itself.
    connect(right, &QSplitter::splitterMoved, this, [this] { m_panesMovedByUser = true; });
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(right);
    // Extra width goes to the diagram and the grid; the tree keeps its own.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({180, 600});
    layout->addWidget(m_splitter);

    // The widget is redrawn before the signal is passed on, so a listener finds the diagram and
    // the grid already in step with the query.
    connect(&m_builder, &QueryBuilder::sqlUpdated, this, [this] {
        rebuild();
        emit sqlUpdated();
    });
    m_builder.metadata().setChangedCallback([this] { refreshMetadataTree(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const int object = item->data(0, Qt::UserRole).toInt();
        if (object >= 0)
            placeObject(object);
    });
    // cellChanged also fires when the program sets an item, which is why rebuild() raises
    // m_rebuilding.
    connect(m_grid, &QTableWidget::cellChanged, this, &QueryBuilderWidget::gridItemChanged);
}

void QueryBuilderWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_panesMovedByUser)
        sharePanes();
}

// The column grid gets a quarter of the height, within the room of three to eight rows; the
// diagram the rest, so that it grows with the window.
void QueryBuilderWidget::sharePanes()
{
    // With 22 per row and a gridFrame of 26, the grid stays between 92 and 202. A total of 400
    // gives it 100 and the diagram 300; a total of 1000 would give 250, which is cut to 202, and a
    // total of 240 gives 60, raised to 92.
    const int total = m_panes->height() - m_panes->handleWidth();
    const int gridRows = m_grid->verticalHeader()->defaultSectionSize();
    const int gridFrame =
        m_grid->horizontalHeader()->sizeHint().height() + 2 * m_grid->frameWidth();
    const int grid = std::clamp(total / 4, gridFrame + 3 * gridRows, gridFrame + 8 * gridRows);
    // In a very low window the difference can fall below the diagram's minimum or even below zero,
    // so the minimum is asked for instead; the splitter then fits both sizes into the height there
    // is.
    m_panes->setSizes({std::max(total - grid, m_view->minimumHeight()), grid});
}

void QueryBuilderWidget::setTreeVisible(bool visible)
{
    m_tree->setVisible(visible);
}

bool QueryBuilderWidget::isTreeVisible() const
{
    // isVisible would also be false while the window itself is not shown; isHidden tells just the
    // tree's own state.
    return !m_tree->isHidden();
}

// The item data is an index into the metadata's objects, so the tree has to be refilled whenever
// that list changes.
void QueryBuilderWidget::refreshMetadataTree()
{
    m_tree->clear();
    auto *tables = new QTreeWidgetItem(m_tree, {QStringLiteral("Tables")});
    auto *views = new QTreeWidgetItem(m_tree, {QStringLiteral("Views")});
    // An unset role would read as 0, the index of the first object, and a double click on a group
    // would place it. Field items get -1 for the same reason.
    for (QTreeWidgetItem *group : {tables, views})
        group->setData(0, Qt::UserRole, -1);
    const auto &objects = m_builder.metadata().objects();
    for (int i = 0; i < objects.size(); ++i) {
        const MetaObject &o = objects.at(i);
        QString text = o.name.name;
        // A table orders in the schema main is listed as "main.orders".
        if (!o.schema.name.isEmpty())
            text = o.schema.name + u'.' + text;
        auto *item = new QTreeWidgetItem(o.isView ? views : tables, {text});
        item->setData(0, Qt::UserRole, i);
        for (const MetaField &f : o.fields) {
            // Key fields are marked with a trailing star.
            auto *field = new QTreeWidgetItem(
                item, {f.name.name + (f.isKey ? QStringLiteral(" *") : QString())});
            field->setData(0, Qt::UserRole, -1);
        }
    }
    tables->setExpanded(true);
    views->setExpanded(true);
}

// The position is stored before the source is added, under the index the new source will take,
// because addSource leads to a rebuild that already reads it. A null position, which includes
// exactly (0, 0), stores nothing and leaves the place to rebuildDiagram.
int QueryBuilderWidget::placeObject(int object, QPointF position)
{
    const int index = int(m_builder.model().sources.size());
    if (!position.isNull())
        m_positions.insert(index, position);
    return m_builder.addSource(object);
}

// The builder may refuse the pair, for instance when it is joined already; the query then stays as
// it is.
void QueryBuilderWidget::joinFields(int leftSource, const QString &leftField, int rightSource,
                                    const QString &rightField, JoinKind kind)
{
    m_builder.addLink(leftSource, leftField, rightSource, rightField, kind);
}

// Runs the menu modally and brings the kind back through the number stored in the chosen action.
std::optional<JoinKind> QueryBuilderWidget::askJoinKind(const QPoint &screenPos)
{
    QMenu menu(this);
    const std::pair<const char *, JoinKind> kinds[] = {{"Inner Join", JoinKind::Inner},
                                                       {"Left Outer Join", JoinKind::Left},
                                                       {"Right Outer Join", JoinKind::Right},
                                                       {"Full Outer Join", JoinKind::Full}};
    for (const auto &[text, kind] : kinds)
        menu.addAction(QString::fromLatin1(text))->setData(int(kind));
    QAction *chosen = menu.exec(screenPos);
    if (!chosen)
        return std::nullopt;
    return JoinKind(chosen->data().toInt());
}

void QueryBuilderWidget::showLinkMenu(int link, const QPoint &screenPos)
{
    QMenu menu(this);
    const std::pair<const char *, JoinKind> kinds[] = {{"Inner Join", JoinKind::Inner},
                                                       {"Left Outer Join", JoinKind::Left},
                                                       {"Right Outer Join", JoinKind::Right},
                                                       {"Full Outer Join", JoinKind::Full}};
    // value() gives a default Link, an inner join, for an index out of range.
    const JoinKind current = m_builder.model().links.value(link).kind;
    for (const auto &[text, kind] : kinds) {
        QAction *a = menu.addAction(QString::fromLatin1(text));
        a->setData(int(kind));
        a->setCheckable(true);
        a->setChecked(kind == current);
    }
    menu.addSeparator();
    QAction *remove = menu.addAction(QStringLiteral("Delete"));
    QAction *chosen = menu.exec(screenPos);
    if (!chosen)
        return;
    // Compared first because this action has no data: it would read as 0, which is
    // JoinKind::Inner.
    if (chosen == remove)
        m_builder.removeLink(link);
    else
        m_builder.setLinkKind(link, JoinKind(chosen->data().toInt()));
}

// A closed menu gives null, which equals neither action, so nothing happens.
void QueryBuilderWidget::showBoxMenu(int source, const QPoint &screenPos)
{
    QMenu menu(this);
    QAction *alias = menu.addAction(QStringLiteral("Alias..."));
    QAction *remove = menu.addAction(QStringLiteral("Remove"));
    QAction *chosen = menu.exec(screenPos);
    if (chosen == remove) {
        m_builder.removeSource(source);
    } else if (chosen == alias) {
        bool ok = false;
        // ok separates a cancelled dialog from an accepted empty text, which is passed on as an
        // empty alias.
        const QString text = QInputDialog::getText(
            this, QStringLiteral("Alias"), QStringLiteral("Alias"), QLineEdit::Normal,
            m_builder.model().sources.value(source).alias, &ok);
        if (ok)
            m_builder.setAlias(source, text);
    }
}

void QueryBuilderWidget::rebuild()
{
    // Without the flag each cell set below would be taken for an edit and queue a setColumn, whose
    // update would rebuild again.
    m_rebuilding = true;
    rebuildDiagram();
    rebuildGrid();
    m_rebuilding = false;
}

void QueryBuilderWidget::rebuildDiagram()
{
    // Deletes the items, so no pointer to one may be kept across a rebuild.
    m_scene->clear();
    const QueryModel &model = m_builder.model();
    const auto &objects = m_builder.metadata().objects();
    QHash<QString, QPointF> fieldAnchors; // "source/field" -> left middle of its row
    for (int s = 0; s < model.sources.size(); ++s) {
        const Source &source = model.sources.at(s);
        // at() needs a valid index: a source must refer to an object that the metadata still
        // holds.
        const MetaObject &object = objects.at(source.object);
        // Without a known place the boxes stand 240 apart with the odd ones 60 lower: source 0 at
        // (20, 20), source 1 at (260, 80), source 2 at (500, 20).
        const QPointF pos =
            m_positions.value(s, QPointF(20 + s * (boxWidth + 70), 20 + (s % 2) * 60));
        m_positions.insert(s, pos);
        // One row for the title and one per field: three fields make 18 * 4 + 4 = 76.
        const qreal height = rowHeight * (object.fields.size() + 1) + 4;
        // The rectangle starts at (0, 0) and the place is set with setPos, so that pos() later
        // tells where the user has moved the box.
        auto *box = m_scene->addRect(0, 0, boxWidth, height, QPen(Qt::darkGray),
                                     QBrush(QColor(0xFA, 0xFA, 0xFA)));
        box->setPos(pos);
        box->setFlag(QGraphicsItem::ItemIsMovable);
        box->setData(RoleKind, KindBox);
        box->setData(RoleSource, s);
        // The parts are children of the box, so they move with it and are deleted with it.
        auto *titleBar = new QGraphicsRectItem(0, 0, boxWidth, rowHeight, box);
        titleBar->setBrush(QColor(0xD6, 0xE4, 0xF5));
        titleBar->setPen(Qt::NoPen);
        titleBar->setData(RoleKind, KindTitle);
        titleBar->setData(RoleSource, s);
        auto *title = new QGraphicsSimpleTextItem(boxTitle(source, object), titleBar);
        title->setPos(4, 1);
        title->setData(RoleKind, KindTitle);
        title->setData(RoleSource, s);
        // Added after the title bar and therefore stacked above it, so a press on the mark hits
        // the mark and not the title.
        auto *remove = new QGraphicsSimpleTextItem(QStringLiteral("×"), box);
        remove->setPos(boxWidth - 14, 0);
        remove->setData(RoleKind, KindRemove);
        remove->setData(RoleSource, s);
        for (int f = 0; f < object.fields.size(); ++f) {
            const MetaField &field = object.fields.at(f);
            const bool checked = m_builder.isFieldChecked(s, field.name.name);
            // The first row covers 20 to 38 in the box's coordinates, just below the title bar.
            auto *row = new QGraphicsRectItem(0, rowHeight * (f + 1) + 2, boxWidth, rowHeight, box);
            row->setPen(Qt::NoPen);
            row->setData(RoleKind, KindField);
            row->setData(RoleSource, s);
            row->setData(RoleField, field.name.name);
            auto *text = new QGraphicsSimpleTextItem(
                (checked ? QStringLiteral("☑ ") : QStringLiteral("☐ ")) + field.name.name, row);
            if (field.isKey) {
                QFont bold = text->font();
                bold.setBold(true);
                text->setFont(bold);
            }
            // The row's offset is in its rectangle while its own position stays (0, 0), so the
            // child text needs the full offset again.
            text->setPos(4, rowHeight * (f + 1) + 3);
            // The text lies over its row and is what itemAt finds there, so it carries the same
            // data as the row.
            text->setData(RoleKind, KindField);
            text->setData(RoleSource, s);
            text->setData(RoleField, field.name.name);
            // For the first field this is 18 * 1.5 + 2 = 29, the middle of its row from 20 to 38.
            fieldAnchors.insert(QString::number(s) + u'/' + field.name.name,
                                pos + QPointF(0, rowHeight * (f + 1.5) + 2));
        }
    }
    for (int l = 0; l < model.links.size(); ++l) {
        // Both anchors start on the left edges: with boxes at x 20 and 260 the line runs from 190
        // to 260. The lookup needs the field name spelt as in the metadata; an unknown one gives
        // (0, 0).
        const Link &link = model.links.at(l);
        QPointF a = fieldAnchors.value(QString::number(link.left) + u'/' + link.leftField);
        QPointF b = fieldAnchors.value(QString::number(link.right) + u'/' + link.rightField);
        // Join lines leave from the facing sides of the two boxes.
        if (a.x() < b.x())
            a.rx() += boxWidth;
        else
            b.rx() += boxWidth;
        // An inner join is a solid line, an outer join of any kind a dashed one.
        QPen pen(QColor(0x33, 0x55, 0x99), 2);
        if (link.kind != JoinKind::Inner)
            pen.setStyle(Qt::DashLine);
        auto *line = m_scene->addLine(QLineF(a, b), pen);
        line->setData(RoleKind, KindLink);
        line->setData(RoleLink, l);
        // Above the boxes, which stay at 0, so a line crossing a box is visible and can be
        // clicked; its label lies higher still.
        line->setZValue(1);
        const char *mark = link.kind == JoinKind::Left    ? "LEFT"
                           : link.kind == JoinKind::Right ? "RIGHT"
                           : link.kind == JoinKind::Full  ? "FULL"
                                                          : "INNER";
        auto *label = m_scene->addSimpleText(QString::fromLatin1(mark));
        // The font is set before the label is measured, because centring it on the line uses its
        // final width.
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        label->setFont(small);
        label->setBrush(pen.color());
        label->setPos((a + b) / 2 - QPointF(label->boundingRect().width() / 2, 14));
        // The same data as the line, so a right click on the label opens the join's menu too.
        label->setData(RoleKind, KindLink);
        label->setData(RoleLink, l);
        label->setZValue(2);
    }
}

void QueryBuilderWidget::rebuildGrid()
{
    const QueryModel &model = m_builder.model();
    m_grid->setRowCount(int(model.columns.size()));
    for (int r = 0; r < model.columns.size(); ++r) {
        const Column &c = model.columns.at(r);
        auto *output = new QTableWidgetItem;
        // Without the editable flag this cell changes through its check box alone.
        output->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        output->setCheckState(c.output ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(r, 0, output);
        // A field column is spelt out afresh from its source, for example o."id", so a changed
        // alias shows here at once. Other columns show their stored text.
        QString expression = c.expression;
        if (c.source >= 0 && !c.field.isEmpty())
            expression = qualifierOf(model.sources.at(c.source), m_builder.metadata()) + u'.' +
                         m_builder.dialect().quoted(c.field);
        // In the order of gridHeaders from the second column on. A sort order of 0 means unsorted
        // and is shown as an empty cell.
        const QString texts[] = {
            expression,       c.alias,
            sortText(c.sort), c.sortOrder ? QString::number(c.sortOrder) : QString(),
            c.aggregate,      c.criteria};
        for (int k = 0; k < 6; ++k)
            m_grid->setItem(r, k + 1, new QTableWidgetItem(texts[k]));
    }
}

// Applies the one edited cell to a copy of the column and hands the copy to the builder, whose
// update then redraws the grid.
void QueryBuilderWidget::gridItemChanged(int row, int column)
{
    if (m_rebuilding || row < 0 || row >= m_builder.model().columns.size())
        return;
    Column c = m_builder.model().columns.at(row);
    const QTableWidgetItem *item = m_grid->item(row, column);
    if (!item)
        return;
    const QString text = item->text().trimmed();
    switch (column) {
    case 0:
        c.output = item->checkState() == Qt::Checked;
        break;
    case 1:
        // Emptying the expression removes the column. This is tested before the source, so it
        // works for a field column as well.
        if (text.isEmpty()) {
            m_builder.removeColumn(row);
            return;
        }
        if (c.source >= 0)
            return; // a field column is edited through its check box
        c.expression = text;
        break;
    case 2:
        c.alias = text;
        break;
    case 3:
        c.sort = sortOf(text);
        // A newly sorted column goes last: with orders 1 and 2 in use it gets 3. One that already
        // has an order keeps it when just the direction changes.
        if (c.sort != SortType::None && c.sortOrder == 0) {
            int highest = 0;
            for (const Column &other : m_builder.model().columns)
                highest = std::max(highest, other.sortOrder);
            c.sortOrder = highest + 1;
        } else if (c.sort == SortType::None) {
            c.sortOrder = 0;
        }
        break;
    case 4:
        // Text that is not a number gives 0, the value of an unsorted column.
        c.sortOrder = text.toInt();
        break;
    case 5:
        // Aggregates are kept in upper case, so "count" becomes "COUNT".
        c.aggregate = text.toUpper();
        break;
    case 6:
        c.criteria = text;
        break;
    default:
        return;
    }
    // Edits arrive from inside the grid's own signal: apply them once it has returned.
    QMetaObject::invokeMethod(
        this, [this, row, c] { m_builder.setColumn(row, c); }, Qt::QueuedConnection);
}

} // namespace qb
