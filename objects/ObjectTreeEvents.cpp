/*
 * Passes posted page requests and a watched widget's mouse events to callbacks, skipping those not
 * set.
 */
#include "objects/ObjectTreeState.h"

#include <QMouseEvent>

bool TObjectTreeEvents::event(QEvent *event)
{
    if (event->type() == TRestorePageEvent::kType) {
        if (restorePage)
            restorePage(static_cast<TRestorePageEvent *>(event)->pageIndex);
        // The request counts as handled even without a callback.
        return true;
    }
    return QObject::event(event);
}

bool TObjectTreeEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && mouseUp) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        mouseUp(mouse->button(), mouse->position().toPoint());
    }
    if (event->type() == QEvent::MouseMove && mouseMove)
        mouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
    // QObject's filter returns false, so the watched widget still receives the event.
    return QObject::eventFilter(watched, event);
}
