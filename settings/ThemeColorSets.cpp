/*
 * Lists the setting names of two colour groups and tests whether a group is filled in; each list
 * is built on first use and returned by reference, so callers share one copy.
 */
#include "settings/ThemeColorSets.h"

namespace Settings {

const QStringList &bootstrapColorSettings()
{
    static const QStringList names{QStringLiteral("ThemePrimary"), QStringLiteral("ThemeSecondary"),
                                   QStringLiteral("ThemeSuccess"), QStringLiteral("ThemeInfo"),
                                   QStringLiteral("ThemeWarning"), QStringLiteral("ThemeDanger"),
                                   QStringLiteral("ThemeLight"),   QStringLiteral("ThemeDark")};
    return names;
}

const QStringList &adminLteColorSettings()
{
    static const QStringList names{
        QStringLiteral("ThemeNavy"),   QStringLiteral("ThemeOlive"),
        QStringLiteral("ThemeLime"),   QStringLiteral("ThemeFuchsia"),
        QStringLiteral("ThemeMaroon"), QStringLiteral("ThemeGrayXLight")};
    return names;
}

bool hasColorSet(const QStringList &names, const std::function<QString(const QString &)> &setting)
{
    // The first blank value ends the search, so "  " fails the set just as an unset name does. An
    // empty list of names counts as complete.
    for (const QString &name : names) {
        if (setting(name).trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace Settings
