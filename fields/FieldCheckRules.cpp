/*
 * Answers, for one column and one field's facts, what a click on a check box does, whether the
 * bulk select commands apply, and which message explains a refusal. The functions keep no state
 * and change nothing: checkClickRule returns an outcome and perhaps a message id, whose text
 * showAgainText supplies. Type tests come from the shared field filters, while the model property
 * of a column is looked up in the grid's column table.
 */
#include "fields/FieldCheckRules.h"

#include "model/FieldFilters.h"
#include "fields/DataTypes.h"
#include "fields/FieldCells.h"

namespace Fields {
namespace {

using C = TFieldColumn;

// Native type codes that keyApplies excludes from primary keys, and only when the database is
// MySQL.
constexpr int mysqlYear = 13;
constexpr int mysqlEnum = 247;
constexpr int mysqlSet = 248;

// The general type test comes first, then the MySQL exclusions. Code 13 is refused with isMySql
// set, but the same number from another database does not exclude the field.
bool keyApplies(const TCheckFieldFacts &facts, bool isMySql)
{
    if (!isPrimaryKeyType(facts.adoType))
        return false;
    const int code = facts.nativeTypeCode;
    return !(isMySql && (code == mysqlYear || code == mysqlEnum || code == mysqlSet));
}

// Outside a crosstab report this is true whatever the other two flags say; inside one, either flag
// alone rules the field out.
bool crosstabSearchApplies(const TCheckFieldFacts &facts)
{
    return !facts.crosstabReport || (!facts.crosstabSummaryField && !facts.notCrosstabField);
}

// Turns a yes/no rule into a click result. Refusal 0 means there is no message to give, so a rule
// that does not apply yields Nothing; a non-zero id yields Refuse with that id. This works because
// 0 is not one of the message ids.
TCheckClick toggleWhen(bool applies, int refusal = 0)
{
    if (applies)
        return {TCheckClickOutcome::Toggle, 0};
    return refusal ? TCheckClick{TCheckClickOutcome::Refuse, refusal} : TCheckClick{};
}

} // namespace

TCheckClick checkClickRule(TFieldColumn column, const TCheckFieldFacts &facts, bool isMySql)
{
    switch (column) {
    case C::colPrimaryKey:
        if (keyApplies(facts, isMySql))
            return {TCheckClickOutcome::PrimaryKeySteps, 0};
        return {TCheckClickOutcome::Refuse, notKeyTypeMessageId};
    case C::colList:
        // The report editor decides this column for a crosstab report, so the cell must not flip
        // by itself.
        if (facts.crosstabReport)
            return {TCheckClickOutcome::EditReport, 0};
        return toggleWhen(true);
    case C::colExport:
    case C::colSort:
    case C::colView:
    case C::colReadOnly:
    case C::colWrap:
    case C::colDrilldownParameter:
        return toggleWhen(true);
    case C::colEdit:
        // Either flag is enough here. With updatable false and notUpdatable true the click
        // toggles, because the Edit cell then shows the user's choice; with both false it is
        // refused with message 4.
        return toggleWhen(facts.updatable || facts.notUpdatable, notUpdatableMessageId);
    case C::colAdd:
    case C::colMultiUpdate:
        // The model's own flag does not help here: a field that is not updatable is refused even
        // where its Edit cell can be toggled.
        return toggleWhen(facts.updatable, notUpdatableMessageId);
    case C::colSearch:
        return toggleWhen(IsSearchableType(facts.adoType));
    case C::colQuickSearch:
        return toggleWhen(quickSearchApplies(facts.adoType));
    case C::colExtendedSearch:
        return toggleWhen(IsSearchableType(facts.adoType) && crosstabSearchApplies(facts));
    default:
        return {};
    }
}

// Columns without a rule of their own answer true, colPrimaryKey among them, so this is no test of
// whether the bulk commands are offered. That is the part of selectAllEnabled.
bool setAllApplies(TFieldColumn column, const TCheckFieldFacts &facts)
{
    switch (column) {
    case C::colEdit:
    case C::colAdd:
    case C::colMultiUpdate:
        return facts.updatable;
    case C::colSearch:
        return IsSearchableType(facts.adoType) && crosstabSearchApplies(facts);
    case C::colExtendedSearch:
        return IsSearchableType(facts.adoType);
    case C::colQuickSearch:
        return quickSearchApplies(facts.adoType);
    default:
        return true;
    }
}

bool selectAllEnabled(TFieldColumn column, bool crosstabReport)
{
    switch (column) {
    case C::colList:
    case C::colSort:
        return !crosstabReport;
    case C::colExport:
    case C::colEdit:
    case C::colAdd:
    case C::colSearch:
    case C::colQuickSearch:
    case C::colExtendedSearch:
    case C::colView:
    case C::colReadOnly:
    case C::colWrap:
    case C::colMultiUpdate:
        return true;
    // Primary Key and the drill-down Parameter are check-box columns too, but they end up here and
    // get no bulk commands.
    default:
        return false;
    }
}

bool needsViewNotice(TFieldColumn column, const QString &tblType, bool switchingOn)
{
    const bool pageColumn =
        column == C::colEdit || column == C::colAdd || column == C::colMultiUpdate;
    // The comparison is exact and case-sensitive, so "CUSTOMVIEW" does not bring up the notice.
    // Switching a cell off does not either.
    return pageColumn && switchingOn && tblType == QLatin1String("VIEW");
}

QString checkColumnProperty(TFieldColumn column)
{
    const TFieldGridColumn &definition = fieldGridColumn(column);
    // The editor kind is tested because text columns carry a model property as well; without the
    // test colCaption would return "Caption".
    return definition.editor == TColumnEditor::CheckBox ? definition.modelProperty : QString();
}

// checkClickRule itself hands out ids 3 and 4 only; the other texts are for messages raised
// elsewhere. An unknown id gives an empty text.
QString showAgainText(int id)
{
    const QString br = QStringLiteral("\r\n");
    switch (id) {
    case uniqueKeyMessageId:
        return QStringLiteral("Please make sure the primary key is unique.");
    case notKeyTypeMessageId:
        return QStringLiteral("This field should not be used as primary key.");
    case notUpdatableMessageId:
        return QStringLiteral("This field is not updatable.");
    case viewNoticeMessageId:
        return QStringLiteral(
                   "Databases usually do not allow updates to a view, you need to perform updates "
                   "on the individual tables.") +
               br +
               QStringLiteral("Although selecting this checkbox will force generation of the "
                              "Add/Copy/Delete/Edit/Multi-Update pages,") +
               br +
               QStringLiteral(
                   "these pages will not work if the view is not updatable or cannot be updated "
                   "like a regular table.");
    case noKeyMessageId:
        return QStringLiteral(
            "If no primary key is defined, only add/list/search page will be generated.");
    default:
        return {};
    }
}

} // namespace Fields
