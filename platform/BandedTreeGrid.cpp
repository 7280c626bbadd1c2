/*
 * Lays a column table over the owner's model and turns user input into signals for the owner.
 * Setting columns, setting a model, a model reset or inserted columns all lead to applyColumns,
 * which pushes captions, bands, hidden flags and order into the header. A change of the current
 * cell moves a single persistent editor, remembered in m_editorIndex, and typed keys go to that
 * editor or to the search. A drag carries just a token for this grid, while the rows wait in
 * m_draggedRows until the drop is turned into a move request.
 */
#include "platform/BandedTreeGrid.h"

#include "platform/BandHeader.h"
#include "platform/BandedGridDelegate.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <numeric>

namespace {

const QString dragFormat = QStringLiteral("application/x-varnisto-banded-grid-rows");

// The grid's address in hexadecimal tells its drags from those of another grid with the same
// format. It is compared as text and not turned back into a pointer.
QByteArray dragToken(const TBandedTreeGrid *grid)
{
    return QByteArray::number(reinterpret_cast<quintptr>(grid), 16);
}

} // namespace

TBandedTreeGrid::TBandedTreeGrid(QWidget *parent)
    : QTreeView(parent), m_header(new TBandHeader(this)), m_delegate(new TBandedGridDelegate(this))
{
    setHeader(m_header);
    setItemDelegate(m_delegate);
    setSortingEnabled(false);
    // Lets the view take one row's height for all rows instead of asking for each.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editors are opened by showEditorAt as persistent ones, so the view's own triggers stay off.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    m_header->setStretchLastSection(false);
    m_header->setDefaultSectionSize(100);
    connect(m_delegate, &TBandedGridDelegate::edited, this, &TBandedTreeGrid::cellEdited);
    connect(m_delegate, &TBandedGridDelegate::buttonClicked, this,
            &TBandedTreeGrid::editorButtonClicked);
}

void TBandedTreeGrid::setColumns(const QStringList &bands, const QList<TBandedColumn> &columns)
{
    m_bands = bands;
    m_columns = columns;
    applyColumns();
}

// Only the connections made here are cut from the former model; those of QTreeView are left to
// QTreeView.
void TBandedTreeGrid::setModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    // Goes before the connections below, so that on a reset or new columns the slots of the view
    // and header run first and applyColumns finds the sections up to date.
    QTreeView::setModel(model);
    if (model) {
        // Columns made after the model was given still get their captions, bands and places.
        m_modelConnections = {
            connect(model, &QAbstractItemModel::modelReset, this, &TBandedTreeGrid::applyColumns),
            connect(model, &QAbstractItemModel::columnsInserted, this,
                    &TBandedTreeGrid::applyColumns),
        };
    }
    applyColumns();
}

int TBandedTreeGrid::columnIndex(const QString &name) const
{
    for (int index = 0; index < m_columns.size(); ++index) {
        if (m_columns.at(index).name == name)
            return index;
    }
    return -1;
}

QString TBandedTreeGrid::columnName(int index) const
{
    return index >= 0 && index < m_columns.size() ? m_columns.at(index).name : QString();
}

// An index outside the table, such as the -1 of an invalid model index, counts as a column without
// an editor.
TBandedEditor TBandedTreeGrid::editorOf(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).editor
                                                    : TBandedEditor::None;
}

void TBandedTreeGrid::setColumnShown(const QString &name, bool shown)
{
    const int index = columnIndex(name);
    if (index < 0)
        return;
    // Stored in the table too, because applyColumns sets the hidden state from it again after a
    // model reset.
    m_columns[index].hidden = !shown;
    setColumnHidden(index, !shown);
}

