/*
 * Keeps the names of the general preferences in a single list, names only, without values or
 * defaults.
 */
#include "settings/GeneralPreferences.h"

namespace Settings {

const QStringList &generalPreferenceNames()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // while the program runs and callers need not copy it.
    static const QStringList names{
        QStringLiteral("GitPath"),
        QStringLiteral("MainFormOnTaskbar"),
        QStringLiteral("ScrollbarMode"),
        QStringLiteral("UpdateTemplateOnStart"),
        QStringLiteral("TemplateBaseUrl"),
        QStringLiteral("TemplateCheckUrl"),
        QStringLiteral("PackageRegistryUrl"),
        QStringLiteral("HomePageUrl"),
        QStringLiteral("MaxProjectBackupCount"),
        QStringLiteral("ConnectTimeout"),
        QStringLiteral("WordWrap"),
        QStringLiteral("FilterMenuItems"),
        QStringLiteral("AutoUpdateValues"),
        QStringLiteral("CustomValidationFunctions"),
        QStringLiteral("TeamEncryptionKey"),
        QStringLiteral("DefaultUserIDAllow"),
    };
    return names;
}

} // namespace Settings
