/*
 * Creates the cell editors of the grid: combo boxes filled at opening time for choice columns, the
 * base delegate's editors for the rest. Combo boxes commit on each pick, and on each typed change
 * where free text is allowed, while line edits also announce the end of editing through
 * editFinished. The delegate's parent must be the grid, since the column's editor kind and name
 * are read from it through an unchecked cast.
 */
#include "fields/FieldGridDelegate.h"

#include "platform/BandedTreeGrid.h"

#include <QComboBox>
#include <QLineEdit>

TFieldGridDelegate::TFieldGridDelegate(TBandedTreeGrid *grid, ItemsProvider items,
                                       QSet<int> freeTextColumns)
    : TBandedGridDelegate(grid)
    , m_items(std::move(items))
    , m_freeTextColumns(std::move(freeTextColumns))
{}

QWidget *TFieldGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    auto *grid = static_cast<TBandedTreeGrid *>(this->parent());
    if (grid->editorOf(index.column()) == TBandedEditor::Combo)
        return createChoiceEditor(parent, index);
    QWidget *editor = TBandedGridDelegate::createEditor(parent, option, index);
    auto *edit = qobject_cast<QLineEdit *>(editor);
    // The base editor may be a compound widget such as a spin box, whose line edit is a child.
    if (!edit && editor)
        edit = editor->findChild<QLineEdit *>();
    if (edit) {
        auto *self = const_cast<TFieldGridDelegate *>(this);
        // The persistent index keeps pointing at the same cell if rows are inserted or moved while
        // the editor is open.
        connect(edit, &QLineEdit::editingFinished, self,
                [self, edit, cell = QPersistentModelIndex(index)] {
                    emit self->editFinished(cell, edit->text());
                });
    }
    return editor;
}

QWidget *TFieldGridDelegate::createChoiceEditor(QWidget *parent, const QModelIndex &index) const
{
    auto *grid = static_cast<TBandedTreeGrid *>(this->parent());
    auto *combo = new QComboBox(parent);
    combo->setObjectName(grid->columnName(index.column()) + QStringLiteral("Editor"));
    combo->setMaxVisibleItems(12);
    // Without a provider the list is simply empty.
    combo->addItems(m_items ? m_items(index) : QStringList());
    auto *self = const_cast<TFieldGridDelegate *>(this);
    connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
    if (m_freeTextColumns.contains(index.column())) {
        // This must come before the connection below, because a combo box has no line edit until
        // it is editable. NoInsert keeps typed text from being added to the choices.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        connect(combo->lineEdit(), &QLineEdit::textEdited, self,
                [self, combo] { emit self->commitData(combo); });
    }
    return combo;
}

void TFieldGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo || !combo->isEditable()) {
        TBandedGridDelegate::setEditorData(editor, index);
        return;
    }
    const QString text = index.data(Qt::EditRole).toString();
    // Typing commits at once, and the model change can come back here while the editor is open.
    // Setting an identical text again would move the cursor to the end in the middle of typing.
    if (combo->currentText() != text) {
        QSignalBlocker block(combo);
        combo->setEditText(text);
    }
}
