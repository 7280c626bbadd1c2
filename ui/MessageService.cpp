/*
 * Outside test mode run() is a plain exec(). In test mode it records the box, then takes answers
 * from testQueue() and clicks the dialog's own buttons until it finishes. The queue, the record
 * and the mode are function-local statics that carry over from one box to the next; clearTest()
 * empties the first two and leaves the mode as it is.
 */
#include "ui/MessageService.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>

#include <optional>
#include <stdexcept>

QStringList TMessageShown::buttonCaptions() const
{
    QStringList captions;
    for (const TMessageButton &button : buttons)
        captions << button.caption;
    return captions;
}

namespace MessageService {

namespace {

std::optional<bool> &testModeOverride()
{
    static std::optional<bool> value;
    return value;
}

TMessageShown recordedCopy(const TMessageShown &shown)
{
    TMessageShown copy = shown;
    // The record can outlive the dialog, so a button pointer kept in it could dangle.
    for (TMessageButton &button : copy.buttons)
        button.widget = nullptr;
    return copy;
}

QAbstractButton *buttonFor(const TMessageShown &shown, const TQueuedAnswer &answer)
{
    for (const TMessageButton &button : shown.buttons) {
        // An empty caption selects by modal result, otherwise the caption must match exactly and
        // the result is ignored. The first match with a live widget wins.
        const bool matches = answer.caption.isEmpty() ? button.result == answer.button
                                                      : button.caption == answer.caption;
        if (matches && button.widget)
            return button.widget;
    }
    return nullptr;
}

// Clicks the queued buttons until one of them ends the box; a close from the title bar ends
// it when the queue runs dry or asks for a Cancel the box does not have.
void answer(QDialog &dialog, const TMessageShown &shown, QCheckBox *showAgainBox)
{
    bool finished = false;
    // A click on a button with result 0 emits no finished signal, so the loop goes on to the next
    // answer.
    const auto connection = QObject::connect(&dialog, &QDialog::finished, &dialog,
                                             [&finished](int) { finished = true; });
    while (!finished) {
        if (testQueue().empty()) {
            dialog.reject();
            // Needed for a dialog that refuses reject(), as TDLLForm can: it never emits finished,
            // and the loop would not end.
            break;
        }
        const TQueuedAnswer next = testQueue().front();
        testQueue().pop();
        // Clicked only when the state differs, as a click toggles the box; click() also runs its
        // clicked handlers, which setChecked() would not.
        if (showAgainBox && showAgainBox->isChecked() != next.tick)
            showAgainBox->click();
        QAbstractButton *button = buttonFor(shown, next);
        if (button) {
            button->click();
        } else if (next.caption.isEmpty() && next.button == mrCancel) {
            dialog.reject();
        } else {
            // The lambda refers to a local variable and the dialog outlives this call, so the
            // connection must go on every way out.
            QObject::disconnect(connection);
            throw std::logic_error(
                QStringLiteral("A queued answer names a button the box \"%1\" does not have: %2")
                    .arg(shown.text,
                         next.caption.isEmpty() ? QString::number(next.button) : next.caption)
                    .toStdString());
        }
    }
    QObject::disconnect(connection);
}

} // namespace

bool testMode()
{
    return testModeOverride().value_or(false);
}

void setTestMode(bool on)
{
    testModeOverride() = on;
}

std::queue<TQueuedAnswer> &testQueue()
{
    static std::queue<TQueuedAnswer> queue;
    return queue;
}

QList<TMessageShown> &shown()
{
    static QList<TMessageShown> record;
    return record;
}

QStringList shownTexts()
{
    QStringList texts;
    for (const TMessageShown &box : shown())
        texts << box.text;
    return texts;
}

void clearTest()
{
    testQueue() = {};
    shown().clear();
}

int run(QDialog &dialog, const TMessageShown &what, QCheckBox *showAgainBox)
{
    if (!testMode())
        return dialog.exec();
    // Recorded before it is answered, so the box is in shown() even when answer() throws.
    shown().append(recordedCopy(what));
    answer(dialog, what, showAgainBox);
    return dialog.result();
}

} // namespace MessageService