// Can run before there is a model: the header then gets its bands, and the rest follows from
// setModel.
void TBandedTreeGrid::applyColumns()
{
    QList<int> bandOfSection;
    for (const TBandedColumn &column : std::as_const(m_columns))
        bandOfSection.append(m_bands.indexOf(column.band));
    m_header->setBands(m_bands, bandOfSection);
    if (!model())
        return;
    // The model may have fewer columns than the table. With 5 in the table and 3 in the model,
    // three are set up now and the others when columnsInserted calls this again.
    for (int index = 0; index < m_columns.size() && index < model()->columnCount(); ++index) {
        model()->setHeaderData(index, Qt::Horizontal, m_columns.at(index).caption);
        setColumnHidden(index, m_columns.at(index).hidden);
    }
    applyVisualOrder();
    m_header->setSectionsMovable(false);
}

// Sorts by band, then by place; the stable sort keeps the table order for equal places.
void TBandedTreeGrid::applyVisualOrder()
{
    QList<int> order(m_columns.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int left, int right) {
        const TBandedColumn &a = m_columns.at(left);
        const TBandedColumn &b = m_columns.at(right);
        const int bandA = m_bands.indexOf(a.band);
        const int bandB = m_bands.indexOf(b.band);
        return bandA != bandB ? bandA < bandB : a.place < b.place;
    });
    // Fills positions from the left, so those already passed stay final. For the order 2, 1, 0,
    // the sections 0 1 2 become 2 0 1, then 2 1 0.
    for (int visual = 0; visual < order.size() && visual < m_header->count(); ++visual)
        m_header->moveSection(m_header->visualIndex(order.at(visual)), visual);
}

// The band captions come last, since fitting a column to its contents would undo the width added
// for its band.
void TBandedTreeGrid::bestFitColumns()
{
    for (int index = 0; index < m_header->count(); ++index) {
        if (!isColumnHidden(index))
            resizeColumnToContents(index);
    }
    fitBandCaptions();
}

// A band over narrow columns ("Multi-Update Page" over one check column) would cut its caption:
// the band's last shown column takes the width the caption lacks.
void TBandedTreeGrid::fitBandCaptions()
{
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header) + 8;
    const QFontMetrics metrics(m_header->font());
    for (int band = 0; band < m_bands.size(); ++band) {
        int width = 0;
        int last = -1;
        // Walks in visual order so that last ends up as the band's rightmost shown column.
        for (int visual = 0; visual < m_header->count(); ++visual) {
            const int logical = m_header->logicalIndex(visual);
            if (logical >= m_columns.size() || isColumnHidden(logical) ||
                m_bands.indexOf(m_columns.at(logical).band) != band)
                continue;
            width += m_header->sectionSize(logical);
            last = logical;
        }
        const int needed = metrics.horizontalAdvance(m_bands.at(band)) + margin;
        // If the caption needs 120 and the shown columns are 30 and 40 wide, the last grows to 40
        // + 120 - 70 = 90. A band with no shown column leaves last at -1 and is skipped.
        if (last >= 0 && width < needed)
            m_header->resizeSection(last, m_header->sectionSize(last) + needed - width);
    }
}

// Lists each row before its children and includes rows under collapsed parents, so the search can
// reach them.
QModelIndexList TBandedTreeGrid::rowsInDisplayOrder() const
{
    QModelIndexList rows;
    if (!model())
        return rows;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model()->rowCount(parent); ++row) {
            const QModelIndex index = model()->index(row, 0, parent);
            rows.append(index);
            walk(index);
        }
    };
    walk(QModelIndex());
    return rows;
}

QModelIndex TBandedTreeGrid::searchFirstColumn(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QModelIndexList rows = rowsInDisplayOrder();
    const QModelIndex current = currentIndex().siblingAtColumn(0);
    // Without a current row indexOf gives -1, and the search starts at the top. The current row is
    // tested first, so a longer text can stay on the row already found. From row 3 of 5 the order
    // is 3, 4, 0, 1, 2.
    const qsizetype start = std::max<qsizetype>(0, rows.indexOf(current));
    for (qsizetype step = 0; step < rows.size(); ++step) {
        const QModelIndex row = rows.at((start + step) % rows.size());
        if (!row.data().toString().startsWith(text, Qt::CaseInsensitive))
            continue;
        // A match may lie under collapsed parents, which must be open before the view can scroll
        // to it.
        for (QModelIndex parent = row.parent(); parent.isValid(); parent = parent.parent())
            expand(parent);
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
        scrollTo(row);
        return row;
    }
    return {};
}

