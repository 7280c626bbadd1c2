#include "platform/PropertyGrid.h"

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
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The editor itself, or the one inside a row's box with a "..." button.
template<class T>
T *innerEditor(QWidget *editor)
{
    if (auto *inner = qobject_cast<T *>(editor))
        return inner;
    return editor->findChild<T *>();
}

const QString trueText = QStringLiteral("True");
const char *swatchName = "colourSwatch";

int toInteger(double value)
{
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, low, high));
}

const char *rowNameProperty = "propertyRowName";

bool isOn(const TPropertyRow &row, const QString &value)
{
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
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    header()->resizeSection(0, 200);
    setRootIsDecorated(true);
    connect(this, &QTreeWidget::currentItemChanged, this, &TPropertyGrid::showEditorOf);
}

// Only the current row shows its editor; the others show their values as text, as in the
// program's other property grids.
void TPropertyGrid::showEditorOf(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    for (TRowState &rowState : m_rows) {
        if (!rowState.cell || (rowState.item != current && rowState.item != previous))
            continue;
        rowState.cell->setCurrentIndex(rowState.item == current ? 1 : 0);
    }
}

void TPropertyGrid::mousePressEvent(QMouseEvent *event)
{
    QTreeWidgetItem *const wasCurrent = currentItem();
    QTreeWidget::mousePressEvent(event);
    // A click on a value goes on into its editor.
    QTreeWidgetItem *clicked = itemAt(event->position().toPoint());
    // A click on the image of the focused row is the owner's (a check image toggles).
    if (clicked && clicked == wasCurrent && event->button() == Qt::LeftButton &&
        columnAt(event->position().toPoint().x()) == 0) {
        const QRect cell = visualItemRect(clicked);
        const int iconRight = cell.left() + iconSize().width() + 6;
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            if (it->item == clicked && it->image >= 0 &&
                event->position().toPoint().x() <= iconRight) {
                emit rowImageClicked(it.key());
                return;
            }
    }
    if (!clicked || clicked != currentItem() || columnAt(event->position().toPoint().x()) != 1)
        return;
    for (const TRowState &rowState : std::as_const(m_rows)) {
        if (rowState.item == clicked && rowState.editor && rowState.editor->isEnabled()) {
            rowState.editor->setFocus(Qt::MouseFocusReason);
            break;
        }
    }
}

void TPropertyGrid::setRowImage(const QString &name, int image, const QIcon &icon)
{
    TRowState *found = state(name);
    if (!found)
        return;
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
    return found && found->display ? found->display->text() : QString();
}

