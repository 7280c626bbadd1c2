#pragma once

#include "platform/BandedGridDelegate.h"

#include <QSet>
#include <QStringList>

#include <functional>

// The editors of the fields grid's columns whose choices change with the focused field (the
// search operators) or with a preference (Auto-Update Value, which also takes free text), and
// the end of a typed edit (the grid's own delegate posts every key stroke).
class TFieldGridDelegate : public TBandedGridDelegate
{
    Q_OBJECT

public:
    // The choices of a drop-down cell, asked when its editor opens.
    using ItemsProvider = std::function<QStringList(const QModelIndex &)>;

    TFieldGridDelegate(TBandedTreeGrid *grid, ItemsProvider items, QSet<int> freeTextColumns);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

signals:
    // A text editor lost the focus or took Return after its text changed.
    void editFinished(const QModelIndex &index, const QString &text);

private:
    QWidget *createChoiceEditor(QWidget *parent, const QModelIndex &index) const;

    ItemsProvider m_items;
    QSet<int> m_freeTextColumns;
};
