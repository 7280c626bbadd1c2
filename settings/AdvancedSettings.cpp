/*
 * Turns an edited advanced-settings row into a description of its consequences, and checks folders
 * the user enters. advancedRowEffect only decides: it fills a TAdvancedRowEffect with the storage
 * target and follow-up actions and writes nothing. storeGeneralRow then carries out the general
 * part of that effect on the settings store. The folder checks are separate and read only the file
 * system.
 */
#include "settings/AdvancedSettings.h"

#include "platform/SettingsStore.h"
#include "settings/SettingDefinition.h"

#include <QDir>
#include <QFileInfo>

namespace Settings {

namespace {

const QString kGeneral = QStringLiteral("Settings\\General");

bool is(const QString &id, const char *name)
{
    return id == QLatin1String(name);
}

// Keeps at least one character, so the root "/" survives, while "/opt/node//" becomes "/opt/node".
QString withoutTrailingDelimiter(QString folder)
{
    while (folder.size() > 1 &&
           (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

} // namespace

// The position in this list is the number put into effect.scrollbarMode, so reordering the names
// changes what each one means.
const QStringList &scrollbarModeNames()
{
    static const QStringList names{QStringLiteral("Default"), QStringLiteral("Touch"),
                                   QStringLiteral("Classic"), QStringLiteral("Hybrid")};
    return names;
}

TAdvancedRowEffect advancedRowEffect(const QString &section, const QString &id, int tag,
                                     const QString &value, bool projectOpen,
                                     const QString &projectFile)
{
    TAdvancedRowEffect effect;
    effect.name = id;
    effect.value = value;
    // A blank NodePath is still stored, but sets no nodeFolder.
    const bool nodeRow = is(id, "NodePath") && !value.trimmed().isEmpty();
    if (section == QLatin1String("General")) {
        // Tested before the tag, so the key goes its own way whatever its tag; with no project
        // file it is not stored at all. This id alone is matched without regard to case.
        if (id.compare(QLatin1String("TeamEncryptionKey"), Qt::CaseInsensitive) == 0)
            effect.store = projectFile.isEmpty() ? TAdvancedRowEffect::TStore::Nothing
                                                 : TAdvancedRowEffect::TStore::EncryptionKey;
        else if (tag == TagInteger)
            effect.store = value.trimmed().isEmpty() ? TAdvancedRowEffect::TStore::GeneralRemove
                                                     : TAdvancedRowEffect::TStore::GeneralInteger;
        else
            effect.store = TAdvancedRowEffect::TStore::GeneralText;
        // Follow-ups are independent of the storage target chosen above. "Classic" gives
        // scrollbarMode 2; a name not in the list leaves the field at its default.
        if (is(id, "CustomValidationFunctions"))
            effect.reloadValidationList = true;
        else if (is(id, "AutoUpdateValues"))
            effect.reloadAutoUpdateValues = true;
        else if (nodeRow)
            effect.nodeFolder = value;
        else if (is(id, "ScrollbarMode") && scrollbarModeNames().contains(value))
            effect.scrollbarMode = int(scrollbarModeNames().indexOf(value));
        return effect;
    }
    // Rows outside "General" belong to the project; with none open the effect carries just the
    // name and value.
    if (!projectOpen)
        return effect;
    effect.store = TAdvancedRowEffect::TStore::ProjectSetting;
    if (is(id, "ProjName"))
        effect.renameTo = value;
    else if (nodeRow)
        effect.nodeFolder = value;
    return effect;
}

void storeGeneralRow(TSettingsStore &store, const TAdvancedRowEffect &effect,
                     const QString &projectFile)
{
    switch (effect.store) {
    case TAdvancedRowEffect::TStore::GeneralText:
        store.writeString(kGeneral, effect.name, effect.value);
        break;
    // Text that is no int, or overflows one, deletes the entry instead of keeping the old number:
    // " 42 " stores 42, "4x" removes the value.
    case TAdvancedRowEffect::TStore::GeneralInteger: {
        bool ok = false;
        const int number = effect.value.trimmed().toInt(&ok);
        if (ok)
            store.writeInteger(kGeneral, effect.name, number);
        else
            store.deleteValue(kGeneral, effect.name);
        break;
    }
    case TAdvancedRowEffect::TStore::GeneralRemove:
        store.deleteValue(kGeneral, effect.name);
        break;
    case TAdvancedRowEffect::TStore::EncryptionKey:
        writeTeamEncryptionKey(store, projectFile, effect.value);
        break;
    // ProjectSetting also ends here unwritten, so the caller must handle it.
    default:
        break;
    }
}

// Returns the folder without trailing delimiters, or nullopt unless it holds an executable file
// "node".
std::optional<QString> nodeFolderOf(const QString &folder)
{
    const QString bare = withoutTrailingDelimiter(folder);
    const QFileInfo node(QDir(bare).filePath(QStringLiteral("node")));
    if (node.isFile() && node.isExecutable())
        return bare;
    return std::nullopt;
}

QString nodeNotFoundMessage(const QString &folder)
{
    return QStringLiteral("node.exe (>= %1.%2) not found in %3.")
        .arg(12)
        .arg(13)
        .arg(withoutTrailingDelimiter(folder));
}

std::optional<QString> baseFolderProblem(const QString &folder)
{
    const QString bare = withoutTrailingDelimiter(folder.trimmed());
    // Must precede the directory checks, since QDir takes an empty path as the current directory.
    if (bare.isEmpty())
        return QStringLiteral("The base folder (data files) cannot be empty.");
    const QDir base(bare);
    if (!QFileInfo(bare).isDir())
        return QStringLiteral("The base folder %1 does not exist.").arg(bare);
    if (!QFileInfo(base.filePath(QStringLiteral("src/settings.xml"))).isFile() ||
        !QFileInfo(base.filePath(QStringLiteral("languages"))).isDir())
        return QStringLiteral("%1 is not a base folder: it holds no src/settings.xml or no "
                              "languages folder.")
            .arg(bare);
    return std::nullopt;
}

} // namespace Settings
