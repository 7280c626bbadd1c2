/*
 * Passes questions about the machine and saved settings to the platform layer; without an
 * argument, the toolbar question goes to the program's own store.
 */
#include "core/SystemQueries.h"

#include "platform/MachineRegistry.h"
#include "platform/SettingsStore.h"

bool IsWow64()
{
    return false;
}

QString ReadLocalMachineString(const QString &keyPath, const QString &valueName)
{
    return Platform::readMachineString(keyPath, valueName);
}

bool ToolbarLayoutExists(const TSettingsStore &store)
{
    return store.sectionExists(QStringLiteral("Menu"));
}

bool ToolbarLayoutExists()
{
    return ToolbarLayoutExists(TSettingsStore::program());
}
