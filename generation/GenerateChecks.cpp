/*
 * Checks whether generation can start and describes the first obstacle as a TCheckFailure:
 * message, kind, and the page and control to show. firstFailedCheck runs the checks on database,
 * upload folder, security, template and destination in a fixed order and stops at the first
 * failure; nullopt means all passed. It changes nothing on disk. createProjectFolder and
 * composerCheck are separate steps that report the same way, and projectFolderFrom prepares the
 * path for a folder.
 */
#include "generation/GenerateChecks.h"
#include "model/KTVDatabase.h"
#include "model/KTVFields.h"

#include <QDir>
#include <QFileInfo>

namespace Generation {

namespace {

TCheckFailure errorBox(const QString &message, TCheckPage page = TCheckPage::None,
                       const QString &focusControl = {})
{
    return TCheckFailure{message, TCheckKind::ErrorBox, 0, page, focusControl};
}

// Applies only while the upload message is switched on and no upload folder is set. It builds its
// failure directly because errorBox always gives the ErrorBox kind, and this one is a
// ShowAgainMessage.
std::optional<TCheckFailure> uploadFolderCheck(const KTV &ktv, const TGenerateInputs &inputs)
{
    const KTVProjectPtr project = ktv.Project();
    const KTVDatabasePtr database = project->Database();
    if (!database || !project->UploadFolder().isEmpty() || !inputs.uploadMessageOn)
        return std::nullopt;
    const int count = database->ObjectCount();
    // Objects are numbered from 1 to the count inclusive. One generated object with an editable
    // file field is enough, so the search ends at the first; objects not marked for generation do
    // not count.
    for (int i = 1; i <= count; ++i) {
        const KTVTablePtr object = database->ObjectByIndex(i);
        if (object && object->TblGen() && hasEditedFileField(*object)) {
            return TCheckFailure{
                QStringLiteral("Upload folder is unspecified. If you use file upload, please "
                               "specify an upload folder and setup write permission."),
                TCheckKind::ShowAgainMessage, 48, TCheckPage::FileUpload,
                QStringLiteral("edUploadPath")};
        }
    }
    return std::nullopt;
}

// The mode "Both" passes the guard here and in userTableCheck, so such a project must satisfy both
// checks.
std::optional<TCheckFailure> hardCodedLoginCheck(const KTVProject &project)
{
    const QString mode = project.SecurityMode();
    if (mode != QLatin1String("Hard Code") && mode != QLatin1String("Both"))
        return std::nullopt;
    const bool noName = project.AdminLoginName().isEmpty();
    const bool noPassword = project.AdminPassword().isEmpty();
    if (!noName && !noPassword)
        return std::nullopt;
    // When name and password are both empty, the focus goes to the name.
    return errorBox(QStringLiteral("Administrator login name and password cannot be blank."),
                    TCheckPage::Security,
                    noName ? QStringLiteral("EditSecuUserName") : QStringLiteral("EditSecuPwd"));
}

std::optional<TCheckFailure> userTableCheck(const KTVProject &project)
{
    const QString mode = project.SecurityMode();
    if (mode != QLatin1String("Use Table") && mode != QLatin1String("Both"))
        return std::nullopt;
    // The message is the same for all three gaps; only the focus differs, going to the first empty
    // one in the order table, login name, password.
    QString focus;
    if (project.SecurityTable().isEmpty())
        focus = QStringLiteral("cbSecuTbl");
    else if (project.LoginNameField().isEmpty())
        focus = QStringLiteral("cbSecuUserNameField");
    else if (project.PasswordField().isEmpty())
        focus = QStringLiteral("cbSecuPasswordField");
    else
        return std::nullopt;
    return errorBox(QStringLiteral("To enable security, all of the following properties must be "
                                   "provided:\r\nUser Table, Login Name Field and Password Field."),
                    TCheckPage::Security, focus);
}

// Does not look at the security mode: a user level field without any levels fails in every mode.
std::optional<TCheckFailure> userLevelCheck(const KTVProject &project)
{
    const KTVDatabasePtr database = project.Database();
    if (!database || database->UserLevelField().isEmpty() || !database->UserLevels().isEmpty())
        return std::nullopt;
    return errorBox(QStringLiteral("You have selected an User Level Field but no user levels "
                                   "have been defined."),
                    TCheckPage::Security, QStringLiteral("btnUserLevel"));
}

std::optional<TCheckFailure> templateFileCheck(const QString &templateFile)
{
    if (templateFile.isEmpty())
        return errorBox(QStringLiteral("Please specify template file."));
    // isFile is also false for a folder, so a path to a folder fails here too.
    if (!QFileInfo(templateFile).isFile())
        return errorBox(templateFile + QStringLiteral(" does not exist."));
    return std::nullopt;
}

} // namespace

// Tells whether users can edit a file through any generated page of the object. An object without
// a field collection has none.
bool hasEditedFileField(const KTVTable &object)
{
    const KTVFieldsPtr fields = object.Fields();
    if (!fields)
        return false;
    const bool inlineEditing =
        object.TblInlineEdit() || object.TblInlineAdd() || object.TblInlineCopy();
    for (int i = 1; i <= fields->Count(); ++i) {
        const KTVFieldPtr field = fields->Item(i);
        if (!field || field->EditTag() != QLatin1String("FILE"))
            continue;
        // Showing on the list counts only together with inline editing, since a plain list just
        // displays the file. A FILE field shown on the list alone gives true if TblInlineAdd is
        // set and false if all three inline options are off.
        if ((field->ShowOnList() && inlineEditing) || field->ShowOnAdd() || field->ShowOnEdit() ||
            field->MultiUpdate())
            return true;
    }
    return false;
}

std::optional<TCheckFailure> firstFailedCheck(const KTV &ktv, const TGenerateInputs &inputs)
{
    // Has to come first: the later steps use the project without testing it for null.
    if (ktv.DatabaseCount() < 1)
        return errorBox(QStringLiteral("Please select a database first."));
    if (auto failure = uploadFolderCheck(ktv, inputs))
        return failure;
    const KTVProject &project = *ktv.Project();
    // These three share one signature and so can be looped over; their order here decides which
    // message is seen when several would fail.
    for (const auto &check : {hardCodedLoginCheck, userTableCheck, userLevelCheck}) {
        if (auto failure = check(project))
            return failure;
    }
    if (auto failure = templateFileCheck(inputs.templateFile))
        return failure;
    if (inputs.destinationFolder.trimmed().isEmpty())
        return errorBox(QStringLiteral("Please specify project folder."));
    return std::nullopt;
}

// Ends the path with exactly one added "/" unless it already ends in a separator, so a file name
// can be appended directly. A blank input would become "/", the root, so callers need to rule it
// out first, as firstFailedCheck does.
QString projectFolderFrom(const QString &destinationFolder)
{
    QString folder = destinationFolder.trimmed();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
        folder += QLatin1Char('/');
    return folder;
}

std::optional<TCheckFailure> createProjectFolder(const QString &projectFolder)
{
    const QFileInfo info(projectFolder);
    if (info.isDir())
        return std::nullopt;
    // mkpath also creates missing parent folders. It is not tried when something other than a
    // folder already has this name; that goes straight to the error.
    if (!info.exists() && QDir().mkpath(projectFolder))
        return std::nullopt;
    return errorBox(QStringLiteral("Failed to create ") + projectFolder);
}

std::optional<TCheckFailure> composerCheck(const KTVProject &project, bool internetAvailable)
{
    if (!project.UseComposer() || internetAvailable)
        return std::nullopt;
    const QString lockFile =
        projectFolderFrom(project.ProjectFolder()) + QStringLiteral("composer.lock");
    // Offline work is possible only from an existing composer.lock and when no update is asked
    // for. The file is looked for in the project's own ProjectFolder.
    if (!project.ComposerUpdate() && QFileInfo::exists(lockFile))
        return std::nullopt;
    return errorBox(QStringLiteral("To use Composer, please connect to the internet."));
}

} // namespace Generation
