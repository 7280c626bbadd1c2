/*
 * Presents a TTreeRows list as a tree for Qt's views. rebuild() walks the rows once and records,
 * by row number, the parent, the place among the siblings and the children; index(), parent() and
 * rowCount() answer from those tables. A model index carries the row number as its internal id, so
 * rowOf() leads from a cell back to the row that data() and setData() work on. The tables show the
 * rows as of the last rebuild(), so a change of structure needs another one before the indexes are
 * right again.
 */
#include "tables/TreeRowsModel.h"

#include <QApplication>
#include <QMimeData>
#include <QPalette>

void TTreeRowsModel::setRows(Tables::TTreeRows *rows)
{
    m_rows = rows;
    rebuild();
}

void TTreeRowsModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

// The walk covers every row, filtered or not, because hiding is the proxy's work. It runs inside a
// model reset, so indexes taken before it are invalid afterwards.
void TTreeRowsModel::rebuild()
{
    beginResetModel();
    const int count = m_rows ? m_rows->count() : 0;
    m_parentOf.assign(size_t(count), -1);
    m_position.assign(size_t(count), 0);
    // Slot 0 holds the top level and slot r + 1 the children of row r, so the parent -1 needs no
    // special case.
    m_childrenOf.assign(size_t(count) + 1, {});
    if (m_rows) {
        std::vector<int> depths;
        const std::vector<int> order = m_rows->treeOrderWithDepth(&depths, true);
        std::vector<int> stack;
        for (size_t i = 0; i < order.size(); ++i) {
            // Cutting the stack to the row's depth leaves just its ancestors, the parent last.
            // With order 2, 0, 1 and depths 0, 1, 1 the stack is [2, 0] when row 1 comes; it is
            // cut to [2], so row 1 gets parent 2 and position 1 and joins m_childrenOf[3]. The
            // depth may rise by at most one from one row to the next, or the resize would fill in
            // zeros as ancestors.
            stack.resize(size_t(depths[i]));
            const int parent = stack.empty() ? -1 : stack.back();
            const int row = order[i];
            m_parentOf[size_t(row)] = parent;
            auto &siblings = m_childrenOf[size_t(parent + 1)];
            m_position[size_t(row)] = int(siblings.size());
            siblings.push_back(row);
            stack.push_back(row);
        }
    }
    endResetModel();
}

// The index's row is the place among the siblings and its internal id the row number. index()
// builds them the same way, so both give equal indexes for the same cell.
QModelIndex TTreeRowsModel::indexOfRow(int row, int column) const
{
    if (!m_rows || row < 0 || row >= int(m_position.size()))
        return {};
    return createIndex(m_position[size_t(row)], column, quintptr(row));
}

int TTreeRowsModel::rowOf(const QModelIndex &index) const
{
    return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex TTreeRowsModel::index(int row, int column, const QModelIndex &parent) const
{
    const int parentRow = rowOf(parent);
    if (parentRow + 1 >= int(m_childrenOf.size()) || column < 0 || column >= m_columns.size())
        return {};
    const auto &children = m_childrenOf[size_t(parentRow + 1)];
    if (row < 0 || row >= int(children.size()))
        return {};
    return createIndex(row, column, quintptr(children[size_t(row)]));
}

QModelIndex TTreeRowsModel::parent(const QModelIndex &child) const
{
    const int row = rowOf(child);
    if (row < 0 || row >= int(m_parentOf.size()))
        return {};
    // Row -1 yields an invalid index, which tells Qt that the child is at the top level. Otherwise
    // the parent index is in column 0, the column that rowCount() gives children to.
    return indexOfRow(m_parentOf[size_t(row)]);
}

int TTreeRowsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const int row = rowOf(parent);
    if (row + 1 >= int(m_childrenOf.size()))
        return 0;
    return int(m_childrenOf[size_t(row + 1)].size());
}

int TTreeRowsModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

// A null value leaves the text editable; only a value that is present and false locks it.
bool TTreeRowsModel::textReadOnly(int row) const
{
    const QString editable = m_rows->fields().textEditable;
    if (editable.isEmpty())
        return false;
    const QVariant value = m_rows->value(row, editable);
    return !value.isNull() && !value.toBool();
}

QVariant TTreeRowsModel::data(const QModelIndex &index, int role) const
{
    if (!m_rows || !index.isValid())
        return {};
    const int row = rowOf(index);
    const Column &column = m_columns[index.column()];
    const auto &f = m_rows->fields();
    const QVariant value = m_rows->value(row, column.field);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return column.check ? QVariant() : value;
    case Qt::CheckStateRole:
        if (column.check)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        // Column 0 takes its box from the check field, not from the field it displays, so one cell
        // can carry both a text and a tick.
        if (index.column() == 0 && m_showCheckBox && !f.check.isEmpty())
            return m_rows->value(row, f.check).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        return index.column() == 0 && m_image ? QVariant(m_image(row)) : QVariant();
    case Qt::ForegroundRole:
        if (column.field == f.text && textReadOnly(row))
            return QApplication::palette().color(QPalette::Dark);
        return {};
    default:
        return {};
    }
}

bool TTreeRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_rows || !index.isValid())
        return false;
    const int row = rowOf(index);
    const Column &column = m_columns[index.column()];
    QString field = column.field;
    QVariant stored = value;
    if (role == Qt::CheckStateRole) {
        const bool checked = value.toInt() == Qt::Checked;
        if (!column.check)
            field = m_rows->fields().check;
        stored = m_rows->checkedValue(field, checked);
    } else if (role != Qt::EditRole || column.check) {
        return false;
    }
    if (field.isEmpty())
        return false;
    m_rows->setValue(row, field, stored);
    // The whole row is announced because one field can change the look of another cell, such as
    // the colour of the text cell.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    emit valueEdited(row, field, stored);
    return true;
}

Qt::ItemFlags TTreeRowsModel::flags(const QModelIndex &index) const
{
    // The empty area of the view must accept drops, or no item could be dropped on it to reach the
    // top level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const Column &column = m_columns[index.column()];
    if (column.check || (index.column() == 0 && m_showCheckBox))
        flags |= Qt::ItemIsUserCheckable;
    if (!column.check && !(column.field == m_rows->fields().text && textReadOnly(rowOf(index))))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TTreeRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].caption;
    return {};
}

namespace {

const QString kRowMime = QStringLiteral("application/x-varnisto-tree-row");

} // namespace

QStringList TTreeRowsModel::mimeTypes() const
{
    return {kRowMime};
}

QMimeData *TTreeRowsModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Row 12 travels as the text "12", which dropMimeData() parses back. Only the first index
    // counts.
    data->setData(kRowMime, QByteArray::number(rowOf(indexes.first())));
    return data;
}

bool TTreeRowsModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                  const QModelIndex &parent)
{
    if (!m_rows || action != Qt::MoveAction || !data || !data->hasFormat(kRowMime))
        return false;
    bool ok = false;
    const int moved = data->data(kRowMime).toInt(&ok);
    if (!ok || !m_rows->moveTo(moved, rowOf(parent), row))
        return false;
    // The tables still show the old tree at this point; the receiver has to call rebuild().
    emit rowDropped(moved);
    return true;
}

bool TTreeRowsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // The cast needs the source to be a TTreeRowsModel. sourceRow is a place among siblings, so it
    // is turned into a row number before accepts() is asked.
    auto *model = static_cast<TTreeRowsModel *>(sourceModel());
    const QModelIndex index = model->index(sourceRow, 0, sourceParent);
    return model->rows() && model->rows()->accepts(model->rowOf(index));
}
