#pragma once

#include <QString>

class TSettingsStore;

// Questions the program asks of the system it runs on.

// Whether a 32-bit program runs on 64-bit Windows. There is no such case here: always false.
bool IsWow64();

// A string value of the machine-wide configuration (see Platform::readMachineString); empty
// when absent.
QString ReadLocalMachineString(const QString &keyPath, const QString &valueName);

// The toolbar layout has been saved before: the settings store has the section "Menu".
bool ToolbarLayoutExists(const TSettingsStore &store);
bool ToolbarLayoutExists();
