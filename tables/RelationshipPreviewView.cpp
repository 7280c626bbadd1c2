/*
 * Shows a flat list whose rows have normal cells on top and lines of preview text beneath. The
 * delegate's sizeHint reserves room for the text, its paint and editorEvent keep the cells in the
 * top strip, and the view's drawRow writes the text below them. The strip height comes from
 * lineHeight and the text from previewLines, so a change to either affects both measuring and
 * drawing.
 */
#include "tables/RelationshipPreviewView.h"

#include "tables/RelationshipRows.h"

#include <QHeaderView>
#include <QPainter>

namespace {

int lineHeight(const QStyleOptionViewItem &option)
{
    return option.fontMetrics.height() + 6;
}

} // namespace

TRelationshipPreviewView::TRelationshipPreviewView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSortingEnabled(false);
    // Rows differ in height with the number of their preview lines; uniform heights would apply
    // one row's height to the whole list.
    setUniformRowHeights(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    setItemDelegate(new TRelationshipPreviewDelegate(this));
}

// Reads the text from column 0 whatever column is asked for. The empty check matters because
// splitting an empty string gives one empty line, which would reserve space for nothing.
QStringList TRelationshipPreviewView::previewLines(const QModelIndex &index)
{
    const QString text = index.siblingAtColumn(0).data(TRelationshipModel::PreviewRole).toString();
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n')).mid(0, MaxPreviewLines);
}

void TRelationshipPreviewView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    // The base class paints first, so the preview text lands on top of the row's background and is
    // not covered by it.
    QTreeView::drawRow(painter, option, index);
    const QStringList lines = previewLines(index);
    if (lines.isEmpty())
        return;
    const int cellHeight = lineHeight(option);
    QRect area = option.rect.adjusted(18, cellHeight, -4, 0);
    painter->save();
    painter->setPen(palette().color(QPalette::Disabled, QPalette::Text).darker(130));
    const int textLine = option.fontMetrics.height();
    for (const QString &line : lines) {
        painter->drawText(QRect(area.left(), area.top(), area.width(), textLine),
                          Qt::AlignLeft | Qt::AlignVCenter, line);
        area.setTop(area.top() + textLine);
    }
    painter->restore();
}

QRect TRelationshipPreviewDelegate::cellRect(const QStyleOptionViewItem &option)
{
    QRect rect = option.rect;
    rect.setHeight(lineHeight(option));
    return rect;
}

QSize TRelationshipPreviewDelegate::sizeHint(const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int lines = int(TRelationshipPreviewView::previewLines(index).size());
    // With a font height of 16, three preview lines give 22 + 48 + 4 = 74 pixels, and a row
    // without a preview stays at 22.
    size.setHeight(lineHeight(option) + lines * option.fontMetrics.height() + (lines ? 4 : 0));
    return size;
}

void TRelationshipPreviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    cell.rect = cellRect(option);
    QStyledItemDelegate::paint(painter, cell, index);
}

// Uses the same cut rectangle as paint, because the check box is located from the cell's
// rectangle. With the full row height, clicks would be tested against a place lower than the box
// drawn.
bool TRelationshipPreviewDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                               const QStyleOptionViewItem &option,
                                               const QModelIndex &index)
{
    QStyleOptionViewItem cell = option;
    cell.rect = cellRect(option);
    return QStyledItemDelegate::editorEvent(event, model, cell, index);
}
