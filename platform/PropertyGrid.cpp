/*
 * Shows named properties as a two-column tree of captions and values, and edits them in place.
 * Each row has an entry in m_rows and m_names leads from a tree item back to its name, so the two
 * maps must change together. A row starts as item text and gets a stacked cell of label and editor
 * when it becomes current or its editor is asked for. User input goes from an editor's signal
 * through post() to rowValueChanged. Values set by the program go through showValue() with
 * m_settingValue raised, which keeps post() silent.
 */
#include "platform/PropertyGrid.h"

#include "platform/EditableCombo.h"
#include "platform/MeasuredItemDelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The editor itself, or the one inside a row's box with a "..." button.
template<class T>
T *innerEditor(QWidget *editor)
{
    // The cast covers a bare editor. The search below goes through all nested children, so it also
    // finds the line edit inside a boxed combo, and gives null when there is none.
    if (auto *inner = qobject_cast<T *>(editor))
        return inner;
    return editor->findChild<T *>();
}

const QString trueText = QStringLiteral("True");
// createColourEditor() gives the swatch label this object name, and showValueInEditor() finds the
// label again by it.
const char *swatchName = "colourSwatch";

int toInteger(double value)
{
    // Row limits are doubles and may lie far outside int, where a plain cast would be undefined. A
    // minimum of -1e300 becomes the smallest int.
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, low, high));
}

// The dynamic property that ties an editor and its child widgets to a row, so that eventFilter()
// can tell whose key press it sees.
const char *rowNameProperty = "propertyRowName";

