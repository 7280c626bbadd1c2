/*
 * Answers size hints from a cache in front of the style's measuring. The key gathers the inputs
 * taken from the filled-in option, so equal cells are measured once.
 */
#include "platform/MeasuredItemDelegate.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

QSize TMeasuredItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    // A size given by the model wins and is neither measured nor kept.
    const QVariant given = index.data(Qt::SizeHintRole);
    if (given.isValid())
        return qvariant_cast<QSize>(given);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // A style sheet can size a cell from its state too: nothing is kept under one.
    if (style->inherits("QStyleSheetStyle"))
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
    // Sizes measured by one style do not hold for another, so a change of style empties the cache.
    if (m_cellSizesStyle != style) {
        m_cellSizes.clear();
        m_cellSizesStyle = style;
    }
    TCellKey key;
    key.text = cell.text;
    key.font = cell.font;
    key.icon = cell.icon.isNull() ? 0 : cell.icon.cacheKey();
    key.decorationSize = cell.decorationSize;
    // Without wrapping the bounds stay out of the key, so cells of differing widths share one
    // entry.
    if (cell.features & QStyleOptionViewItem::WrapText)
        key.wrapBounds = cell.rect.size();
    key.features = int(cell.features);
    key.displayAlignment = int(cell.displayAlignment);
    key.decorationPosition = int(cell.decorationPosition);
    key.decorationAlignment = int(cell.decorationAlignment);
    key.direction = int(cell.direction);
    key.dpi = widget ? widget->logicalDpiX() : 0;
    key.widget = widget;
    const auto kept = m_cellSizes.constFind(key);
    if (kept != m_cellSizes.constEnd())
        return *kept;
    const QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
    // Bounds the memory: at 4096 entries the whole cache is dropped and fills again from the cells
    // asked for next.
    if (m_cellSizes.size() >= 4096)
        m_cellSizes.clear();
    m_cellSizes.insert(key, size);
    return size;
}
