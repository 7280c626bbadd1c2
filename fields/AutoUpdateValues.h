#pragma once

#include <QString>
#include <QStringList>

class TSettingsStore;

namespace Fields {

// The items of the Auto-Update Value column: an empty item, then the entries of the comma
// text in order.
QStringList autoUpdateValueList(const QString &commaText);

// The same from "AutoUpdateValues" of "Settings\General" (absent: only the empty item).
QStringList LoadAutoUpdateValueList(const TSettingsStore &store);

} // namespace Fields
