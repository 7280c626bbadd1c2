#pragma once

#include <QList>
#include <QString>

// What a left click on a cell of the tables grid does, decided without widgets or model: the
// rule takes the clicked row and column, the cell's text and the few project facts the
// warnings need, and gives a plan that TTableGridPlanExecutor applies.
namespace Tables {

enum class TRowKind { Category, Object };

struct TClickInput
{
    TRowKind row = TRowKind::Object;
    QString category; // the category text of the row (a category row's own text)
    QString kind;     // object rows: the object's kind text ("TABLE", "VIEW", ...)
    int column = -1;
    QString cellText; // the clicked cell ("True", "False" or "")
    // Project facts behind the warnings; a fact that is not needed may stay as it is.
    bool emailAddressesSet = true;   // sender and recipient addresses, trimmed, both given
    bool auditTrailFolderSet = true; // audit trail folder, trimmed, given
    bool captchaEnabled = true;      // the "CAPTCHA" extension is there and enabled
    bool hasMultiUpdateField = true; // a field of the object is on the Multi-Update page
};

// A message of the plan: a numbered show-again message (showAgainId > 0) or a plain
// information box with its text.
struct TPlanMessage
{
    int showAgainId = 0;
    QString text;
    bool operator==(const TPlanMessage &) const = default;
};

struct TCellWrite
{
    int column = -1;
    bool on = false;
    bool operator==(const TCellWrite &) const = default;
};

enum class TPlanAction {
    None,           // nothing changes (the messages, if any, are still shown)
    Refuse,         // the messages, and the click ends there
    SwitchCategory, // the writes go to every object of the category, in row order
    SwitchObject,   // the writes go to the clicked object
    SwitchDefault,  // the object becomes the one default object, or none is
};

struct TClickPlan
{
    TPlanAction action = TPlanAction::None;
    // Object rows: the object is made current (and loaded when it is an unloaded table or
    // view) before the writes; the rule's plan is asked again after a successful load.
    bool usesObject = false;
    // A category switch shows its warnings before the writes; an object switch after them.
    bool messagesFirst = false;
    QList<TPlanMessage> messages;
    // For SwitchCategory also the new text of the clicked category cell.
    QList<TCellWrite> writes;
    // Category columns whose category cells are recomputed after the writes.
    QList<int> recompute;
    bool refreshAllGenerateIcons = false;
    bool refreshGenerateIcon = false; // of the clicked object
    bool defaultOn = false;           // SwitchDefault: the object's new "Default"
};

TClickPlan planClick(const TClickInput &input);

// The category cell of a column from its objects' cells: "True" when all of at least one are
// "True", "False" when none is, "" otherwise.
QString categoryCellText(const QList<QString> &objectCells);

} // namespace Tables
