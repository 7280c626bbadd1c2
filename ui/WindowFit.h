#pragma once

#include <QRect>

class QWidget;

// Windows kept where the user can reach them: on the screen's work area, whole.
namespace App {

// The frame moved (and, when larger, shrunk) so that it lies inside `area`.
QRect fittedInto(const QRect &frame, const QRect &area);

// Moves and shrinks the window so that its frame lies on the work area of the screen it is on
// (the screen of `owner` when given, else the primary screen).
void keepOnScreen(QWidget &window, const QWidget *owner = nullptr);

// Places the window centred over `owner`, then keeps it on screen.
void centreOver(QWidget &window, const QWidget &owner);

} // namespace App
