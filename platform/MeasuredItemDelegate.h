#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>

// QStyledItemDelegate whose size hint keeps the style's answer for the same inputs: a view lays
// its rows out and a best fit measures its columns from the sizes of cells that mostly repeat a
// few texts ("True", a type's name, a property's caption), on every refill. Painting and editing
// are QStyledItemDelegate's own.
class TMeasuredItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // What the style works a cell's size out from.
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

    mutable QHash<TCellKey, QSize> m_cellSizes;
    mutable const void *m_cellSizesStyle = nullptr;
};
