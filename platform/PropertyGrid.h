#pragma once

#include "platform/DrawingHold.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <limits>
#include <optional>

class QLineEdit;
class QTreeWidgetItem;

enum class TPropertyRowKind { Text, Memo, Check, Combo, Spin, DoubleSpin, Colour, Font, Button };

// One editor row of a property grid. Values are texts throughout: a check row holds "True" or
// "False", a spin row an integer, a double spin row a number with a full stop, a colour row
// "#RRGGBB" (or empty), a font row a font family list.
struct TPropertyRow
{
    QString name;
    QString caption;
    TPropertyRowKind kind = TPropertyRowKind::Text;
    QString value;
    QStringList items;          // combo rows
    bool editableCombo = false; // a combo row that also takes typed text
    double minimum = std::numeric_limits<double>::lowest(); // spin rows: full range by default
    double maximum = std::numeric_limits<double>::max();
    int decimals = 2;      // double spin rows
    bool readOnly = false; // text of a button row can only be set by its owner then
    QString hint;          // tool tip of the caption
    QString emptyText;     // shown greyed while a text or colour row is empty
    bool clearKey = false; // the Del key empties the row (combo, font and colour rows)
    // Check rows: the texts of the two states. With emptyUnset an empty value stays empty
    // (shown unchecked) until the box is clicked; a spin row with it stays empty likewise.
    QString checkedText = QStringLiteral("True");
    QString uncheckedText = QStringLiteral("False");
    bool emptyUnset = false;
    // Check rows with a third state the user sets (a grayed box): its text; empty = two states.
    QString partialText;
    bool masked = false; // text rows: the value is shown as bullets, in the cell and the editor
    bool button = false; // check and combo rows: a "..." button beside the editor
    // Text rows: the captions of one or two buttons after the editor (a glyph, "..."); a click
    // reports the button's index (rowButtonIndexClicked).
    QStringList buttons;
    // Colour rows with colour items get a drop-down of them (each shown as its colour text)
    // beside the "..." button.
};

// A vertical property grid: collapsible category rows, and editor rows whose value cell shows
// the value as text and the row's editor only while the row is the current one. Rows are found by
// their name. A row posts its value at once (rowValueChanged): a check or a list choice on the
// click, a typed value on every key; values set by the owner (setValue) are not posted. Colour and
// button rows have a "..." button whose click is handed to the owner (rowButtonClicked), who opens
// its own picker or dialog. A row's editor widget is made only when it is first needed (the row
// becomes current, or the owner asks for it), so that a long sheet loads without a widget per
// row; until then the value cell is the row's own text.
class TPropertyGrid : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TPropertyGrid(QWidget *parent = nullptr);

    void addCategory(const QString &name, const QString &caption);
    // Adds the row under the named category, or at the top level when category is empty.
    // A name that exists already replaces nothing and returns false.
    bool addRow(const TPropertyRow &row, const QString &category = {});
    void clearRows();
    // The rows directly under a row (a category or an editor row with child rows), in order.
    QStringList childRows(const QString &name) const;
    // Removes a row with its child rows.
    void removeRow(const QString &name);

    bool hasRow(const QString &name) const;
    bool isCategory(const QString &name) const;
    QStringList rowNames() const; // in the grid's order, categories included
    TPropertyRowKind kind(const QString &name) const;
    QString caption(const QString &name) const;
    // The name of the row an item shows (currentItemChanged hands out items); empty for none.
    QString rowNameOf(const QTreeWidgetItem *item) const { return m_names.value(item); }

    QString value(const QString &name) const;
    void setValue(const QString &name, const QString &value);
    void setItems(const QString &name, const QStringList &items); // combo rows
    // Gives the row another editor kind and then the value; the row keeps its place, caption
    // and settings. The value is not posted.
    void setKind(const QString &name, TPropertyRowKind kind, const QString &value);

    void setRowVisible(const QString &name, bool visible);
    bool isRowVisible(const QString &name) const; // by the owner, whatever the search shows
    void setRowEnabled(const QString &name, bool enabled);
    bool isRowEnabled(const QString &name) const;
    void setCategoryExpanded(const QString &name, bool expanded);
    // Moves a row under another category, before the row named before (at the end when before
    // is empty or not in that category). The row keeps its value and settings.
    void moveRow(const QString &name, const QString &category, const QString &before = {});
    // The category row a row stands under; empty at the top level.
    QString categoryOf(const QString &name) const;
    // A check row without a value: shown unchecked and inactive, and a click on it is refused
    // (nothing posted) until the owner gives it a value again (setValue clears the state).
    void setNull(const QString &name, bool null);
    bool isNull(const QString &name) const;
    // Between beginUpdate and endUpdate the grid neither repaints nor works out which rows show;
    // both happen once at the end. Pairs nest. Under a held window (TDrawingHeld) nothing is
    // drawn meanwhile anyway, and the grid's updates stay on: at the end only what changed is
    // drawn again.
    void beginUpdate();
    void endUpdate();
    // Makes the first shown category row current and scrolls to it; returns its name, empty
    // when no category row is shown.
    QString focusFirstVisibleCategory();

    // Shows only rows whose caption contains text (ignoring letter case) and the categories
    // that hold one; the empty text shows every row again. Returns the matching rows' names.
    QStringList search(const QString &text);
    QString searchText() const { return m_searchText; }
    // Category rows stay shown when every row under them is hidden (by search or by the owner).
    void setKeepCategoriesVisible(bool keep);
    // The width of the caption column in pixels.
    void setCaptionWidth(int width);
    int captionWidth() const;

    // The editor widget of a row, for the owner's focus handling and for tests; made on the
    // first call when the row has none yet. It is shown only while its row is current.
    QWidget *editor(const QString &name) const;
    bool hasEditor(const QString &name) const; // whether the widget has been made
    // The text the value cell shows while the row is not current.
    QString displayedText(const QString &name) const;
    // A row's image before its caption (-1: none); clicking it emits rowImageClicked.
    void setRowImage(const QString &name, int image, const QIcon &icon);
    int rowImage(const QString &name) const;
    // A check of every value a user enters: a refused value is neither kept nor posted, and the
    // row's editor stays open with it, for the user to correct or abandon (Esc).
    using TValueCheck = std::function<bool(const QString &name, const QString &value)>;
    void setValueCheck(TValueCheck check) { m_valueCheck = std::move(check); }

