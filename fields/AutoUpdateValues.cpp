/*
 * Builds the choices for an auto-update value by splitting comma text, given directly or read from
 * the settings store, behind a leading empty item.
 */
#include "fields/AutoUpdateValues.h"

#include "core/CommaText.h"
#include "platform/SettingsStore.h"

namespace Fields {

QStringList autoUpdateValueList(const QString &commaText)
{
    return QStringList{QString()} + splitCommaText(commaText);
}

QStringList LoadAutoUpdateValueList(const TSettingsStore &store)
{
    return autoUpdateValueList(store.readString(QStringLiteral("Settings\\General"),
                                                QStringLiteral("AutoUpdateValues"), QString()));
}

} // namespace Fields