void TPropertyGrid::showDisplay(TRowState &rowState)
{
    if (!rowState.display)
        return;
    const QString value = rowState.row.value;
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
    rowState.display->setTextFormat(Qt::PlainText);
    if (rowState.row.masked)
        rowState.display->setText(QString(value.size(), QChar(0x2022)));
    else if (rowState.row.kind == TPropertyRowKind::Memo)
        rowState.display->setText(QString(value).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    else
        rowState.display->setText(value);
}

void TPropertyGrid::addCategory(const QString &name, const QString &caption)
{
    if (m_rows.contains(name))
        return;
    auto *item = new QTreeWidgetItem(this, {caption});
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    item->setFirstColumnSpanned(true);
    item->setBackground(0, palette().button());
    item->setExpanded(true);
    TRowState state;
    state.item = item;
    state.category = true;
    state.row.name = name;
    state.row.caption = caption;
    m_rows.insert(name, state);
}

bool TPropertyGrid::addRow(const TPropertyRow &row, const QString &category)
{
    if (row.name.isEmpty() || m_rows.contains(row.name))
        return false;
    const TRowState *parentState = category.isEmpty() ? nullptr : state(category);
    auto *item = parentState && parentState->category
                     ? new QTreeWidgetItem(parentState->item, {row.caption})
                     : new QTreeWidgetItem(this, {row.caption});
    item->setToolTip(0, row.hint);
    TRowState rowState;
    rowState.item = item;
    rowState.row = row;
    rowState.postedValue = row.value;
    m_rows.insert(row.name, rowState);
    installEditor(m_rows[row.name]);
    m_settingValue = true;
    showValue(m_rows[row.name], row.value);
    m_settingValue = false;
    if (m_searchText.isEmpty()) {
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
    clear();
    m_rows.clear();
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

QStringList TPropertyGrid::rowNames() const
{
    QHash<const QTreeWidgetItem *, QString> names;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        names.insert(it->item, it.key());
    QStringList ordered;
    for (QTreeWidgetItemIterator it(const_cast<TPropertyGrid *>(this)); *it; ++it)
        ordered.append(names.value(*it));
    return ordered;
}

TPropertyRowKind TPropertyGrid::kind(const QString &name) const
{
    const TRowState *found = state(name);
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

void TPropertyGrid::setValue(const QString &name, const QString &value)
{
    TRowState *found = state(name);
    if (!found || found->category)
        return;
    m_settingValue = true;
    showValue(*found, value);
    m_settingValue = false;
    found->postedValue = found->row.value;
}

void TPropertyGrid::setItems(const QString &name, const QStringList &items)
{
    TRowState *found = state(name);
    if (!found || found->row.kind != TPropertyRowKind::Combo)
        return;
    found->row.items = items;
    auto *combo = innerEditor<QComboBox>(found->editor);
    m_settingValue = true;
    combo->clear();
    combo->addItems(items);
    showValue(*found, found->row.value);
    m_settingValue = false;
}

void TPropertyGrid::setKind(const QString &name, TPropertyRowKind kind, const QString &value)
{
    TRowState *found = state(name);
    if (!found || found->category)
        return;
    if (found->row.kind != kind) {
        found->row.kind = kind;
        removeItemWidget(found->item, 1);
        installEditor(*found);
    }
    setValue(name, value);
}

void TPropertyGrid::installEditor(TRowState &rowState)
{
    rowState.editor = createEditor(rowState);
    rowState.editor->setObjectName(rowState.row.name);
    rowState.cell = new QStackedWidget;
    rowState.cell->setObjectName(rowState.row.name + QStringLiteral("Cell"));
    rowState.display = new QLabel;
    rowState.display->setObjectName(rowState.row.name + QStringLiteral("Text"));
    rowState.display->setContentsMargins(3, 0, 3, 0);
    rowState.display->setTextFormat(Qt::PlainText);
    rowState.cell->addWidget(rowState.display);
    rowState.cell->addWidget(rowState.editor);
    rowState.cell->setCurrentIndex(rowState.item == currentItem() ? 1 : 0);
    // The row is as high as its editor, shown or not, so that rows do not jump on focus.
    rowState.item->setSizeHint(1, QSize(-1, qMax(rowState.editor->sizeHint().height(),
                                                 rowState.editor->minimumSizeHint().height())));
    rowState.editor->setEnabled(!rowState.item->isDisabled());
    const TPropertyRowKind kind = rowState.row.kind;
    const bool clears = kind == TPropertyRowKind::Combo || kind == TPropertyRowKind::Font ||
                        kind == TPropertyRowKind::Colour;
    if (rowState.row.clearKey && clears) {
        rowState.editor->setProperty(rowNameProperty, rowState.row.name);
        rowState.editor->installEventFilter(this);
        for (QWidget *child : rowState.editor->findChildren<QWidget *>()) {
            child->setProperty(rowNameProperty, rowState.row.name);
            child->installEventFilter(this);
        }
    }
    setItemWidget(rowState.item, 1, rowState.cell);
    showDisplay(rowState);
}

bool TPropertyGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString name = watched->property(rowNameProperty).toString();
        TRowState *found = name.isEmpty() ? nullptr : state(name);
        if (found && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            m_settingValue = true;
            showValue(*found, QString());
            m_settingValue = false;
            post(name, QString());
            return true;
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

void TPropertyGrid::setRowVisible(const QString &name, bool visible)
{
    if (TRowState *found = state(name)) {
        found->hiddenByOwner = !visible;
        applyVisibility();
    }
}

bool TPropertyGrid::isRowVisible(const QString &name) const
{
    const TRowState *found = state(name);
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
    const TRowState *found = state(name);
    return found ? found->editor : nullptr;
}

bool TPropertyGrid::matchesSearch(const TRowState &state) const
{
    return m_searchText.isEmpty() || state.row.caption.contains(m_searchText, Qt::CaseInsensitive);
}

void TPropertyGrid::applyVisibility()
{
    for (const TRowState &rowState : std::as_const(m_rows)) {
        if (!rowState.category)
            rowState.item->setHidden(rowState.hiddenByOwner || !matchesSearch(rowState));
    }
    // A category is shown while it holds a shown row, or when it is empty and nothing is sought.
    for (const TRowState &rowState : std::as_const(m_rows)) {
        if (!rowState.category)
            continue;
        bool anyShown = false;
        for (int child = 0; child < rowState.item->childCount(); ++child)
            anyShown = anyShown || !rowState.item->child(child)->isHidden();
        const bool emptyShown = rowState.item->childCount() == 0 && m_searchText.isEmpty();
        rowState.item->setHidden(rowState.hiddenByOwner ||
                                 !(anyShown || emptyShown || m_keepCategoriesVisible));
        if (anyShown && !m_searchText.isEmpty())
            rowState.item->setExpanded(true);
    }
}

void TPropertyGrid::post(const QString &name, const QString &value)
{
    TRowState *found = state(name);
    if (!found || m_settingValue)
        return;
    if (m_valueCheck && !m_valueCheck(name, value))
        return;
    found->row.value = value;
    showDisplay(*found);
    if (found->postedValue == value)
        return;
    found->postedValue = value;
    emit rowValueChanged(name, value);
}

TPropertyGrid::TRowState *TPropertyGrid::state(const QString &name)
{
    auto it = m_rows.find(name);
    return it == m_rows.end() ? nullptr : &*it;
}

const TPropertyGrid::TRowState *TPropertyGrid::state(const QString &name) const
{
    auto it = m_rows.constFind(name);
    return it == m_rows.cend() ? nullptr : &*it;
}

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
    connect(edit, &QLineEdit::textEdited, this,
            [this, name = row.name](const QString &text) { post(name, text); });
    return edit;
}

QWidget *TPropertyGrid::createMemoEditor(const TPropertyRow &row)
{
    auto *memo = new QPlainTextEdit;
    memo->setReadOnly(row.readOnly);
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 8);
    connect(memo, &QPlainTextEdit::textChanged, this,
            [this, memo, name = row.name] { post(name, memo->toPlainText()); });
    return memo;
}

QWidget *TPropertyGrid::createCheckEditor(const TPropertyRow &row)
{
    auto *check = new QCheckBox;
    connect(check, &QCheckBox::toggled, this,
            [this, name = row.name, checked = row.checkedText,
             unchecked = row.uncheckedText](bool on) { post(name, on ? checked : unchecked); });
    return row.button ? withButton(row.name, check) : check;
}

QWidget *TPropertyGrid::createComboEditor(const TPropertyRow &row)
{
    auto *combo = new QComboBox;
    combo->setEditable(row.editableCombo);
    combo->addItems(row.items);
    combo->setFrame(false);
    connect(combo, &QComboBox::currentTextChanged, this,
            [this, name = row.name](const QString &text) { post(name, text); });
    return row.button ? withButton(row.name, combo) : combo;
}

QWidget *TPropertyGrid::createSpinEditor(const TPropertyRow &row)
{
    auto *spin = new QSpinBox;
    spin->setRange(toInteger(row.minimum), toInteger(row.maximum));
    spin->setFrame(false);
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
    spin->setLocale(QLocale::c());
    // The full range of a double would make the box as wide as 300 digits.
    spin->setMinimumWidth(60);
    spin->setMaximumWidth(QWIDGETSIZE_MAX);
    spin->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, spin, name = row.name](double value) {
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
    connect(button, &QToolButton::clicked, this, [this, name] { emit rowButtonClicked(name); });
    return box;
}

QWidget *TPropertyGrid::createColourEditor(const TPropertyRow &row)
{
    auto *swatch = new QLabel;
    swatch->setObjectName(QString::fromLatin1(swatchName));
    swatch->setFixedSize(18, 14);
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
    combo->setEditable(true);
    combo->setFrame(false);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const QString &item : row.items)
        combo->addItem(swatchIcon(QColor(item)), item);
    combo->setCurrentIndex(-1);
    combo->lineEdit()->setPlaceholderText(row.emptyText);
    combo->lineEdit()->setReadOnly(row.readOnly);
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, typed);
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
    return withButton(row.name, edit);
}

void TPropertyGrid::showValue(TRowState &state, const QString &value)
{
    showValueInEditor(state, value);
    showDisplay(state);
}

void TPropertyGrid::showValueInEditor(TRowState &state, const QString &value)
{
    QWidget *editor = state.editor;
    switch (state.row.kind) {
    case TPropertyRowKind::Text:
        static_cast<QLineEdit *>(editor)->setText(value);
        break;
    case TPropertyRowKind::Memo:
        static_cast<QPlainTextEdit *>(editor)->setPlainText(value);
        break;
    case TPropertyRowKind::Check: {
        const bool on = isOn(state.row, value);
        innerEditor<QCheckBox>(editor)->setChecked(on);
        state.row.value = state.row.emptyUnset && value.trimmed().isEmpty()
                              ? QString()
                              : (on ? state.row.checkedText : state.row.uncheckedText);
        return;
    }
    case TPropertyRowKind::Combo:
    case TPropertyRowKind::Font: {
        auto *combo = innerEditor<QComboBox>(editor);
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
            spin->setValue(std::max(0, spin->minimum()));
            state.row.value = QString();
            return;
        }
        spin->setValue(value.trimmed().toInt());
        state.row.value = QString::number(spin->value());
        return;
    }
    case TPropertyRowKind::DoubleSpin: {
        auto *spin = static_cast<QDoubleSpinBox *>(editor);
        const QString number = QString(value).trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        // A value with more decimals than the row was given keeps them rather than being rounded.
        const qsizetype point = number.indexOf(QLatin1Char('.'));
        if (point >= 0)
            spin->setDecimals(
                std::clamp<int>(int(number.size() - point - 1), spin->decimals(), 10));
        spin->setValue(number.toDouble());
        state.row.value = numberText(spin->value(), spin->decimals());
        return;
    }
    case TPropertyRowKind::Colour:
        paintSwatch(editor->findChild<QLabel *>(QString::fromLatin1(swatchName)), value);
        editor->findChild<QLineEdit *>()->setText(value);
        break;
    case TPropertyRowKind::Button:
        editor->findChild<QLineEdit *>()->setText(value);
        break;
    }
    state.row.value = value;
}