void TBandedTreeGrid::keyboardSearch(const QString &search)
{
    if (search.isEmpty())
        return;
    // The interval runs from the previous key, not the first: "a" and "b" typed quickly seek "ab",
    // while after a pause "b" starts a new text. The timer is invalid before the first key.
    if (!m_searchTimer.isValid() || m_searchTimer.elapsed() > QApplication::keyboardInputInterval())
        m_searchText.clear();
    m_searchTimer.start();
    m_searchText += search;
    searchFirstColumn(m_searchText);
}

bool TBandedTreeGrid::hasEditor(const QModelIndex &index) const
{
    const TBandedEditor editor = editorOf(index.column());
    return index.isValid() && editor != TBandedEditor::None && editor != TBandedEditor::Check &&
           (index.flags() & Qt::ItemIsEditable);
}

// Keeps at most one editor open: the former one is closed before the new index is examined, so
// moving to a cell without an editor leaves none.
void TBandedTreeGrid::showEditorAt(const QModelIndex &index, bool takeFocus)
{
    if (m_editorIndex.isValid() && isPersistentEditorOpen(m_editorIndex))
        closePersistentEditor(m_editorIndex);
    m_editorIndex = QPersistentModelIndex();
    if (!hasEditor(index))
        return;
    m_editorIndex = index;
    openPersistentEditor(index);
    if (QWidget *editor = takeFocus ? openEditor() : nullptr)
        editor->setFocus(Qt::MouseFocusReason);
}

QWidget *TBandedTreeGrid::openEditor() const
{
    if (!m_editorIndex.isValid() || !isPersistentEditorOpen(m_editorIndex))
        return nullptr;
    return indexWidget(m_editorIndex);
}

void TBandedTreeGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // Only an editor the user opened in this grid takes the focus; a focus moved here by
    // other code (the object tree selecting a field) leaves the focus where it is.
    const bool focused = hasFocus() || (qApp->focusWidget() && isAncestorOf(qApp->focusWidget()));
    // The focus was read before this call because closing the old editor can remove the very
    // widget that holds it.
    showEditorAt(current, focused);
}

void TBandedTreeGrid::keyPressEvent(QKeyEvent *event)
{
    // The key typed on a cell that shows an editor is the first key of that editor's text.
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    QWidget *editor = typed ? openEditor() : nullptr;
    if (editor) {
        // The button editor is a plain box, so the key must go to the line edit behind its focus
        // proxy.
        QWidget *target = editor->focusProxy() ? editor->focusProxy() : editor;
        target->setFocus(Qt::OtherFocusReason);
        // Sent at once, so the event can live on the stack. The return below keeps the same key
        // from also starting a search in QTreeView.
        QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->text(),
                            event->isAutoRepeat(), ushort(event->count()));
        QCoreApplication::sendEvent(target, &forwarded);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// The base class handles the release first, so the owner hears of the click after the view has
// finished with it.
void TBandedTreeGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // The indent and the expand button of the first column are no part of its cell.
    if (index.isValid() && visualRect(index).contains(position))
        emit cellMouseUp(index, columnName(index.column()));
}

// The rows are kept as persistent indexes of column 0, beside the token in the data. The caller
// takes over the returned object; startDrag hands it to the QDrag.
QMimeData *TBandedTreeGrid::createDragData(const QModelIndexList &rows)
{
    m_draggedRows.clear();
    for (const QModelIndex &row : rows)
        m_draggedRows.append(QPersistentModelIndex(row.siblingAtColumn(0)));
    auto *data = new QMimeData;
    data->setData(dragFormat, dragToken(this));
    return data;
}