bool isOn(const TPropertyRow &row, const QString &value)
{
    // On is the row's own checked text or "True", in either case of letters, or an integer other
    // than 0. So "true", "1" and "-1" are on, while "0", "" and "1.0" are off unless the checked
    // text says otherwise.
    const QString text = value.trimmed();
    if (text.compare(row.checkedText, Qt::CaseInsensitive) == 0 ||
        text.compare(trueText, Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber);
    return isNumber && number != 0;
}

QIcon swatchIcon(const QColor &colour)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

void paintSwatch(QLabel *swatch, const QString &value)
{
    // An empty or unreadable colour gets a dashed frame without a fill, so it cannot be taken for
    // a real colour such as white.
    const QColor colour(value);
    swatch->setStyleSheet(
        colour.isValid() && !value.isEmpty()
            ? QStringLiteral("background:%1;border:1px solid gray;").arg(colour.name())
            : QStringLiteral("border:1px dashed gray;"));
}

// The number text of a double spin row, with a full stop whatever the user's locale.
QString numberText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Zeros are cut only after a decimal point, so "100" stays whole. With three decimals 2.5 goes
    // from "2.500" to "2.5", and 3 goes from "3.000" through "3." to "3".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

TPropertyGrid::TPropertyGrid(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({tr("Property"), tr("Value")});
    // Each row takes the height of its own shape of editor, see rowHeight(), so the view must not
    // assume one height for them all.
    setUniformRowHeights(false);
    // Each refill lays the rows out from their captions' sizes again.
    setItemDelegate(new TMeasuredItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own item editing stays off, because values are edited in the cell widgets that
    // ensureEditor() puts in column 1.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    header()->resizeSection(0, 200);
    setRootIsDecorated(true);
    connect(this, &QTreeWidget::currentItemChanged, this, &TPropertyGrid::showEditorOf);
}

// Only the current row shows its editor; the others show their values as text, as in the
// program's other property grids. The current row's editor is made when it is first needed.
void TPropertyGrid::showEditorOf(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // Page 0 of a cell is the label and page 1 the editor. A row that never had a cell already
    // shows its value as item text and needs nothing here.
    if (TRowState *old = previous ? state(m_names.value(previous)) : nullptr; old && old->cell)
        old->cell->setCurrentIndex(0);
    TRowState *now = current ? state(m_names.value(current)) : nullptr;
    if (!now || now->category)
        return;
    ensureEditor(*now);
    now->cell->setCurrentIndex(1);
}

void TPropertyGrid::mousePressEvent(QMouseEvent *event)
{
    // Taken before the base class handles the press, which may make the clicked row current.
    // Without it the click that first selects a row would also count as a click on its image.
    QTreeWidgetItem *const wasCurrent = currentItem();
    QTreeWidget::mousePressEvent(event);
    // A click on a value goes on into its editor.
    QTreeWidgetItem *clicked = itemAt(event->position().toPoint());
    // A click on the image of the focused row is the owner's (a check image toggles).
    if (clicked && clicked == wasCurrent && event->button() == Qt::LeftButton &&
        columnAt(event->position().toPoint().x()) == 0) {
        const QRect cell = visualItemRect(clicked);
        // The image's zone ends 6 pixels past the icon's width. With the cell starting at x = 20
        // and icons 16 wide, clicks up to x = 42 count.
        const int iconRight = cell.left() + iconSize().width() + 6;
        const TRowState *found = state(m_names.value(clicked));
        if (found && found->image >= 0 && event->position().toPoint().x() <= iconRight) {
            emit rowImageClicked(m_names.value(clicked));
            // Leaves at once, since the owner's slot may have changed the rows and the item
            // pointer must not be used after it.
            return;
        }
    }
    if (!clicked || clicked != currentItem() || columnAt(event->position().toPoint().x()) != 1)
        return;
    if (TRowState *found = state(m_names.value(clicked)); found && !found->category) {
        // Normally the press has already made the row current and so created the editor, in which
        // case this does nothing.
        ensureEditor(*found);
        if (found->editor->isEnabled())
            found->editor->setFocus(Qt::MouseFocusReason);
    }
}

void TPropertyGrid::setRowImage(const QString &name, int image, const QIcon &icon)
{
    TRowState *found = state(name);
    if (!found)
        return;
    // The number is kept beside the icon because mousePressEvent() goes by it: a negative one
    // removes the icon and makes the spot an ordinary part of the row.
    found->image = image;
    found->item->setIcon(0, image >= 0 ? icon : QIcon());
}

int TPropertyGrid::rowImage(const QString &name) const
{
    const TRowState *found = state(name);
    return found ? found->image : -1;
}

QString TPropertyGrid::displayedText(const QString &name) const
{
    const TRowState *found = state(name);
    if (!found || found->category)
        return {};
    // Read from where the value is shown. Once a row has a cell its item text is blank, so the
    // label must answer.
    return found->display ? found->display->text() : found->item->text(1);
}

// Brings what the row shows in line with row.value. It writes to the item while there is no cell
// and to the cell's label afterwards, so call it after each change of row.value and after the cell
// is made or dropped.
void TPropertyGrid::showDisplay(TRowState &rowState)
{
    if (rowState.category)
        return;
    const QString value = rowState.row.value;
    if (!rowState.display) {
        // No editor yet: the item shows the value itself. An image set again, even an empty one
        // over none, tells the view the row changed and has it measure the row once more: a
        // grid refilled for each selection sets only the images that change.
        const bool colourRow = rowState.row.kind == TPropertyRowKind::Colour;
        const QColor colour = colourRow && !value.isEmpty() ? QColor(value) : QColor();
        if (colour.isValid())
            rowState.item->setIcon(1, swatchIcon(colour));
        else if (!rowState.item->icon(1).isNull())
            rowState.item->setIcon(1, QIcon());
        // A masked value shows one dot per character, so its length can still be seen. A memo's
        // line breaks become spaces to keep the text on one line.
        if (rowState.row.masked)
            rowState.item->setText(1, QString(value.size(), QChar(0x2022)));
        else if (rowState.row.kind == TPropertyRowKind::Memo)
            rowState.item->setText(1, QString(value).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        else
            rowState.item->setText(1, value);
        return;
    }
    // A colour shows its swatch before its text.
    const QColor colour(value);
    if (rowState.row.kind == TPropertyRowKind::Colour && colour.isValid() && !value.isEmpty()) {
        rowState.display->setTextFormat(Qt::RichText);
        rowState.display->setText(
            QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>"
                           "&nbsp;%2")
                .arg(colour.name(), value.toHtmlEscaped()));
        return;
    }
    // Set back each time, because the same label may have shown a colour as rich text before. Left
    // rich, a typed "<b>" would be taken as markup.
    rowState.display->setTextFormat(Qt::PlainText);
    if (rowState.row.masked)
        rowState.display->setText(QString(value.size(), QChar(0x2022)));
    else if (rowState.row.kind == TPropertyRowKind::Memo)
        rowState.display->setText(QString(value).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    else
        rowState.display->setText(value);
}

// A category is a top-level item with an entry in m_rows like that of a row, but without value or
// editor. Rows and categories share one set of names, so a name already used by either is ignored.
void TPropertyGrid::addCategory(const QString &name, const QString &caption)
{
    if (m_rows.contains(name))
        return;
    auto *item = new QTreeWidgetItem(this, {caption});
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    item->setBackground(0, palette().button());
    item->setExpanded(true);
    TRowState state;
    state.item = item;
    state.category = true;
    state.row.name = name;
    state.row.caption = caption;
    m_rows.insert(name, state);
    m_names.insert(item, name);
    settleWhenShown(name);
}

// Adds a row at the end of its parent and returns false for an empty or used name. An unknown
// category does not fail: the row then stands at the top level.
bool TPropertyGrid::addRow(const TPropertyRow &row, const QString &category)
{
    if (row.name.isEmpty() || m_rows.contains(row.name))
        return false;
    // The parent is a category row, or an editor row that holds child rows of its own.
    const TRowState *parentState = category.isEmpty() ? nullptr : state(category);
    auto *item = parentState ? new QTreeWidgetItem(parentState->item, {row.caption})
                             : new QTreeWidgetItem(this, {row.caption});
    item->setToolTip(0, row.hint);
    TRowState rowState;
    rowState.item = item;
    rowState.row = row;
    rowState.decimals = std::max(0, row.decimals);
    // From here on the stored entry is worked on, not the local copy. The reference holds because
    // nothing below adds to or removes from m_rows, and parentState, taken before the insertion,
    // is not used again.
    TRowState &added = *m_rows.insert(row.name, rowState);
    m_names.insert(item, row.name);
    settleWhenShown(row.name);
    added.row.value = normalized(added, row.value);
    // The starting value counts as already reported, so post() signals only once the user moves
    // away from it.
    added.postedValue = added.row.value;
    showDisplay(added);
    if (m_updateDepth > 0) {
        // Inside an update the pass over the rows is only noted. endUpdate() then makes it once
        // for all the rows added.
        m_visibilityPending = true;
    } else if (m_searchText.isEmpty()) {
        // Nothing sought: the new row shows, and so does its category unless its owner hid
        // it. Going over every row here would make loading a long sheet quadratic.
        if (const TRowState *parent = category.isEmpty() ? nullptr : state(category);
            parent && parent->category)
            parent->item->setHidden(parent->hiddenByOwner);
    } else {
        applyVisibility();
    }
    return true;
}

void TPropertyGrid::clearRows()
{
    // Deletes the items along with their cells, which leaves the pointers in both maps stale until
    // they are emptied below. The search text and the update depth stay as they were, so rows
    // added next are still filtered.
    clear();
    m_rows.clear();
    m_names.clear();
    m_unsettled.clear();
}

void TPropertyGrid::settleWhenShown(const QString &name)
{
    // Measuring waits until the grid is visible, so a sheet loaded while hidden is settled in one
    // go by showEvent().
    m_unsettled.insert(name);
    if (isVisible())
        settleRows();
}

void TPropertyGrid::settleRows()
{
    if (m_unsettled.isEmpty())
        return;
    // The set is emptied before the loop, so a name noted in the meantime is kept for the next
    // call and does not change the set being walked.
    const QSet<QString> names = std::exchange(m_unsettled, {});
    // With a layout pending, the view takes each new height without measuring its rows again;
    // the first span lays the rows out once, with every height known.
    scheduleDelayedItemsLayout();
    // Categories are put aside until all the heights are set, because spanning the first one
    // triggers the layout that uses them.
    QList<QTreeWidgetItem *> categories;
    for (const QString &name : names) {
        const TRowState *found = state(name);
        // A row removed before the grid was shown leaves its name in the set, and is passed over
        // here.
        if (!found)
            continue;
        if (found->category)
            categories << found->item;
        else
            found->item->setSizeHint(1, QSize(-1, rowHeight(*found)));
    }
    for (QTreeWidgetItem *category : std::as_const(categories))
        category->setFirstColumnSpanned(true);
}

void TPropertyGrid::showEvent(QShowEvent *event)
{
    // Comes before the base class's handling, so that the first layout already has the row
    // heights.
    settleRows();
    QTreeWidget::showEvent(event);
}

// Gives the direct children only, from top to bottom, and nothing for an unknown name. The result
// is a separate list, so removeRow() can delete rows while walking it.
QStringList TPropertyGrid::childRows(const QString &name) const
{
    QStringList children;
    if (const TRowState *parent = state(name)) {
        for (int i = 0; i < parent->item->childCount(); ++i)
            children << m_names.value(parent->item->child(i));
    }
    return children;
}

void TPropertyGrid::removeRow(const QString &name)
{
    TRowState *found = state(name);
    if (!found)
        return;
    // Children go first, each through its own removal. Deleting the parent item deletes its child
    // items too, and their entries in the maps would then point at freed memory.
    for (const QString &child : childRows(name))
        removeRow(child);
    // Looked up again, because removing the children changed m_rows and the earlier pointer may no
    // longer hold.
    found = state(name);
    QTreeWidgetItem *item = found->item;
    removeItemWidget(item, 1);
    // Both maps forget the row before its item is deleted. If it was the current row, the deletion
    // makes the view change its current item, and showEditorOf() then finds no state for the one
    // that is going.
    m_names.remove(item);
    m_rows.remove(name);
    delete item;
}

bool TPropertyGrid::hasRow(const QString &name) const
{
    return m_rows.contains(name);
}

bool TPropertyGrid::isCategory(const QString &name) const
{
    const TRowState *found = state(name);
    return found && found->category;
}

// Makes the first category that is not hidden current and returns its name, or an empty string
// when there is none. Top-level rows that are not categories are passed over.
QString TPropertyGrid::focusFirstVisibleCategory()
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        if (item->isHidden())
            continue;
        if (const TRowState *found = state(m_names.value(item)); found && found->category) {
            setCurrentItem(item);
            scrollToItem(item);
            return m_names.value(item);
        }
    }
    return {};
}

QStringList TPropertyGrid::rowNames() const
{
    QStringList ordered;
    // Walks the tree depth first, so names come in screen order with each category before its
    // rows. Hidden rows are included. The iterator wants a non-const widget, but nothing is
    // changed through it.
    for (QTreeWidgetItemIterator it(const_cast<TPropertyGrid *>(this)); *it; ++it)
        ordered.append(m_names.value(*it));
    return ordered;
}

TPropertyRowKind TPropertyGrid::kind(const QString &name) const
{
    const TRowState *found = state(name);
    // An unknown name also gives Text, so this cannot tell whether a row exists. hasRow() can.
    return found ? found->row.kind : TPropertyRowKind::Text;
}

QString TPropertyGrid::caption(const QString &name) const
{
    const TRowState *found = state(name);
    return found ? found->row.caption : QString();
}

QString TPropertyGrid::value(const QString &name) const
{
    const TRowState *found = state(name);
    return found && !found->category ? found->row.value : QString();
}

// Sets a value for the program without a signal. The editor may adjust it, for instance clamp it
// to the row's range, and value() then returns the adjusted text.
void TPropertyGrid::setValue(const QString &name, const QString &value)
{
    TRowState *found = state(name);
    if (!found || found->category)
        return;
    const bool wasNull = found->null;
    // Cleared before the value is shown. While it is set, the check box's handler takes any change
    // for a refused click and unchecks the box again.
    found->null = false;
    m_settingValue = true;
    showValue(*found, value);
    m_settingValue = false;
    // What the program sets becomes the known value, so the user's return to it later is not
    // reported as a change.
    found->postedValue = found->row.value;
    if (wasNull)
        applyNull(*found);
}

void TPropertyGrid::setItems(const QString &name, const QStringList &items)
{
    TRowState *found = state(name);
    if (!found || found->row.kind != TPropertyRowKind::Combo)
        return;
    found->row.items = items;
    if (!found->editor)
        return; // the editor takes the items when it is made
    auto *combo = innerEditor<QComboBox>(found->editor);
    // Clearing and filling the combo makes its text change to nothing and then to the first item.
    // Without the guard post() would store those and lose the row's value, which showValue() puts
    // back afterwards.
    m_settingValue = true;
    combo->clear();
    combo->addItems(items);
    showValue(*found, found->row.value);
    m_settingValue = false;
}

// Changes the row's type and value together. A row that already has this kind keeps its editor and
// only takes the value.
void TPropertyGrid::setKind(const QString &name, TPropertyRowKind kind, const QString &value)
{
    TRowState *found = state(name);
    if (!found || found->category)
        return;
    if (found->row.kind != kind) {
        const bool current = found->item == currentItem();
        dropEditor(*found);
        // The new kind must be in place before settleWhenShown(), which measures the row at once
        // when the grid is visible.
        found->row.kind = kind;
        settleWhenShown(name);
        // Only the current row needs its new editor now. The others get theirs when they become
        // current.
        if (current) {
            ensureEditor(*found);
            found->cell->setCurrentIndex(1);
        }
    }
    setValue(name, value);
}

void TPropertyGrid::ensureEditor(TRowState &rowState)
{
    // May be called freely: a second call does nothing, and a category never gets an editor.
    if (rowState.editor || rowState.category)
        return;
    {
        // What the new editor signals while it is filled is no user's input.
        const QScopedValueRollback setting(m_settingValue, true);
        rowState.editor = createEditor(rowState);
    }
    rowState.editor->setObjectName(rowState.row.name);
    rowState.cell = new QStackedWidget;
    rowState.cell->setObjectName(rowState.row.name + QStringLiteral("Cell"));
    rowState.display = new QLabel;
    rowState.display->setObjectName(rowState.row.name + QStringLiteral("Text"));
    rowState.display->setContentsMargins(3, 0, 3, 0);
    rowState.display->setTextFormat(Qt::PlainText);
    // The order of these two calls fixes the page numbers, 0 for the label and 1 for the editor,
    // that the rest of the class switches between.
    rowState.cell->addWidget(rowState.display);
    rowState.cell->addWidget(rowState.editor);
    rowState.cell->setCurrentIndex(rowState.item == currentItem() ? 1 : 0);
    rowState.editor->setEnabled(!rowState.item->isDisabled());
    rowState.display->setEnabled(!rowState.item->isDisabled());
    const TPropertyRowKind kind = rowState.row.kind;
    // The Delete key clears the whole value only for these kinds. In a text row it must go on
    // deleting single characters.
    const bool clears = kind == TPropertyRowKind::Combo || kind == TPropertyRowKind::Font ||
                        kind == TPropertyRowKind::Colour;
    if (rowState.row.clearKey && clears) {
        rowState.editor->setProperty(rowNameProperty, rowState.row.name);
        rowState.editor->installEventFilter(this);
        // Key presses arrive at the inner widget that has the focus, such as a combo's line edit,
        // so the filter is needed on the children as well as on the editor.
        for (QWidget *child : rowState.editor->findChildren<QWidget *>()) {
            child->setProperty(rowNameProperty, rowState.row.name);
            child->installEventFilter(this);
        }
    }
    // The item's own text would show through the cell.
    rowState.item->setText(1, QString());
    rowState.item->setIcon(1, QIcon());
    {
        const QScopedValueRollback setting(m_settingValue, true);
        showValueInEditor(rowState, rowState.row.value);
    }
    // Follows the filling, so that a check row without a value ends up unchecked and disabled
    // whatever the editor was given.
    applyNull(rowState);
    setItemWidget(rowState.item, 1, rowState.cell);
    // The label exists now, so this call fills it. Earlier ones wrote to the item.
    showDisplay(rowState);
}

// The view deletes the cell with its editor; the item shows its value itself again.
void TPropertyGrid::dropEditor(TRowState &rowState)
{
    if (!rowState.cell)
        return;
    removeItemWidget(rowState.item, 1);
    // Label and editor are pages of the cell and go with it, so all three pointers are cleared
    // together. showDisplay() then sees no label and writes to the item.
    rowState.editor = nullptr;
    rowState.cell = nullptr;
    rowState.display = nullptr;
    showDisplay(rowState);
}

// Rows are as high as their editors, shown or not, so that rows do not jump on focus. One
// editor per shape is made to measure it.
int TPropertyGrid::rowHeight(const TRowState &rowState)
{
    const TPropertyRow &row = rowState.row;
    // The sample editor has no parent, so its height depends only on its shape and the
    // program's font and style: one measure serves every grid of the program.
    static QHash<QString, int> heights;
    // The key holds what can change the height. Two text rows with the same number of buttons
    // share one measure whatever their captions, and an empty item list counts because a colour
    // row then has a line edit in place of a combo. Font and style are in it so that a change of
    // either measures anew.
    const QString shape = QStringLiteral("%1|%2|%3|%4|%5|%6")
                              .arg(int(row.kind))
                              .arg(row.button)
                              .arg(row.buttons.size())
                              .arg(row.items.isEmpty())
                              .arg(QApplication::font().key(), QApplication::style()->name());
    auto found = heights.constFind(shape);
    if (found != heights.cend())
        return *found;
    QWidget *sample = nullptr;
    {
        // The sample's signals carry the real row's name, so anything it emitted while being made
        // would otherwise reach that row through post().
        const QScopedValueRollback setting(m_settingValue, true);
        sample = createEditor(rowState);
    }
    const int height = qMax(sample->sizeHint().height(), sample->minimumSizeHint().height());
    delete sample;
    heights.insert(shape, height);
    return height;
}

// The value a row keeps for a text, as its editor would leave it.
QString TPropertyGrid::normalized(TRowState &rowState, const QString &value) const
{
    // Serves rows that have no editor yet. showValueInEditor() applies the same rules through the
    // widgets, so a change to one must be made in the other, or a row's value would depend on
    // whether it had been opened.
    const TPropertyRow &row = rowState.row;
    switch (row.kind) {
    case TPropertyRowKind::Check:
        // With emptyUnset an empty value means "not set" and stays empty, rather than turning into
        // the unchecked text.
        if (row.emptyUnset && value.trimmed().isEmpty())
            return {};
        if (!row.partialText.isEmpty() && value == row.partialText)
            return value;
        return isOn(row, value) ? row.checkedText : row.uncheckedText;
    case TPropertyRowKind::Spin: {
        if (row.emptyUnset && value.trimmed().isEmpty())
            return {};
        const int low = toInteger(row.minimum);
        // A maximum below the minimum is raised to it, because std::clamp requires the bounds in
        // order.
        const int high = std::max(low, toInteger(row.maximum));
        // Text that is no integer counts as 0 before clamping. In a range of 1 to 10, "abc" gives
        // "1" and "25" gives "10".
        return QString::number(std::clamp(value.trimmed().toInt(), low, high));
    }
    case TPropertyRowKind::DoubleSpin: {
        const QString number = QString(value).trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        const qsizetype point = number.indexOf(QLatin1Char('.'));
        // The row's decimals only grow, up to 10. With one decimal set, "2,50" is read as "2.50"
        // and raises them to 2, and the kept text is "2.5".
        if (point >= 0)
            rowState.decimals =
                std::clamp<int>(int(number.size() - point - 1), rowState.decimals, 10);
        const double clamped =
            std::clamp(number.toDouble(), row.minimum, std::max(row.minimum, row.maximum));
        return numberText(clamped, rowState.decimals);
    }
    default:
        return value;
    }
}

// Makes a check row look as its null flag says: box unchecked and disabled, caption greyed. Other
// kinds are left alone.
void TPropertyGrid::applyNull(TRowState &rowState)
{
    if (rowState.row.kind != TPropertyRowKind::Check)
        return;
    if (rowState.editor) {
        auto *check = innerEditor<QCheckBox>(rowState.editor);
        const QSignalBlocker blocker(check);
        if (rowState.null)
            check->setChecked(false);
        // Both conditions count, so ending the null state does not enable the box of a disabled
        // row.
        check->setEnabled(!rowState.null && !rowState.item->isDisabled());
    }
    rowState.item->setForeground(0, rowState.null
                                        ? palette().brush(QPalette::Disabled, QPalette::Text)
                                        : palette().brush(QPalette::Text));
}

void TPropertyGrid::setNull(const QString &name, bool null)
{
    TRowState *found = state(name);
    if (!found || found->category || found->row.kind != TPropertyRowKind::Check)
        return;
    found->null = null;
    if (null) {
        // The value is cleared along with the flag. After setNull(name, false) the row is still
        // empty until setValue() or a click gives it a value.
        found->row.value.clear();
        found->postedValue.clear();
        showDisplay(*found);
    }
    applyNull(*found);
}

bool TPropertyGrid::isNull(const QString &name) const
{
    const TRowState *found = state(name);
    return found && found->null;
}

// Moves a row into a category, ahead of the row named by before. It goes to the end when before is
// empty, is not in that category, or names the moved row itself.
void TPropertyGrid::moveRow(const QString &name, const QString &category, const QString &before)
{
    TRowState *found = state(name);
    TRowState *target = state(category);
    if (!found || found->category || !target || !target->category)
        return;
    QTreeWidgetItem *item = found->item;
    if (item->parent() == target->item && before.isEmpty())
        return;
    // The view discards an item's cell when the item leaves the tree, so the row must let go of
    // its pointers first. A new editor is made when next needed.
    dropEditor(*found);
    if (QTreeWidgetItem *parent = item->parent())
        parent->takeChild(parent->indexOfChild(item));
    else
        takeTopLevelItem(indexOfTopLevelItem(item));
    // The position is found after the row was taken out, so it counts without it. Moving A before
    // C in A, B, C leaves B, C with C at 1, and inserting there gives B, A, C.
    const TRowState *next = before.isEmpty() ? nullptr : state(before);
    const int at = next && next->item->parent() == target->item
                       ? target->item->indexOfChild(next->item)
                       : target->item->childCount();
    target->item->insertChild(at, item);
    showDisplay(*found);
    if (m_updateDepth > 0)
        m_visibilityPending = true;
    else
        applyVisibility();
}

QString TPropertyGrid::categoryOf(const QString &name) const
{
    const TRowState *found = state(name);
    if (!found || !found->item->parent())
        return {};
    return m_names.value(found->item->parent());
}

void TPropertyGrid::reportEditEnd(const QString &name, QLineEdit *edit)
{
    // Tells the owner that an edit has ended, with the final text, where post() reports each
    // change while typing.
    connect(edit, &QLineEdit::editingFinished, this, [this, name, edit] {
        if (!m_settingValue)
            emit rowEditFinished(name, edit->text());
    });
}

void TPropertyGrid::setCaptionWidth(int width)
{
    header()->resizeSection(0, width);
}

int TPropertyGrid::captionWidth() const
{
    return header()->sectionSize(0);
}

void TPropertyGrid::beginUpdate()
{
    // Calls may nest, and only the outermost pair counts: after two begins, the first end just
    // lowers the depth to 1.
    if (m_updateDepth++ == 0)
        m_updatesOff.emplace(this);
}

void TPropertyGrid::endUpdate()
{
    // An end without a begin is ignored, which keeps the depth from going below 0.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_visibilityPending) {
        m_visibilityPending = false;
        // Runs while m_updatesOff is still held, so the hiding and showing of rows belongs to the
        // same update.
        applyVisibility();
    }
    m_updatesOff.reset();
}

