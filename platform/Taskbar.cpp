/*
 * Answers the progress query with false and ignores both requests.
 */
#include "platform/Taskbar.h"

namespace Taskbar {

bool progressAvailable()
{
    return false;
}

void setMainFormOnTaskbar(bool) {}

void setNoProgress(QWidget *) {}

} // namespace Taskbar
