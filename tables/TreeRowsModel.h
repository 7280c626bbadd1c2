#pragma once

#include "tables/TreeRows.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QSortFilterProxyModel>

#include <functional>

// The tree editor's rows as an item model: the tree that the parent keys make, siblings in
// sequence order, one column per shown field. The filter lives in TTreeRowsFilter in front.
class TTreeRowsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString caption;
        bool check = false;
    };

    explicit TTreeRowsModel(QObject *parent = nullptr) : QAbstractItemModel(parent) {}

    void setRows(Tables::TTreeRows *rows);
    Tables::TTreeRows *rows() const { return m_rows; }
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }
    // Column 0 shows the state image of the check field.
    void setShowCheckBox(bool on) { m_showCheckBox = on; }
    void setImage(std::function<QIcon(int row)> image) { m_image = std::move(image); }
    // Rebuilds the tree after the rows changed.
    void rebuild();

    QModelIndex indexOfRow(int row, int column = 0) const;
    int rowOf(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Dragging an item moves it in the rows (TTreeRows::moveTo); rows are never removed by it.
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    // A value the user set in the tree.
    void valueEdited(int row, const QString &field, const QVariant &value);
    // A drop moved the row; the tree is rebuilt once the drop has finished.
    void rowDropped(int row);

private:
    bool textReadOnly(int row) const;

    Tables::TTreeRows *m_rows = nullptr;
    QList<Column> m_columns;
    bool m_showCheckBox = false;
    std::function<QIcon(int)> m_image;
    std::vector<int> m_parentOf;                // by row: the parent row, -1 at the top
    std::vector<int> m_position;                // by row: its place among its siblings
    std::vector<std::vector<int>> m_childrenOf; // by row + 1
};

// Lets through the rows the rows' own filter accepts; a hidden row hides its subtree.
class TTreeRowsFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
