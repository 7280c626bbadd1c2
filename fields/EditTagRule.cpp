/*
 * Judges an Edit Tag from a few facts about the field and supplies the texts that go with the
 * verdict. decideEditTag changes nothing itself; it returns flags on which the caller acts. Its
 * tests run from the most general to the most specific, and the first that applies settles the
 * result.
 */
#include "fields/EditTagRule.h"

#include "model/FieldFilters.h"

namespace Fields {

TEditTagDecision decideEditTag(const QString &tag, const TEditTagFacts &facts)
{
    TEditTagDecision decision;
    // Must come first: for a field that is not updatable neither the Edit page nor the column type
    // matters.
    if (!facts.updatable) {
        // Such a tag is used by the search forms only, so any tag will do.
        decision.accepted = true;
        decision.warnNotUpdatable = !tag.isEmpty();
        return decision;
    }
    if (tag.isEmpty() && facts.onEditPage)
        return decision; // a field on the Edit page needs a control
    const bool binary = IsBinaryType(facts.adoType);
    if (tag == QLatin1String("FILE")) {
        // The later flags build on accepted, so a refused FILE sets none of them. On a string
        // field with no upload folder all three are true; on a binary field only accepted is.
        decision.accepted = binary || IsStringType(facts.adoType);
        decision.ownFileNameField = decision.accepted && !binary;
        decision.remindUploadFolder = decision.ownFileNameField && facts.uploadFoldersEmpty;
        return decision;
    }
    // Reached by every tag but FILE, so an updatable binary column takes no other tag.
    decision.accepted = !binary;
    return decision;
}

QString editTagNotApplicableMessage(const QString &tag, const QString &fieldName)
{
    return QStringLiteral("The Edit Tag value \"") + tag +
           QStringLiteral("\" is not applicable to the field \"") + fieldName +
           QStringLiteral("\".");
}

QString notUpdatableEditTagMessage()
{
    return QStringLiteral(
        "This field is not updatable. Edit Tag will be used in search forms only.");
}

QString uploadFolderReminder()
{
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral(
               "Make sure you have entered the \"Upload folder\" setting in the PHP -> General "
               "Options tab (global)") +
           br +
           QStringLiteral(
               "or the \"Upload folder\" setting in the Edit Tag panel (field-specific). This "
               "path should be a subfolder") +
           br +
           QStringLiteral(
               "relative to project folder, e.g. \"uploads/\". The Web server user must have "
               "read/write permission") +
           br + QStringLiteral("to the folder.");
}

} // namespace Fields