signals:
    void rowValueChanged(const QString &name, const QString &value);
    // The first (or only) button of a row; rowButtonIndexClicked gives every button's index.
    void rowButtonClicked(const QString &name);
    void rowButtonIndexClicked(const QString &name, int index);
    void rowImageClicked(const QString &name);
    // A text or button row's edit ended (Enter, or the focus left its editor), with the text
    // the editor holds then; emitted whether or not the text changed.
    void rowEditFinished(const QString &name, const QString &value);

private:
    struct TRowState
    {
        QTreeWidgetItem *item = nullptr;
        bool category = false;
        TPropertyRow row;
        QWidget *editor = nullptr;
        class QStackedWidget *cell = nullptr; // the value as text, or the editor
        class QLabel *display = nullptr;
        bool hiddenByOwner = false;
        int image = -1;
        QString postedValue;
        bool null = false;
        int decimals = 2; // double spin rows: grows with the decimals of the values shown
    };

    QWidget *createEditor(const TRowState &state);
    QWidget *createTextEditor(const TPropertyRow &row);
    QWidget *createMemoEditor(const TPropertyRow &row);
    QWidget *createCheckEditor(const TPropertyRow &row);
    QWidget *createComboEditor(const TPropertyRow &row);
    QWidget *createSpinEditor(const TPropertyRow &row);
    QWidget *createDoubleSpinEditor(const TPropertyRow &row);
    QWidget *createColourEditor(const TPropertyRow &row);
    QWidget *createFontEditor(const TPropertyRow &row);
    QWidget *createButtonEditor(const TPropertyRow &row);
    void reportEditEnd(const QString &name, QLineEdit *edit);
    QWidget *withButton(const QString &name, QWidget *field, QWidget *swatch = nullptr);
    QWidget *withButtons(const QString &name, QWidget *field, const QStringList &captions);
    void ensureEditor(TRowState &state);
    void dropEditor(TRowState &state);
    int rowHeight(const TRowState &state);
    QString normalized(TRowState &state, const QString &value) const;
    void applyNull(TRowState &state);
    void showDisplay(TRowState &state);
    void showEditorOf(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // A category's span across both columns and a row's height, each of which has the view lay
    // out or an editor measured, wait for the grid's first show: a grid of a page never shown
    // costs neither. Rows added or changed while the grid shows are settled at once.
    void settleWhenShown(const QString &name);
    void settleRows();

    void post(const QString &name, const QString &value);
    void showValue(TRowState &state, const QString &value);
    void showValueInEditor(TRowState &state, const QString &value);
    void applyVisibility();
    bool matchesSearch(const TRowState &state) const;
    TRowState *state(const QString &name);
    const TRowState *state(const QString &name) const;

    QHash<QString, TRowState> m_rows;
    QHash<const QTreeWidgetItem *, QString> m_names;
    int m_updateDepth = 0;
    std::optional<TUpdatesOff> m_updatesOff;
    QSet<QString> m_unsettled;
    bool m_visibilityPending = false;
    TValueCheck m_valueCheck;
    QString m_searchText;
    bool m_settingValue = false;
    bool m_keepCategoriesVisible = false;
};
