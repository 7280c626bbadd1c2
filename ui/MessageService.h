#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <queue>

class QAbstractButton;
class QCheckBox;
class QDialog;

// The kinds and buttons of the program's message boxes, numbered as the program has always
// numbered them, so that stored or passed values keep their meaning.
enum TMsgDlgType {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4
};

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// Modal results; 1 to 7 are the numbers the Windows message box uses too.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 12,
};

// One button of a box as the user sees it.
struct TMessageButton
{
    QString caption;
    int result = mrNone;               // the modal result a click gives (0: the box stays open)
    QAbstractButton *widget = nullptr; // the live button; null in the recorded copy
};

// Everything a box shows, as recorded in tests.
struct TMessageShown
{
    QString caption;
    QString text;
    TMsgDlgType kind = mtCustom;
    QList<TMessageButton> buttons; // in the order they appear, left to right
    bool showAgainBox = false;     // the "Don't show again" box is there
    bool showAgainTicked = false;  // it was ticked when the box opened
    int defaultButton = -1;        // index into buttons of the button with the focus
    bool html = false;             // the text is shown as rich text, unformatted

    QStringList buttonCaptions() const;
};

// An answer a test queues, {button, tick} or byCaption(caption, tick): the button whose modal
// result is `button` (or the button with that caption) is clicked, after the "Don't show again" box
// was set to `tick`. button == mrCancel with no such button, or an empty queue, answers as a close
// from the title bar.
struct TQueuedAnswer
{
    TQueuedAnswer(int buttonResult = mrOk, bool ticked = false) : button(buttonResult), tick(ticked)
    {}
    static TQueuedAnswer byCaption(const QString &buttonCaption, bool ticked = false)
    {
        TQueuedAnswer answer(mrNone, ticked);
        answer.caption = buttonCaption;
        return answer;
    }

    int button;
    bool tick;
    QString caption;
};

// Every message box of the program is run through here. Normally it shows the box modally.
// In test mode it does not show it: it records what would have been shown and answers with
// the next queued answer by clicking that button (and the check box) itself, so the box's
// own click handling produces the result, exactly as for a user.
//
// Test mode is off in the program whatever the platform; only a test's main switches it on, with
// setTestMode(true).
//
// A box of another shape (a timed box with custom captions, a form with its own buttons) is
// run through the same path with run(): give the dialog, its description with the live
// buttons, and its "Don't show again" box if it has one.
namespace MessageService {

// Runs `dialog` modally (or answers it in test mode) and returns QDialog::exec()'s result.
// `shown.buttons[i].widget` must be the live buttons; a Help-like button (result 0) is
// clicked and the next answer taken, since such a click leaves the box open.
int run(QDialog &dialog, const TMessageShown &shown, QCheckBox *showAgainBox = nullptr);

bool testMode();
void setTestMode(bool on);

// Test API: queue answers before the code under test shows its boxes, read what it showed.
std::queue<TQueuedAnswer> &testQueue();
QList<TMessageShown> &shown();
// The texts of the recorded boxes, in the order they were shown.
QStringList shownTexts();
// Empties both the queue and the record.
void clearTest();

} // namespace MessageService
