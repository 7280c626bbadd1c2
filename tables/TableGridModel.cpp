/*
 * Serves a two-level tree of text cells to Qt's views and keeps the views in step while the owner
 * changes it. An index carries its level and category in the internal id, so lookups need no node
 * pointers and don't depend on where the row lists lie in memory. Cell writes go through setText,
 * which drops writes that change nothing, and then cellChanged, which signals at once or, between
 * beginUpdate and endUpdate, leaves one broad signal to endUpdate. Resetting, inserting and moving
 * rows signal immediately, whatever the update depth.
 */
#include "tables/TableGridModel.h"

#include <algorithm>

namespace {

// Object rows carry their category + 1; category rows carry 0.
constexpr quintptr kCategoryRowId = 0;

} // namespace

TTableGridModel::TTableGridModel(int columnCount, QObject *parent)
    : QAbstractItemModel(parent), m_columnCount(columnCount), m_captions(columnCount)
{}

void TTableGridModel::setDecoration(std::function<QVariant(int)> decoration)
{
    m_decoration = std::move(decoration);
}

// Replaces all rows inside a model reset, so indexes taken before the call, persistent ones
// included, must not be used after it.
void TTableGridModel::setRows(QList<TCategory> categories)
{
    beginResetModel();
    m_categories = std::move(categories);
    // Short rows are padded with empty texts and long ones cut. Other methods rely on this when
    // they call cells.at(column) after checking the column against m_columnCount alone.
    const auto fit = [this](TRow &row) { row.cells.resize(m_columnCount); };
    for (TCategory &category : m_categories) {
        fit(category.row);
        for (TRow &row : category.objects)
            fit(row);
    }
    endResetModel();
}

int TTableGridModel::objectCount(int category) const
{
    return category >= 0 && category < categoryCount()
               ? int(m_categories.at(category).objects.size())
               : 0;
}

QModelIndex TTableGridModel::categoryIndex(int category, int column) const
{
    return index(category, column);
}

QModelIndex TTableGridModel::objectIndex(int category, int row, int column) const
{
    return index(row, column, categoryIndex(category));
}

bool TTableGridModel::isCategoryRow(const QModelIndex &index)
{
    return index.isValid() && index.internalId() == kCategoryRowId;
}

int TTableGridModel::categoryOf(const QModelIndex &index)
{
    if (!index.isValid())
        return -1;
    // An object row in category 2 carries the id 3, and 3 - 1 gives the 2 back.
    return isCategoryRow(index) ? index.row() : int(index.internalId() - 1);
}

TTableGridModel::TRow *TTableGridModel::rowAt(const QModelIndex &index)
{
    return const_cast<TRow *>(std::as_const(*this).rowAt(index));
}

// Null for an index of another model, whose internal id would mean something else here, and for a
// position past the current rows. The pointer leads into the row lists, so it must not be kept
// across a change of rows.
const TTableGridModel::TRow *TTableGridModel::rowAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const int category = categoryOf(index);
    if (category < 0 || category >= categoryCount())
        return nullptr;
    const TCategory &group = m_categories.at(category);
    if (isCategoryRow(index))
        return &group.row;
    return index.row() < group.objects.size() ? &group.objects.at(index.row()) : nullptr;
}

QString TTableGridModel::text(const QModelIndex &row, int column) const
{
    const TRow *found = rowAt(row);
    return found ? found->cells.value(column) : QString();
}

// The column argument picks the cell; the column of the index itself plays no part. The edit check
// is not asked here, so the owner can write cells that the grid's editors cannot.
void TTableGridModel::setText(const QModelIndex &row, int column, const QString &text)
{
    TRow *found = rowAt(row);
    if (!found || column < 0 || column >= m_columnCount || found->cells.at(column) == text)
        return;
    found->cells[column] = text;
    cellChanged(row, column);
}

void TTableGridModel::setRowImage(const QModelIndex &row, int image)
{
    TRow *found = rowAt(row);
    if (!found || found->image == image)
        return;
    found->image = image;
    // The image is announced on column 0 because data returns a decoration for that column alone.
    cellChanged(row, 0);
}