bool TPropertyGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString name = watched->property(rowNameProperty).toString();
        TRowState *found = name.isEmpty() ? nullptr : state(name);
        // Only the bare key clears. With a modifier it goes on to the editor as usual.
        if (found && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            // The editor is emptied silently, then post() reports the change once. The guard must
            // be down again by then, as post() returns early while it is up.
            m_settingValue = true;
            showValue(*found, QString());
            m_settingValue = false;
            post(name, QString());
            // The key is used up here, so the line edit does not act on it as well.
            return true;
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

void TPropertyGrid::setRowVisible(const QString &name, bool visible)
{
    if (TRowState *found = state(name)) {
        // Stops early when nothing changes, which spares a pass over all the rows.
        if (found->hiddenByOwner == !visible)
            return;
        found->hiddenByOwner = !visible;
        if (m_updateDepth > 0)
            m_visibilityPending = true;
        else
            applyVisibility();
    }
}

bool TPropertyGrid::isRowVisible(const QString &name) const
{
    const TRowState *found = state(name);
    // Answers what the owner asked for, not what is on screen: a row that a search has filtered
    // out still counts as visible here.
    return found && !found->hiddenByOwner;
}

void TPropertyGrid::setRowEnabled(const QString &name, bool enabled)
{
    TRowState *found = state(name);
    if (!found)
        return;
    found->item->setDisabled(!enabled);
    if (found->editor)
        found->editor->setEnabled(enabled);
    if (found->display)
        found->display->setEnabled(enabled);
    // Comes last, because enabling the editor above would also enable the box of a check row that
    // has no value.
    applyNull(*found);
}

bool TPropertyGrid::isRowEnabled(const QString &name) const
{
    const TRowState *found = state(name);
    return found && !found->item->isDisabled();
}

void TPropertyGrid::setCategoryExpanded(const QString &name, bool expanded)
{
    if (TRowState *found = state(name); found && found->category)
        found->item->setExpanded(expanded);
}

// Filters the rows by caption and returns the matches in screen order. Empty text ends the search:
// the rows come back and the list is empty.
QStringList TPropertyGrid::search(const QString &text)
{
    m_searchText = text.trimmed();
    applyVisibility();
    QStringList matches;
    for (const QString &name : rowNames()) {
        const TRowState *found = state(name);
        if (!found->category && !found->item->isHidden() && !m_searchText.isEmpty())
            matches.append(name);
    }
    // Making the first match current also opens its editor, through showEditorOf().
    if (!matches.isEmpty())
        setCurrentItem(state(matches.first())->item);
    return matches;
}

void TPropertyGrid::setKeepCategoriesVisible(bool keep)
{
    m_keepCategoriesVisible = keep;
    applyVisibility();
}

QWidget *TPropertyGrid::editor(const QString &name) const
{
    // Asking for an editor creates it, hence the cast. The widget returned may be a box around the
    // real field, and it lasts only until setKind() changes the kind or moveRow() moves the row.
    // Use hasEditor() to ask without creating one.
    auto *self = const_cast<TPropertyGrid *>(this);
    TRowState *found = self->state(name);
    if (!found || found->category)
        return nullptr;
    self->ensureEditor(*found);
    return found->editor;
}

bool TPropertyGrid::hasEditor(const QString &name) const
{
    const TRowState *found = state(name);
    return found && found->editor;
}

bool TPropertyGrid::matchesSearch(const TRowState &state) const
{
    return m_searchText.isEmpty() || state.row.caption.contains(m_searchText, Qt::CaseInsensitive);
}

void TPropertyGrid::applyVisibility()
{
    // The view lays every row out again and draws them all on each row hidden or shown, also
    // one that already is: only a row whose state changes is told.
    const auto setHidden = [](QTreeWidgetItem *item, bool hidden) {
        if (item->isHidden() != hidden)
            item->setHidden(hidden);
    };
    // Rows are settled before categories, since the second loop judges a category by the hidden
    // flags of its children.
    for (const TRowState &rowState : std::as_const(m_rows)) {
        if (!rowState.category)
            setHidden(rowState.item, rowState.hiddenByOwner || !matchesSearch(rowState));
    }
    // A category is shown while it holds a shown row, or when it is empty and nothing is sought.
    for (const TRowState &rowState : std::as_const(m_rows)) {
        if (!rowState.category)
            continue;
        bool anyShown = false;
        for (int child = 0; child < rowState.item->childCount(); ++child)
            anyShown = anyShown || !rowState.item->child(child)->isHidden();
        // Empty means without any child. A category whose rows are all hidden by their owner is
        // not empty and is hidden, unless m_keepCategoriesVisible is set.
        const bool emptyShown = rowState.item->childCount() == 0 && m_searchText.isEmpty();
        setHidden(rowState.item,
                  rowState.hiddenByOwner || !(anyShown || emptyShown || m_keepCategoriesVisible));
        // A search opens the categories that hold matches. They are not closed again when it ends.
        if (anyShown && !m_searchText.isEmpty())
            rowState.item->setExpanded(true);
    }
}

// The way in for user input from the editors. It returns at once while the program itself is
// filling an editor.
void TPropertyGrid::post(const QString &name, const QString &value)
{
    TRowState *found = state(name);
    if (!found || m_settingValue)
        return;
    // A refused value leaves row.value and the label at the last accepted one. The editor is not
    // touched, so the user can go on typing.
    if (m_valueCheck && !m_valueCheck(name, value))
        return;
    found->row.value = value;
    showDisplay(*found);
    // Compared with postedValue rather than row.value, because the Delete key in eventFilter() has
    // already changed row.value by the time it posts.
    if (found->postedValue == value)
        return;
    // Stored before the signal goes out, so that a slot calling setValue() has the last word on
    // it.
    found->postedValue = value;
    emit rowValueChanged(name, value);
}

TPropertyGrid::TRowState *TPropertyGrid::state(const QString &name)
{
    auto it = m_rows.find(name);
    // The pointer leads into m_rows itself. Do not keep it across calls that add or remove rows.
    return it == m_rows.end() ? nullptr : &*it;
}

const TPropertyGrid::TRowState *TPropertyGrid::state(const QString &name) const
{
    auto it = m_rows.constFind(name);
    return it == m_rows.cend() ? nullptr : &*it;
}

// Builds an editor without value or parent. rowHeight() also uses it for samples it throws away,
// so it must leave the row's state alone.
QWidget *TPropertyGrid::createEditor(const TRowState &state)
{
    const TPropertyRow &row = state.row;
    switch (row.kind) {
    case TPropertyRowKind::Text:
        return createTextEditor(row);
    case TPropertyRowKind::Memo:
        return createMemoEditor(row);
    case TPropertyRowKind::Check:
        return createCheckEditor(row);
    case TPropertyRowKind::Combo:
        return createComboEditor(row);
    case TPropertyRowKind::Spin:
        return createSpinEditor(row);
    case TPropertyRowKind::DoubleSpin:
        return createDoubleSpinEditor(row);
    case TPropertyRowKind::Colour:
        return createColourEditor(row);
    case TPropertyRowKind::Font:
        return createFontEditor(row);
    case TPropertyRowKind::Button:
        return createButtonEditor(row);
    }
    return createTextEditor(row);
}

QWidget *TPropertyGrid::createTextEditor(const TPropertyRow &row)
{
    auto *edit = new QLineEdit;
    edit->setReadOnly(row.readOnly);
    edit->setFrame(false);
    edit->setPlaceholderText(row.emptyText);
    if (row.masked)
        edit->setEchoMode(QLineEdit::Password);
    // textEdited comes only from the user's typing, not from setText(), so filling the editor
    // posts nothing.
    connect(edit, &QLineEdit::textEdited, this,
            [this, name = row.name](const QString &text) { post(name, text); });
    reportEditEnd(row.name, edit);
    return row.buttons.isEmpty() ? edit : withButtons(row.name, edit, row.buttons);
}

QWidget *TPropertyGrid::createMemoEditor(const TPropertyRow &row)
{
    auto *memo = new QPlainTextEdit;
    memo->setReadOnly(row.readOnly);
    // Tab moves on to the next widget instead of being typed into the text.
    memo->setTabChangesFocus(true);
    // Room for four lines and 8 pixels more: with a line spacing of 15 that is 68.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 8);
    // This signal also comes when the program sets the text, so here it is m_settingValue that
    // keeps post() quiet.
    connect(memo, &QPlainTextEdit::textChanged, this,
            [this, memo, name = row.name] { post(name, memo->toPlainText()); });
    return memo;
}

QWidget *TPropertyGrid::createCheckEditor(const TPropertyRow &row)
{
    auto *check = new QCheckBox;
    if (!row.partialText.isEmpty()) {
        check->setTristate(true);
        // The handler holds its own copy of the row, as the editor may outlive the reference
        // passed in.
        connect(check, &QCheckBox::stateChanged, this,
                [this, name = row.name, row](int checkState) {
                    post(name, checkState == Qt::PartiallyChecked ? row.partialText
                               : checkState == Qt::Checked        ? row.checkedText
                                                                  : row.uncheckedText);
                });
        return row.button ? withButton(row.name, check) : check;
    }
    connect(check, &QCheckBox::toggled, this,
            [this, check, name = row.name, checked = row.checkedText,
             unchecked = row.uncheckedText](bool on) {
                if (const TRowState *found = state(name); found && found->null) {
                    // A box without a value refuses the click.
                    const QSignalBlocker blocker(check);
                    check->setChecked(false);
                    return;
                }
                post(name, on ? checked : unchecked);
            });
    return row.button ? withButton(row.name, check) : check;
}

QWidget *TPropertyGrid::createComboEditor(const TPropertyRow &row)
{
    auto *combo = new QComboBox;
    combo->setEditable(row.editableCombo);
    combo->addItems(row.items);
    combo->setFrame(false);
    // Connected after the items are in, so the first item becoming current is not posted. The
    // signal covers both choosing from the list and typing.
    connect(combo, &QComboBox::currentTextChanged, this,
            [this, name = row.name](const QString &text) { post(name, text); });
    return row.button ? withButton(row.name, combo) : combo;
}

QWidget *TPropertyGrid::createSpinEditor(const TPropertyRow &row)
{
    auto *spin = new QSpinBox;
    spin->setRange(toInteger(row.minimum), toInteger(row.maximum));
    spin->setFrame(false);
    // Each key press that changes the number is posted, not just the final value: typing 12 can
    // report 1 and then 12.
    spin->setKeyboardTracking(true);
    connect(spin, &QSpinBox::valueChanged, this,
            [this, name = row.name](int value) { post(name, QString::number(value)); });
    return spin;
}

QWidget *TPropertyGrid::createDoubleSpinEditor(const TPropertyRow &row)
{
    auto *spin = new QDoubleSpinBox;
    spin->setDecimals(std::max(0, row.decimals));
    spin->setRange(row.minimum, row.maximum);
    spin->setFrame(false);
    // Keeps the full stop as decimal sign in the box, in line with numberText().
    spin->setLocale(QLocale::c());
    // The full range of a double would make the box as wide as 300 digits.
    spin->setMinimumWidth(60);
    spin->setMaximumWidth(QWIDGETSIZE_MAX);
    spin->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, spin, name = row.name](double value) {
        // The decimals are read from the box at this moment, because showValueInEditor() may have
        // raised them since it was made.
        post(name, numberText(value, spin->decimals()));
    });
    return spin;
}

