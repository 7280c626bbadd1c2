#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>

// The grid of the master/detail panel: a flat list whose rows carry, below their cells, a
// preview area of at most 10 lines spanning the whole row (the model's PreviewRole).
class TRelationshipPreviewView : public QTreeView
{
    Q_OBJECT

public:
    static constexpr int MaxPreviewLines = 10;

    explicit TRelationshipPreviewView(QWidget *parent = nullptr);

    // The preview lines shown for a row: at most MaxPreviewLines.
    static QStringList previewLines(const QModelIndex &index);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
};

// Paints and edits a cell in the first line of its row, leaving the rest to the preview.
class TRelationshipPreviewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect cellRect(const QStyleOptionViewItem &option);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
