/*
 * Draws and edits cells by asking the grid which editor kind a column has. Check columns bypass
 * text painting and get a centred box, while other cells use the styled painting; both then get
 * grid lines. Editing is a loop: a widget signal emits commitData, the view answers with
 * setModelData, and edited follows if the model took the text. The model change leads the view
 * back to setEditorData, which stops when the text already matches. All values travel as text, and
 * columns are read from the grid at each call.
 */
#include "platform/BandedGridDelegate.h"

#include "platform/BandedTreeGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QToolButton>

namespace {

const QColor gridLineColour(0xC0, 0xC0, 0xC0);

// A Text editor is the line edit itself, while the button editor holds one as a child. A spin box
// also contains a line edit, so callers test for combo and spin boxes first.
QLineEdit *lineEditOf(QWidget *editor)
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit;
    return editor->findChild<QLineEdit *>();
}

} // namespace

TBandedGridDelegate::TBandedGridDelegate(TBandedTreeGrid *grid)
    : TMeasuredItemDelegate(grid), m_grid(grid)
{}

// The comparison is exact and case-sensitive, so "true" gives the third state just as the empty
// text does.
Qt::CheckState TBandedGridDelegate::checkStateOf(const QString &text)
{
    if (text == QLatin1String("True"))
        return Qt::Checked;
    if (text == QLatin1String("False"))
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

void TBandedGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (m_grid->editorOf(index.column()) == TBandedEditor::Check)
        paintCheck(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
    // Only the right and bottom edges are drawn, so neighbouring cells do not double a line. They
    // come after the cell, whose background would cover them, and the pen is restored because the
    // painter goes on to other cells.
    painter->save();
    painter->setPen(gridLineColour);
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void TBandedGridDelegate::paintCheck(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The text is the state of the box, not something to show beside it.
    cell.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);

    QStyleOptionViewItem box = cell;
    // Without this flag the style lays out no check box and the indicator rectangle is empty.
    box.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect indicator =
        style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
    // Only the size of the style's rectangle is used, since its position leaves room for text. A
    // 16 pixel box in a 100 pixel cell starting at x = 0 covers x = 42 to 57.
    box.rect = QRect(QPoint(), indicator.size());
    box.rect.moveCenter(option.rect.center());
    // The option may arrive with a check state, so all three flags are cleared and exactly one is
    // set below.
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    const QString text = index.data().toString();
    const int column = index.column();
    if (text.isEmpty() && column >= 0 && column < m_grid->columns().size() &&
        m_grid->columns().at(column).emptyInactive) {
        // Faded as well as disabled: not every style draws a disabled box apart.
        box.state &= ~QStyle::State_Enabled;
        // The early return matters: the switch below would turn the empty text into the grey third
        // state. The painter is restored first so that the grid lines keep their full opacity.
        box.state |= QStyle::State_Off;
        box.palette.setCurrentColorGroup(QPalette::Disabled);
        painter->save();
        painter->setOpacity(0.35);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
        painter->restore();
        return;
    }
    switch (checkStateOf(text)) {
    case Qt::Checked:
        box.state |= QStyle::State_On;
        break;
    case Qt::Unchecked:
        box.state |= QStyle::State_Off;
        break;
    case Qt::PartiallyChecked:
        box.state |= QStyle::State_NoChange;
        break;
    }
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

// With a text hint of 60 x 16, a Text column asks for 68 x 20 and a Combo column for 92 x 20. A
// check column ignores its text: a 16 x 16 indicator gives 28 x 22.
QSize TBandedGridDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const TBandedEditor editor = m_grid->editorOf(index.column());
    if (editor != TBandedEditor::Check) {
        // Room for the editor's own button or arrows, so that a best fit does not hide the text.
        const int extra = editor == TBandedEditor::None || editor == TBandedEditor::Text ? 8 : 32;
        return TMeasuredItemDelegate::sizeHint(option, index) + QSize(extra, 4);
    }
    QStyleOptionViewItem box = option;
    box.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QSize indicator =
        style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget).size();
    return indicator + QSize(12, 6);
}

