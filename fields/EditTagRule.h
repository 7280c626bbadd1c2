#pragma once

#include <QString>

// Whether an Edit Tag may be given to a field, and what comes with it. Every write of an
// Edit Tag from the fields grid goes through this rule; a refused tag leaves the model as it
// was and the cell is read back from it.
namespace Fields {

struct TEditTagFacts
{
    int adoType = 0;
    bool updatable = true;
    bool onEditPage = false;         // ShowOnEdit
    bool uploadFoldersEmpty = false; // both the project's and the field's upload folder
};

struct TEditTagDecision
{
    bool accepted = false;
    // A non-empty tag on a field that is not updatable: show-again 47 first.
    bool warnNotUpdatable = false;
    // "FILE" on a string field: the field becomes its own file-name field.
    bool ownFileNameField = false;
    // ... and with no upload folder anywhere the upload-folder reminder (show-again 13).
    bool remindUploadFolder = false;
};

TEditTagDecision decideEditTag(const QString &tag, const TEditTagFacts &facts);

QString editTagNotApplicableMessage(const QString &tag, const QString &fieldName);
QString notUpdatableEditTagMessage();
QString uploadFolderReminder();

constexpr int notUpdatableEditTagMessageId = 47;
constexpr int uploadFolderMessageId = 13;

} // namespace Fields
