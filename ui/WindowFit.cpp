/*
 * Fits window frames into a screen's work area. centreOver places the window first and then relies
 * on keepOnScreen to correct it. Without a screen the area is empty and the frame stays as it was.
 */
#include "ui/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace App {

QRect fittedInto(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    // Shrinking comes first: std::clamp needs a lower bound no greater than the upper one, which
    // holds once the frame is no larger than the area.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    // In an area 1920 wide from 0, a 600-wide frame at 1500 moves to 1919 - 600 + 1 = 1320.
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() - fitted.height() + 1));
    return fitted;
}

namespace {

QRect workAreaFor(const QWidget &window, const QWidget *owner)
{
    const QScreen *screen = owner && owner->screen() ? owner->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void keepOnScreen(QWidget &window, const QWidget *owner)
{
    const QRect frame = window.frameGeometry();
    const QRect fitted = fittedInto(frame, workAreaFor(window, owner));
    if (fitted == frame)
        return;
    // The frame is larger than the client area by the window manager's decoration.
    const QSize decoration = frame.size() - window.size();
    window.resize(fitted.size() - decoration);
    window.move(fitted.topLeft());
}

void centreOver(QWidget &window, const QWidget &owner)
{
    const QRect over = owner.frameGeometry();
    const QSize size = window.frameGeometry().size();
    window.move(over.center() - QPoint(size.width() / 2, size.height() / 2));
    keepOnScreen(window, &owner);
}

} // namespace App
