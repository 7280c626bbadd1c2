#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TSettingsStore;

namespace Settings {

// Where one row of the Advanced Settings sheet goes after OK, and what it sets off.
struct TAdvancedRowEffect
{
    enum class TStore {
        Nothing,        // a project row while no project is open
        GeneralText,    // Settings\General, as text
        GeneralInteger, // Settings\General, as an integer
        GeneralRemove,  // an empty INTEGER row: the stored value goes
        EncryptionKey,  // the project file's TeamEncryptionKey, sealed
        ProjectSetting  // the project setting of the row's name
    };
    TStore store = TStore::Nothing;
    QString name;
    QString value;
    bool reloadValidationList = false;
    bool reloadAutoUpdateValues = false;
    std::optional<QString> nodeFolder; // the folder to check for node
    std::optional<int> scrollbarMode;  // 0 Default, 1 Touch, 2 Classic, 3 Hybrid
    std::optional<QString> renameTo;   // ProjName: the project's new name
};

// The dispatcher of one editor row: `section` is the name of the row's category row (empty
// when the sheet has a single section), `tag` its kind (Settings::TSheetTag).
TAdvancedRowEffect advancedRowEffect(const QString &section, const QString &id, int tag,
                                     const QString &value, bool projectOpen,
                                     const QString &projectFile);

// Writes a General row's value (the store part of the effect); other kinds are left to the
// caller, which holds the model.
void storeGeneralRow(TSettingsStore &store, const TAdvancedRowEffect &effect,
                     const QString &projectFile);

// The node folder check: the folder (as entered) without its trailing delimiter when it holds
// an executable "node", else nothing. message gives the error text for the folder.
std::optional<QString> nodeFolderOf(const QString &folder);
QString nodeNotFoundMessage(const QString &folder);

const QStringList &scrollbarModeNames();

// Why `folder` cannot be the base folder (the program's data files): empty, not a folder, or
// without the Advanced Settings definition (src/settings.xml) and the languages; nothing when
// it can. The text names the folder.
std::optional<QString> baseFolderProblem(const QString &folder);

} // namespace Settings
