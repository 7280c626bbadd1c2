/*
 * Work for a visible widget runs at once; otherwise an event filter owned by the widget waits for
 * its first show event, and goes with the widget if that never comes.
 */
#include "ui/FirstShow.h"

#include <QEvent>
#include <QWidget>

namespace Ui {

namespace {

// Runs its work on the widget's first show event, then goes.
class TFirstShow : public QObject
{
public:
    TFirstShow(QWidget &widget, std::function<void()> work)
        : QObject(&widget), m_work(std::move(work))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            // Removed before the work runs, so a show event raised by the work cannot start it
            // again. The deletion is deferred because m_work is still executing inside this
            // object.
            watched->removeEventFilter(this);
            deleteLater();
            m_work();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_work;
};

} // namespace

void onFirstShow(QWidget &widget, std::function<void()> work)
{
    if (widget.isVisible()) {
        work();
        return;
    }
    new TFirstShow(widget, std::move(work));
}

} // namespace Ui
