#pragma once

#include <QString>

namespace App {

// The program's title: the main window's caption ends with it, and message boxes and the About
// box that are given no caption of their own show it. The application's display name is left
// unset on purpose, because the window system would append it to every window title.
inline QString programTitle()
{
    return QStringLiteral("Varnisto 2021");
}

} // namespace App
