#pragma once

#include "model/KTV.h"
#include "model/KTVProject.h"
#include "model/KTVTables.h"

#include <QString>

#include <optional>

// What the checks before a generation read besides the project: the Generate tab's boxes as
// they are, and the state of the machine.
struct TGenerateInputs
{
    QString templateFile;        // the template file box, untrimmed
    QString destinationFolder;   // the destination folder box, untrimmed
    bool uploadMessageOn = true; // message 48 ("Upload folder is unspecified ...") still shown
    bool internetAvailable = true;
};

// Where the window goes after a failed check: the page to show, and the control to focus when
// it exists and can take the focus.
enum class TCheckPage { None, FileUpload, Security };

// How the failure is shown: an error box with OK, or the show-again message of that number.
enum class TCheckKind { ErrorBox, ShowAgainMessage };

struct TCheckFailure
{
    QString message;
    TCheckKind kind = TCheckKind::ErrorBox;
    int showAgainId = 0;
    TCheckPage page = TCheckPage::None;
    QString focusControl; // objectName; empty: nothing to focus
};

namespace Generation {

// The checks that come before the model is touched, in their order: a connected database, an
// upload folder for FILE fields that are edited, the security settings the mode asks for, an
// existing template file and a named project folder. The first one that fails, or nullopt.
std::optional<TCheckFailure> firstFailedCheck(const KTV &ktv, const TGenerateInputs &inputs);

// The project folder from the destination box: trimmed, with a trailing separator.
QString projectFolderFrom(const QString &destinationFolder);

// Creates the project folder with its missing parents; the failure "Failed to create <folder>".
std::optional<TCheckFailure> createProjectFolder(const QString &projectFolder);

// Composer needs the network unless no update is asked and "composer.lock" is there already.
std::optional<TCheckFailure> composerCheck(const KTVProject &project, bool internetAvailable);

// True when the object has a FILE field whose value the generated pages can change.
bool hasEditedFileField(const KTVTable &object);

} // namespace Generation
