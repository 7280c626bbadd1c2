#pragma once

#include <QStyle>

class QAction;
class QLineEdit;
class QWidget;

// The style's images of a line edit's buttons come from the icon theme, and the theme's first
// look-up reads each of its folders. These put that look-up off from the start-up of a window
// to the first time the button can be seen.
namespace Ui {

// Gives the box its clear button once it holds text, which is when the button shows.
void clearButtonOnFirstText(QLineEdit &edit);

// Gives the action the style's image when the widget that holds it is first shown.
void standardIconOnFirstShow(QWidget &holder, QAction &action, QStyle::StandardPixmap image);

} // namespace Ui
