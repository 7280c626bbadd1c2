#pragma once

// What the program sets up on its application object before the main window exists: its
// name, its icon and the icon theme its images fall back to. The window title is the
// caption alone: no display name is set for the window system to append to it.
namespace App {

void prepareApplication();

} // namespace App