QWidget *TPropertyGrid::withButton(const QString &name, QWidget *field, QWidget *swatch)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (swatch)
        layout->addWidget(swatch);
    layout->addWidget(field, 1);
    auto *button = new QToolButton;
    button->setText(QStringLiteral("..."));
    button->setObjectName(name + QStringLiteral("Button"));
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, name] {
        // One click sends both signals, so an owner can listen for the plain one or for the one
        // with an index. This single button is index 0, as is the first in withButtons().
        emit rowButtonClicked(name);
        emit rowButtonIndexClicked(name, 0);
    });
    return box;
}

QWidget *TPropertyGrid::withButtons(const QString &name, QWidget *field,
                                    const QStringList &captions)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(field, 1);
    // mousePressEvent() gives the focus to the row's editor, which here is the box. The proxy
    // passes it on to the field.
    box->setFocusProxy(field);
    for (int index = 0; index < captions.size(); ++index) {
        auto *button = new QToolButton;
        button->setText(captions.at(index));
        // The first button is named as in withButton() and later ones get their index: for a row
        // "path" they are "pathButton", "pathButton1" and so on.
        button->setObjectName(name + QStringLiteral("Button") +
                              (index == 0 ? QString() : QString::number(index)));
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, name, index] {
            if (index == 0)
                emit rowButtonClicked(name);
            emit rowButtonIndexClicked(name, index);
        });
    }
    return box;
}

