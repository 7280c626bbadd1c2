/*
 * Filters a window's UpdateRequest events while a hold lives and posts one at its end if any was
 * kept back. A dynamic property on the window marks the hold, so nested holds and TUpdatesOff find
 * it and stand aside.
 */
#include "platform/DrawingHold.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

namespace {

constexpr const char *kDrawingHeld = "varnistoDrawingHeld";

} // namespace

TDrawingHeld::TDrawingHeld(QWidget &window) : m_window(&window)
{
    // A nested hold leaves m_outer false, so its destructor touches neither the filter nor the
    // mark.
    if (window.property(kDrawingHeld).toBool())
        return;
    window.setProperty(kDrawingHeld, true);
    window.installEventFilter(this);
    m_outer = true;
}

TDrawingHeld::~TDrawingHeld()
{
    // m_window turns null if the window is destroyed first.
    if (!m_outer || !m_window)
        return;
    m_window->removeEventFilter(this);
    m_window->setProperty(kDrawingHeld, false);
    if (m_keptBack)
        QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
}

bool TDrawingHeld::holds(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    return window && window->property(kDrawingHeld).toBool() && !QApplication::activeModalWidget();
}

bool TDrawingHeld::eventFilter(QObject *watched, QEvent *event)
{
    // While a modal dialog is open the request passes, matching holds().
    if (watched == m_window && event->type() == QEvent::UpdateRequest &&
        !QApplication::activeModalWidget()) {
        m_keptBack = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

TUpdatesOff::TUpdatesOff(QWidget *widget)
{
    if (!widget || TDrawingHeld::holds(widget))
        return;
    m_widget = widget;
    m_was = widget->updatesEnabled();
    widget->setUpdatesEnabled(false);
}

TUpdatesOff::~TUpdatesOff()
{
    if (m_widget)
        m_widget->setUpdatesEnabled(m_was);
}
