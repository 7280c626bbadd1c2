#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Holds the drawing of a window from its creation to its end: the window's requests to draw
// what changed are kept back, and one request at the end draws all that changed meanwhile, once.
// A hold inside another one leaves that to the outer one.
class TDrawingHeld : public QObject
{
public:
    explicit TDrawingHeld(QWidget &window);
    ~TDrawingHeld() override;

    // Whether the window of widget is held now, so that nothing of it is drawn until the hold
    // ends. Under a message the window draws as usual (it may be uncovered while the message
    // waits): it is not held then.
    static bool holds(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    bool m_outer = false;
    bool m_keptBack = false;
};

// Turns a widget's updates off while it lives and back on at its end, so that what is changed
// meanwhile is drawn once, whole. Under a held window (TDrawingHeld) it does nothing: nothing is
// drawn meanwhile anyway, and the updates turned back on would draw the widget and every widget
// in it again, also what did not change.
class TUpdatesOff
{
public:
    explicit TUpdatesOff(QWidget *widget);
    ~TUpdatesOff();
    TUpdatesOff(const TUpdatesOff &) = delete;
    TUpdatesOff &operator=(const TUpdatesOff &) = delete;

    // Whether the updates were turned off (and are turned back to what they were at the end).
    bool turnedOff() const { return m_widget != nullptr; }

private:
    QPointer<QWidget> m_widget;
    bool m_was = true;
};
