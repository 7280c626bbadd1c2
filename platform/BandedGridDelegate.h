#pragma once

#include "platform/MeasuredItemDelegate.h"

class TBandedTreeGrid;

// Paints the cells of a banded grid (check boxes from their texts, grid lines) and makes the
// editor of a column's kind. Edits are committed on every change, so the model holds what the
// user typed at once.
class TBandedGridDelegate : public TMeasuredItemDelegate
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

    TBandedTreeGrid *m_grid;
};