// Rows removed from the model since the drag began have invalid indexes and are left out.
QModelIndexList TBandedTreeGrid::draggedRows() const
{
    QModelIndexList rows;
    for (const QPersistentModelIndex &row : m_draggedRows) {
        if (row.isValid())
            rows.append(row);
    }
    return rows;
}

// Does not call the base class, which would remove the selected rows after a move, although the
// owner does the moving.
void TBandedTreeGrid::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions)
    if (m_dragStartCheck && !m_dragStartCheck())
        return;
    QModelIndexList rows = selectionModel()->selectedRows(0);
    // With no row selected, the focused row is dragged.
    if (rows.isEmpty() && currentIndex().isValid())
        rows.append(currentIndex().siblingAtColumn(0));
    if (rows.isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(createDragData(rows));
    // Returns when the drag has ended, so a drop on this grid still finds the remembered rows,
    // which are cleared afterwards.
    drag->exec(Qt::MoveAction);
    m_draggedRows.clear();
}

// Data without the format reads as empty and cannot equal the token, which has at least one digit.
bool TBandedTreeGrid::isOwnDrag(const QMimeData *data) const
{
    return data && data->data(dragFormat) == dragToken(this);
}

std::optional<TBandedRowMove> TBandedTreeGrid::moveForDrop(const QModelIndexList &rows,
                                                           QPoint position) const
{
    if (rows.isEmpty() || !model())
        return std::nullopt;
    const QModelIndex parent = rows.first().parent();
    TBandedRowMove move;
    move.parent = parent;
    for (const QModelIndex &row : rows) {
        if (row.parent() != parent)
            return std::nullopt;
        move.fromRows.append(row.row());
    }
    // Selection order can differ from row order: rows selected as 4, 1 are reported as 1, 4.
    std::sort(move.fromRows.begin(), move.fromRows.end());
    const QModelIndex target = indexAt(position).siblingAtColumn(0);
    // A drop on the empty area means the end of the dragged rows' own parent, even when that is
    // not the top level.
    if (!target.isValid()) {
        move.toRow = model()->rowCount(parent);
        return move;
    }
    if (target.parent() != parent)
        return std::nullopt;
    const QRect rect = visualRect(target);
    // The row's middle decides. For a row at y = 40 with height 20 the centre is 49, so 48 means
    // before it and 49 after it. toRow counts with the dragged rows still in place: dropping row 1
    // on the lower half of row 3 gives 4.
    move.toRow = position.y() < rect.center().y() ? target.row() : target.row() + 1;
    return move;
}

// Checks only where the drag comes from; whether a position allows the drop is tested on each
// move.
void TBandedTreeGrid::dragEnterEvent(QDragEnterEvent *event)
{
    if (isOwnDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TBandedTreeGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (isOwnDrag(event->mimeData()) &&
        moveForDrop(draggedRows(), event->position().toPoint()).has_value()) {
        // The base class does the scrolling and the drop indicator but may refuse the event, so it
        // is accepted again afterwards.
        QTreeView::dragMoveEvent(event);
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void TBandedTreeGrid::dropEvent(QDropEvent *event)
{
    const auto move = isOwnDrag(event->mimeData())
                          ? moveForDrop(draggedRows(), event->position().toPoint())
                          : std::nullopt;
    if (!move) {
        event->ignore();
        return;
    }
    // The owner moves the rows (and its objects' order); the grid moves nothing itself.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The base dropEvent is not called, so the dragging state is ended and the drop indicator
    // repainted here. The signal goes last because the owner may change the model in response.
    setState(NoState);
    viewport()->update();
    emit rowsMoveRequested(move->parent, move->fromRows, move->toRow);
}