QWidget *TPropertyGrid::createColourEditor(const TPropertyRow &row)
{
    auto *swatch = new QLabel;
    swatch->setObjectName(QString::fromLatin1(swatchName));
    swatch->setFixedSize(18, 14);
    // Shared by the line edit and the combo below, so that the swatch follows the text with each
    // change the user makes.
    const auto typed = [this, swatch, name = row.name](const QString &text) {
        paintSwatch(swatch, text);
        post(name, text);
    };
    if (row.items.isEmpty()) {
        auto *edit = new QLineEdit;
        edit->setFrame(false);
        edit->setReadOnly(row.readOnly);
        edit->setPlaceholderText(row.emptyText);
        connect(edit, &QLineEdit::textEdited, this, typed);
        return withButton(row.name, edit, swatch);
    }
    auto *combo = new QComboBox;
    Platform::makeEditable(*combo);
    combo->setFrame(false);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const QString &item : row.items)
        combo->addItem(swatchIcon(QColor(item)), item);
    // No entry is current at first. Otherwise the first colour in the list would show as if it
    // were the row's value.
    combo->setCurrentIndex(-1);
    combo->lineEdit()->setPlaceholderText(row.emptyText);
    combo->lineEdit()->setReadOnly(row.readOnly);
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, typed);
    // Picking from the list does not count as editing the text, so it needs its own connection.
    // Neither signal comes when the program sets the text.
    connect(combo, &QComboBox::activated, this,
            [combo, typed](int index) { typed(combo->itemText(index)); });
    return withButton(row.name, combo, swatch);
}

