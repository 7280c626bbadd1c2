#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the Edit Tag and View Tag panels below the fields grid: tag kinds, the two tag
// toolbars' states, which rows each page shows and which side panels go with it. No widgets:
// the main window applies what these return.
namespace Fields {

// 0: a view tag, 1: a built-in edit tag (or none), 2: a tag of an extension. Any letter case.
int tagKind(const QString &tag);

inline const char *const editTagBarName = "EditTag";
inline const char *const viewTagBarName = "ViewAs";
const QStringList &editTagCaptions(); // "Text" ... "Hidden", in the bar's order
const QStringList &viewTagCaptions(); // "Formatted Text", "Image"

struct TTagButtonState
{
    bool pressed = false;
    bool enabled = true;
    bool operator==(const TTagButtonState &) const = default;
};

// The buttons of a bar after UpdateTagToolbar, in the captions' order.
QList<TTagButtonState> tagToolbarState(const QStringList &captions, const QString &tag,
                                       bool disableAll, bool fileEnabled, bool exclusive);

// From the Data Type cell: binary ("BLOB", "BINARY", "BYTEA") and file-capable (binary, or a
// "TEXT" or "CHAR" type), ignoring case.
struct TDataTypeClass
{
    bool binary = false;
    bool fileCapable = false;
};
TDataTypeClass dataTypeClass(const QString &dataTypeText);

// The arguments of UpdateTagToolbar that follow a field's tag; none for an extension tag.
struct TTagToolbarUpdate
{
    QString bar;
    QString tag;
    bool disableAll = false;
    bool fileEnabled = false;
    bool exclusive = false;
};
std::optional<TTagToolbarUpdate> tagToolbarFor(const QString &tag, const QString &dataTypeText,
                                               const QString &editCellText);

// The page names are the pressed buttons' captions ("Text" ... "Hidden", "Image",
// "Formatted Text"); an empty page shows nothing.
struct TTagPageRow
{
    QString name;
    QString caption;
    QString property; // the field's model property; empty for a category or a computed row
    QString category; // the category the row sits under; empty at the top level
    enum Kind { Category, Text, Check, Spin, Combo, Button } kind = Text;
};
const QList<TTagPageRow> &editTagRows();
const QList<TTagPageRow> &viewTagRows();
// The rows a page makes visible, categories included, in the grid's order. "Multiple" of the
// SELECT and FILE pages only for a string field.
QStringList editTagPageRows(const QString &page, bool stringField);
QStringList viewTagPageRows(const QString &page);
// The row a page focuses: its first category row, or its first row when it has none.
QString pageFocusRow(const QStringList &pageRows, const QList<TTagPageRow> &rows);
// Whether a page runs the validation rows (every Edit Tag page but HIDDEN).
bool pageHasValidation(const QString &page);

// ReShowTab step 2: whether the User Values and Lookup Table panels may stay shown.
bool lookupPanelsMayStay(const QString &page, const QString &lookupKind);

struct TSidePanels
{
    bool userValues = false;
    bool lookupTable = false;
    bool operator==(const TSidePanels &) const = default;
};
// The side panels an Edit Tag page shows, by the field's lookup kind ("Table", "Values", "").
TSidePanels sidePanelsFor(const QString &page, const QString &lookupKind);
// The Edit Tag toggle: the side panels by the pressed caption and "Use lookup table".
TSidePanels sidePanelsOnToggle(bool editTagShown, const QString &page, const QString &linkTable);

// The lower pane of the Fields tab shows while either tag panel does.
inline bool lowerPaneVisible(bool viewTagShown, bool editTagShown)
{
    return viewTagShown || editTagShown;
}

// Toolbars that stay where they are: "EditTag", "ViewAs", "Value" and "Main".
bool toolbarCanDock(const QString &toolbarName);

// The text in place of the Edit Tag grid when no edit control is pressed, and in place of a
// page when the field has an extension's tag.
QString editTagNotApplicableText();
QString extensionTagText(const QString &tag);

// The status hint of a hovered control (Timer1's tag holds the id of the control whose hint
// is shown, 0 once cleared): whether to stop the timer and whether to show the hint.
struct THintStep
{
    bool stopTimer = false;
    bool showHint = false;
};
THintStep hintHoverStep(qintptr timerTag, bool timerRunning, qintptr controlId);

// The User Values toolbar: the row a move of the focused row ends on, none when it stays.
std::optional<int> rowAfterUp(int row, int count);
std::optional<int> rowAfterDown(int row, int count);

} // namespace Fields