void TTableGridModel::cellChanged(const QModelIndex &row, int column)
{
    if (m_updateDepth > 0) {
        m_changedInUpdate = true;
        return;
    }
    const QModelIndex cell = row.siblingAtColumn(column);
    emit dataChanged(cell, cell);
}

void TTableGridModel::appendObject(int category, TRow row)
{
    if (category < 0 || category >= categoryCount())
        return;
    // Gives the new row the same cell count that setRows ensures, before a view can ask for its
    // cells.
    row.cells.resize(m_columnCount);
    const int at = objectCount(category);
    beginInsertRows(categoryIndex(category), at, at);
    m_categories[category].objects.append(std::move(row));
    endInsertRows();
}

// toRow counts in the old numbering, before anything is taken out. Duplicates in fromRows are
// dropped, a single row out of range cancels the whole move, and toRow is clamped to 0..size. The
// move is announced as a layout change, so selections and other persistent indexes follow their
// rows.
void TTableGridModel::moveObjects(int category, QList<int> fromRows, int toRow)
{
    if (category < 0 || category >= categoryCount())
        return;
    QList<TRow> &objects = m_categories[category].objects;
    std::sort(fromRows.begin(), fromRows.end());
    fromRows.erase(std::unique(fromRows.begin(), fromRows.end()), fromRows.end());
    if (fromRows.isEmpty() || fromRows.first() < 0 || fromRows.last() >= objects.size())
        return;
    toRow = std::clamp(toRow, 0, int(objects.size()));
    // The old rows in their new order: the others, with the moved ones put before toRow.
    QList<int> order;
    // Becomes the number of staying rows that precede toRow. With five rows, fromRows {1, 3} and
    // toRow 4, the staying rows are 0, 2, 4 and insertAt is 2, which gives the order 0, 2, 1, 3,
    // 4.
    int insertAt = 0;
    for (int row = 0; row < objects.size(); ++row) {
        if (row == toRow)
            insertAt = int(order.size());
        if (!fromRows.contains(row))
            order.append(row);
    }
    // The loop never reaches toRow when it equals the row count, so the end position is set here.
    if (toRow == objects.size())
        insertAt = int(order.size());
    for (int i = 0; i < fromRows.size(); ++i)
        order.insert(insertAt + i, fromRows.at(i));
    bool unchanged = true;
    for (int row = 0; row < order.size() && unchanged; ++row)
        unchanged = order.at(row) == row;
    if (unchanged)
        return;

    // Must be emitted before the rows change, because views save their state as persistent indexes
    // in response, and those have to be in the list read below.
    emit layoutAboutToBeChanged({categoryIndex(category)});
    QList<int> newRowOf(order.size());
    QList<TRow> reordered;
    for (int row = 0; row < order.size(); ++row) {
        // The inverse of order: in the example above old row 2 lands at 1 and old row 1 at 2.
        newRowOf[order.at(row)] = row;
        reordered.append(objects.at(order.at(row)));
    }
    objects = reordered;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex &old : before) {
        if (!isCategoryRow(old) && categoryOf(old) == category)
            after.append(objectIndex(category, newRowOf.at(old.row()), old.column()));
        else
            after.append(old);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({categoryIndex(category)});
}

QModelIndex TTableGridModel::findObjectRow(int category, const QString &name) const
{
    if (category < 0 || category >= categoryCount())
        return {};
    const QList<TRow> &objects = m_categories.at(category).objects;
    // Remembers the first match that differs in case, while the loop goes on looking for an exact
    // one.
    int caseless = -1;
    for (int row = 0; row < objects.size(); ++row) {
        const QString &text = objects.at(row).cells.at(0);
        if (text == name)
            return objectIndex(category, row);
        if (caseless < 0 && text.compare(name, Qt::CaseInsensitive) == 0)
            caseless = row;
    }
    return caseless < 0 ? QModelIndex() : objectIndex(category, caseless);
}