QWidget *TPropertyGrid::createFontEditor(const TPropertyRow &row)
{
    // Editable, because a font row may hold a list of families ("Arial,Tahoma").
    auto *combo = new QFontComboBox;
    combo->setEditable(true);
    combo->setFrame(false);
    // Pressing Return on a typed list of families must not add it to the fonts on offer.
    combo->setInsertPolicy(QComboBox::NoInsert);
    connect(combo, &QComboBox::currentTextChanged, this,
            [this, name = row.name](const QString &text) { post(name, text); });
    return combo;
}

QWidget *TPropertyGrid::createButtonEditor(const TPropertyRow &row)
{
    auto *edit = new QLineEdit;
    edit->setFrame(false);
    edit->setReadOnly(row.readOnly);
    connect(edit, &QLineEdit::textEdited, this,
            [this, name = row.name](const QString &text) { post(name, text); });
    reportEditEnd(row.name, edit);
    // A row without captions of its own still gets one "..." button.
    return withButtons(row.name, edit,
                       row.buttons.isEmpty() ? QStringList{QStringLiteral("...")} : row.buttons);
}

void TPropertyGrid::showValue(TRowState &state, const QString &value)
{
    // The order matters: this call settles row.value, and showDisplay() then reads it. Callers
    // raise m_settingValue around showValue(), as several editors signal when they are filled.
    showValueInEditor(state, value);
    showDisplay(state);
}

