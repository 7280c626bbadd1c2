#pragma once

#include <functional>

class QWidget;

namespace Ui {

// Runs the work when the widget is first shown, before its first paint (at once when it is
// shown already): for what a hidden page does not need until it can be seen.
void onFirstShow(QWidget &widget, std::function<void()> work);

} // namespace Ui
