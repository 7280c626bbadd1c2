#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

#include <functional>

// The rows of the tables grid: one row per category at the top level and one per object under
// its category, every cell a text. Category rows and object rows are told apart by their
// level, never by their text. A cell takes input in the grid only where the owner's check
// says so; otherwise the owner writes the cells.
class TTableGridModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    struct TRow
    {
        QStringList cells; // one text per column; cells[0] is the row's name
        int image = -1;
    };
    struct TCategory
    {
        TRow row;
        QList<TRow> objects;
    };

    explicit TTableGridModel(int columnCount, QObject *parent = nullptr);

    // The row images as the view shows them (Qt::DecorationRole of the first column).
    void setDecoration(std::function<QVariant(int image)> decoration);
    // Which cells the grid's editors may write (none without a check).
    void setEditableCheck(std::function<bool(const QModelIndex &cell)> check);

    void setRows(QList<TCategory> categories);
    void clear() { setRows({}); }
    const QList<TCategory> &rows() const { return m_categories; }

    int categoryCount() const { return int(m_categories.size()); }
    int objectCount(int category) const;
    QModelIndex categoryIndex(int category, int column = 0) const;
    QModelIndex objectIndex(int category, int row, int column = 0) const;
    static bool isCategoryRow(const QModelIndex &index);
    // The category a row is in (a category row's own); -1 for an invalid index.
    static int categoryOf(const QModelIndex &index);

    QString text(const QModelIndex &row, int column) const;
    void setText(const QModelIndex &row, int column, const QString &text);
    void setRowImage(const QModelIndex &row, int image);
    void appendObject(int category, TRow row);
    // Moves the rows fromRows of a category so that they stand before toRow (the category's
    // row count: at the end), keeping their order.
    void moveObjects(int category, QList<int> fromRows, int toRow);

    // The object row named name: exactly first, then ignoring letter case; invalid if none.
    QModelIndex findObjectRow(const QString &name) const;
    // The object row of a category named name, the same way.
    QModelIndex findObjectRow(int category, const QString &name) const;

    // The category rule for one column: "True" when every object of at least one holds
    // "True", "False" when none does, "" when some do.
    void updateCategoryColumn(int column);

    // Between beginUpdate and endUpdate cell changes are announced once, at the end.
    void beginUpdate();
    void endUpdate();

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

private:
    TRow *rowAt(const QModelIndex &index);
    const TRow *rowAt(const QModelIndex &index) const;
    void cellChanged(const QModelIndex &row, int column);

    int m_columnCount;
    QList<TCategory> m_categories;
    QStringList m_captions;
    std::function<QVariant(int)> m_decoration;
    std::function<bool(const QModelIndex &)> m_editable;
    int m_updateDepth = 0;
    bool m_changedInUpdate = false;
};