void TPropertyGrid::showValueInEditor(TRowState &state, const QString &value)
{
    QWidget *editor = state.editor;
    if (!editor) {
        // The value is still brought into its final form, so value() gives the same text as it
        // would with an editor.
        state.row.value = normalized(state, value);
        return;
    }
    switch (state.row.kind) {
    case TPropertyRowKind::Text:
        innerEditor<QLineEdit>(editor)->setText(value);
        break;
    case TPropertyRowKind::Memo:
        // Memo and both spin editors are never boxed with a button, so a plain cast will do.
        // Boxing one would call for innerEditor() here.
        static_cast<QPlainTextEdit *>(editor)->setPlainText(value);
        break;
    case TPropertyRowKind::Check: {
        const bool on = isOn(state.row, value);
        if (!state.row.partialText.isEmpty() && value == state.row.partialText) {
            innerEditor<QCheckBox>(editor)->setCheckState(Qt::PartiallyChecked);
            // The partial text is stored as given and must match exactly, unlike the checked text,
            // whose case is ignored.
            state.row.value = value;
            return;
        }
        innerEditor<QCheckBox>(editor)->setChecked(on);
        state.row.value = state.row.emptyUnset && value.trimmed().isEmpty()
                              ? QString()
                              : (on ? state.row.checkedText : state.row.uncheckedText);
        return;
    }
    case TPropertyRowKind::Combo:
    case TPropertyRowKind::Font: {
        auto *combo = innerEditor<QComboBox>(editor);
        // Looks for the whole text in its exact case and gives -1 when it is not listed. For a
        // list of Red and Green, "Blue" leaves a fixed combo blank but is kept as the row's value,
        // while an editable combo shows it.
        const int index = combo->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (index >= 0 || !combo->isEditable())
            combo->setCurrentIndex(index);
        if (combo->isEditable())
            combo->setEditText(value);
        // A stored value missing from a fixed list is kept, so that reading the rows back
        // cannot blank a setting the list does not offer (yet).
        state.row.value = index >= 0 || combo->isEditable() ? combo->currentText() : value;
        return;
    }
    case TPropertyRowKind::Spin: {
        auto *spin = static_cast<QSpinBox *>(editor);
        if (state.row.emptyUnset && value.trimmed().isEmpty()) {
            // No value yet: the row stays empty until a number is chosen.
            const QSignalBlocker blocker(spin);
            // The box has to show some number: 0, or the minimum when that is higher, so a range
            // of 5 to 9 shows 5 while the row's value stays empty.
            spin->setValue(std::max(0, spin->minimum()));
            state.row.value = QString();
            return;
        }
        spin->setValue(value.trimmed().toInt());
        // Read back from the box, which has clamped the number to its range.
        state.row.value = QString::number(spin->value());
        return;
    }
    case TPropertyRowKind::DoubleSpin: {
        auto *spin = static_cast<QDoubleSpinBox *>(editor);
        const QString number = QString(value).trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        // A value with more decimals than the row was given keeps them rather than being rounded.
        const qsizetype point = number.indexOf(QLatin1Char('.'));
        if (point >= 0)
            state.decimals = std::clamp<int>(int(number.size() - point - 1), state.decimals, 10);
        // The decimals must be set before the value, which the box would otherwise round: 0.125 in
        // a row with two decimals needs three first.
        spin->setDecimals(state.decimals);
        spin->setValue(number.toDouble());
        state.row.value = numberText(spin->value(), spin->decimals());
        return;
    }
    case TPropertyRowKind::Colour:
        paintSwatch(editor->findChild<QLabel *>(QString::fromLatin1(swatchName)), value);
        // The search reaches into a combo too, so one line serves both forms of the colour editor.
        editor->findChild<QLineEdit *>()->setText(value);
        break;
    case TPropertyRowKind::Button:
        editor->findChild<QLineEdit *>()->setText(value);
        break;
    }
    // Text, memo, colour and button rows keep the text just as given. The other kinds have stored
    // their own form and returned above.
    state.row.value = value;
}
