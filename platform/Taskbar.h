#pragma once

class QWidget;

// The taskbar button's progress indicator and the choice of the window that owns the button.
// This desktop has neither, so every call is accepted and does nothing; the one question
// "does the system have them?" ("Windows 7 or later" on Windows) is answered here.
namespace Taskbar {

bool progressAvailable();
void setMainFormOnTaskbar(bool onTaskbar);
void setNoProgress(QWidget *window);

} // namespace Taskbar