QWidget *TBandedGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    Q_UNUSED(option)
    const int column = index.column();
    // Points into the grid's own column list, so it holds only for this call; the connections
    // below must not capture it.
    const TBandedColumn *definition =
        column >= 0 && column < m_grid->columns().size() ? &m_grid->columns().at(column) : nullptr;
    if (!definition)
        return nullptr;
    // Editors commit on every change, so the model has the typed value at once.
    auto *self = const_cast<TBandedGridDelegate *>(this);
    QWidget *editor = nullptr;
    switch (definition->editor) {
    case TBandedEditor::None:
    case TBandedEditor::Check:
        return nullptr;
    case TBandedEditor::Text: {
        auto *edit = new QLineEdit(parent);
        // textEdited reports typing only, so the setText in setEditorData does not commit back.
        connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
        editor = edit;
        break;
    }
    case TBandedEditor::TextButton:
        editor = createButtonEditor(parent, index);
        break;
    case TBandedEditor::Combo: {
        auto *combo = new QComboBox(parent);
        combo->addItems(definition->items);
        connect(combo, &QComboBox::activated, self,
                [self, combo] { emit self->commitData(combo); });
        editor = combo;
        break;
    }
    case TBandedEditor::Spin: {
        auto *spin = new QSpinBox(parent);
        // The range is set before connecting: a minimum of 5 moves the initial 0 to 5, and that
        // change must not be committed as an edit.
        spin->setRange(definition->minimum, definition->maximum);
        connect(spin, &QSpinBox::valueChanged, self, [self, spin] { emit self->commitData(spin); });
        editor = spin;
        break;
    }
    }
    editor->setObjectName(definition->name + QStringLiteral("Editor"));
    return editor;
}

// Builds a line edit and a button inside one box, which is the widget the view knows as the
// editor.
QWidget *TBandedGridDelegate::createButtonEditor(QWidget *parent, const QModelIndex &index) const
{
    auto *box = new QWidget(parent);
    // Hides the cell text painted underneath.
    box->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *edit = new QLineEdit(box);
    edit->setFrame(false);
    layout->addWidget(edit, 1);
    auto *button = new QToolButton(box);
    button->setText(QStringLiteral("..."));
    layout->addWidget(button);
    // Focus given to the box lands in the line edit; the grid also follows this proxy to forward
    // the first typed key.
    box->setFocusProxy(edit);
    auto *self = const_cast<TBandedGridDelegate *>(this);
    // Commits the box, not the line edit, because the view looks up the cell by its editor widget.
    connect(edit, &QLineEdit::textEdited, self, [self, box] { emit self->commitData(box); });
    // A persistent index keeps pointing to the same cell when rows are inserted or moved while the
    // editor is open.
    connect(button, &QToolButton::clicked, self,
            [self, cell = QPersistentModelIndex(index)] { emit self->buttonClicked(cell); });
    return box;
}

QString TBandedGridDelegate::editorText(QWidget *editor)
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    if (auto *spin = qobject_cast<QSpinBox *>(editor))
        return QString::number(spin->value());
    if (QLineEdit *edit = lineEditOf(editor))
        return edit->text();
    return {};
}

// Signals are blocked for the spin box because setValue would emit valueChanged and write the
// shown value back to the model.
void TBandedGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (editorText(editor) == text)
        return; // keeps the cursor where the user types
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        QSignalBlocker block(combo);
        // A text outside the list gives -1, which leaves the combo without a choice and the model
        // text untouched.
        combo->setCurrentIndex(combo->findText(text));
    } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        QSignalBlocker block(spin);
        // Text that is no number becomes 0, and the spin box clamps to its range: with 0 to 100,
        // "250" shows as 100.
        spin->setValue(text.toInt());
    } else if (QLineEdit *edit = lineEditOf(editor)) {
        edit->setText(text);
    }
}

// An unchanged text ends here, so a repeated commit, such as the one on focus loss, emits no
// second edited. A text the model refuses emits none either.
void TBandedGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    const QString text = editorText(editor);
    if (model->data(index, Qt::EditRole).toString() == text)
        return;
    if (model->setData(index, text, Qt::EditRole))
        emit const_cast<TBandedGridDelegate *>(this)->edited(index, text); // setModelData is const
}

bool TBandedGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Check cells belong to the owner's click rules; the grid itself never toggles them.
    if (m_grid->editorOf(index.column()) == TBandedEditor::Check)
        return false;
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
