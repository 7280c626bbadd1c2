#pragma once

#include "ui/MessageService.h"

#include <QList>
#include <QString>

#include <optional>

class TqvMessageBoxDlg;

// The numbered messages a user can silence with "Don't show again", and their flags.
//
// Each id from 1 to 51 has one flag, on at every program start and kept in memory only; two
// messages with the same id share it. The main window's ShowAgainMessage forwards here:
//
//     ShowAgain::showAgainMessage(7, mtWarning, text);          // OK box, silenced by a tick
//     if (auto answer = ShowAgain::showAgainDialog(26, mtWarning, text, mbYes | mbNo))
//         ...;                                                // nullopt: silenced, skip
//
// Both show through ShowAgain::sharedBox(), the program's one shared box. An id outside 1..51
// has no flag: its message is always shown and nothing is stored.
namespace ShowAgain {

constexpr int FirstId = 1;
constexpr int LastId = 51;

// The program's shared box: "Don't show again" on, five pixels between icon and text.
TqvMessageBoxDlg &sharedBox();

bool isOn(int id);                    // true outside 1..51
void setFlag(int id, bool showAgain); // ignored outside 1..51
void resetFlags();                    // all on, as at program start

// Shows the message with an OK button and the unticked "Don't show again" box, unless its
// flag is off; the tick state is stored into the flag however the box was closed.
void showAgainMessage(int id, TMsgDlgType type, const QString &message);

// The same protocol for a box with other buttons: nullopt when the flag is off and nothing was
// shown, else the box's modal result.
std::optional<int> showAgainDialog(int id, TMsgDlgType type, const QString &message,
                                   TMsgDlgButtons buttons);

// The table of numbered messages. A row either holds a text shown with kind and buttons, or
// only the label the expression hint puts into its text (hintLabel), or both.
struct TShowAgainText
{
    int id;
    TMsgDlgType kind;
    TMsgDlgButtons buttons;
    const char *text;      // nullptr: the id serves only the expression hint
    const char *hintLabel; // nullptr: no expression hint uses the id
};

const QList<TShowAgainText> &messageTable();
// The texts of an id in table order (id 40 has two); empty for an unused id.
QStringList messageTexts(int id);
// The first row of an id that holds a text, for its kind and buttons.
std::optional<TShowAgainText> messageRow(int id);
// The label the expression hint gives an id; empty when it has none.
QString hintLabel(int id);

} // namespace ShowAgain
