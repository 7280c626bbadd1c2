#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

// A cell edited in a fixed drop-down: the editor shows the cell's text chosen, and the chosen
// text goes back into the cell. A subclass makes the drop-down and fills its list.
class TListComboDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        combo->setCurrentIndex(combo->findText(index.data().toString(), Qt::MatchExactly));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};
