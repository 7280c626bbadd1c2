#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>

class TBandedTreeGrid;

// Paints the cells of a banded grid (check boxes from their texts, grid lines) and makes the
// editor of a column's kind. Edits are committed on every change, so the model holds what the
// user typed at once.
class TBandedGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TBandedGridDelegate(TBandedTreeGrid *grid);

    // The check state a cell text stands for: "True" checked, "False" unchecked, anything
    // else (the empty text) the grey third state.
    static Qt::CheckState checkStateOf(const QString &text);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void buttonClicked(const QModelIndex &index);
    void edited(const QModelIndex &index, const QString &text);

private:
    void paintCheck(QPainter *painter, const QStyleOptionViewItem &option,
                    const QModelIndex &index) const;
    QWidget *createButtonEditor(QWidget *parent, const QModelIndex &index) const;
    static QString editorText(QWidget *editor);
    QSize textCellSize(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // What the style works a text cell's size out from. A best fit measures every cell of a
    // column, and the cells of a grid repeat a few texts ("True", a type's name): each is
    // measured once.
    struct TCellKey
    {
        QString text;
        QFont font;
        qint64 icon = 0;
        QSize decorationSize;
        QSize wrapBounds; // only for wrapped text, whose size depends on the cell's
        int features = 0;
        int displayAlignment = 0;
        int decorationPosition = 0;
        int decorationAlignment = 0;
        int direction = 0;
        int dpi = 0; // the style measures some margins for the widget's screen
        const void *widget = nullptr;
        bool operator==(const TCellKey &) const = default;
    };
    friend size_t qHash(const TCellKey &key, size_t seed)
    {
        return qHashMulti(seed, key.text, key.font, key.icon, key.features, key.widget);
    }

    TBandedTreeGrid *m_grid;
    mutable QHash<TCellKey, QSize> m_cellSizes;
    mutable const void *m_cellSizesStyle = nullptr;
};
