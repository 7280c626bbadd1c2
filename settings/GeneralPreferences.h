#pragma once

#include <QStringList>

namespace Settings {

// Every value of Settings\General that the program reads or keeps as a preference; the
// Advanced Settings definition (src/settings.xml) offers each of them once.
const QStringList &generalPreferenceNames();

} // namespace Settings
