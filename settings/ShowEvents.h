#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Runs a callback each time the watched widget is shown (a tab's "Show" handler); install it
// with installEventFilter on the widget, owned by the object given as parent.
class TShowEvents : public QObject
{
public:
    TShowEvents(QObject *parent, std::function<void()> onShow)
        : QObject(parent), m_onShow(std::move(onShow))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_onShow();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onShow;
};