QModelIndex TTableGridModel::findObjectRow(const QString &name) const
{
    QModelIndex caseless;
    for (int category = 0; category < categoryCount(); ++category) {
        const QModelIndex found = findObjectRow(category, name);
        // An exact match in a later category wins over a caseless one in an earlier category: with
        // "orders" in category 0 and "Orders" in category 1, searching "Orders" returns the
        // latter.
        if (found.isValid() && text(found, 0) == name)
            return found;
        if (found.isValid() && !caseless.isValid())
            caseless = found;
    }
    return caseless;
}

void TTableGridModel::updateCategoryColumn(int column)
{
    if (column < 0 || column >= m_columnCount)
        return;
    for (int category = 0; category < categoryCount(); ++category) {
        const QList<TRow> &objects = m_categories.at(category).objects;
        const qsizetype on =
            std::count_if(objects.begin(), objects.end(), [column](const TRow &row) {
                return row.cells.at(column) == QLatin1String("True");
            });
        QString text;
        // Tested before the comparison with the size, so a category without objects shows "False"
        // rather than "True". With three objects, one "True" gives an empty text and three give
        // "True".
        if (on == 0)
            text = QStringLiteral("False");
        else if (on == objects.size())
            text = QStringLiteral("True");
        setText(categoryIndex(category), column, text);
    }
}

void TTableGridModel::beginUpdate()
{
    ++m_updateDepth;
}

void TTableGridModel::endUpdate()
{
    // Nested updates signal when the outermost one ends, and an endUpdate without a beginUpdate
    // does nothing.
    if (m_updateDepth == 0 || --m_updateDepth > 0 || !m_changedInUpdate)
        return;
    m_changedInUpdate = false;
    // Which cells changed was not recorded, so every row is announced over its full width. One
    // signal covers siblings under one parent only, hence separate ones for each category row and
    // its objects.
    for (int category = 0; category < categoryCount(); ++category) {
        emit dataChanged(categoryIndex(category), categoryIndex(category, m_columnCount - 1));
        if (objectCount(category) > 0)
            emit dataChanged(objectIndex(category, 0),
                             objectIndex(category, objectCount(category) - 1, m_columnCount - 1));
    }
}

QModelIndex TTableGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= m_columnCount || row < 0)
        return {};
    if (!parent.isValid())
        return row < categoryCount() ? createIndex(row, column, kCategoryRowId) : QModelIndex();
    // Object rows have no children, so the tree ends at the second level.
    if (!isCategoryRow(parent) || row >= objectCount(parent.row()))
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex TTableGridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || isCategoryRow(child))
        return {};
    return categoryIndex(int(child.internalId() - 1));
}

int TTableGridModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return categoryCount();
    // By Qt's convention children hang under the first column only.
    if (parent.column() != 0 || !isCategoryRow(parent))
        return 0;
    return objectCount(parent.row());
}

int TTableGridModel::columnCount(const QModelIndex &) const
{
    return m_columnCount;
}

QVariant TTableGridModel::data(const QModelIndex &index, int role) const
{
    const TRow *row = rowAt(index);
    if (!row)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return row->cells.value(index.column());
    // A negative image, the default of a row, means no decoration.
    if (role == Qt::DecorationRole && index.column() == 0 && m_decoration && row->image >= 0)
        return m_decoration(row->image);
    return {};
}

Qt::ItemFlags TTableGridModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the root, the one place that carries the drop flag. Object rows
    // can be dragged, category rows cannot.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!isCategoryRow(index))
        flags |= Qt::ItemIsDragEnabled;
    if (m_editable && m_editable(index))
        flags |= Qt::ItemIsEditable;
    return flags;
}

void TTableGridModel::setEditableCheck(std::function<bool(const QModelIndex &)> check)
{
    m_editable = std::move(check);
}

bool TTableGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Reuses flags, so without an edit check every write from an editor is refused. An accepted
    // write returns true even when the text was already the same.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    setText(index, index.column(), value.toString());
    return true;
}

QVariant TTableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnCount)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_captions.at(section);
    return {};
}

bool TTableGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                    int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnCount ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_captions[section] = value.toString();
    // Captions are announced at once; beginUpdate does not hold them back.
    emit headerDataChanged(orientation, section, section);
    return true;
}
