/*
 * Turns one click on the tables grid into a plan, touching neither grid nor model. planClick
 * checks the column and hands the click to the category or the object rule. Both rules ask first
 * whether the category refuses the column, then work out the new value from the cell's text, add
 * the writes with any coupled option, and collect the warnings. The file keeps no state between
 * clicks: what a plan says depends on the TClickInput alone. categoryCellText works the other way,
 * from the object cells back to the category cell.
 */
#include "tables/TableGridRules.h"

#include "tables/TableGridColumns.h"

#include <optional>

namespace Tables {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kReports = QStringLiteral("Reports");
const QString kCustomFiles = QStringLiteral("Custom Files");
const QString kViews = QStringLiteral("Views");
const QString kCustomViews = QStringLiteral("Custom Views");

// These ids go into showAgainId and must stay above 0, because 0 marks a plain box that carries
// its own text.
constexpr int msgViewUpdate = 6;
constexpr int msgNotForReports = 18;
constexpr int msgEmailAddresses = 23;
constexpr int msgAuditTrailFolder = 24;
constexpr int msgMultiUpdateFields = 29;
constexpr int msgCaptcha = 32;
constexpr int msgNotForCustomFiles = 49;

// How an object's cell text becomes the new value. F switches on only from "False", so an empty
// cell goes off; T switches on from anything but "True", so an empty cell goes on. Generate
// ignores a cell that is neither "True" nor "False".
enum class TFamily { None, F, T, Generate, Default };

// The columns named here are settled before isCategoryColumn is asked, so a T column stays T
// whatever that function says of it. A column that matches nothing gets None, and a click on it
// writes nothing.
TFamily familyOf(int column)
{
    switch (column) {
    case colGenerate:
        return TFamily::Generate;
    case colDefault:
        return TFamily::Default;
    case colSearchCriteria:
    case colTableViewModal:
    case colTableAddModal:
    case colTableDeleteModal:
    case colTableEditModal:
    case colTableMultiUpdateModal:
    case colTableQuickSearch:
    case colTableExtendedSearch:
    case colTableAdvancedSearch:
    case colTableSearchModal:
    case colTableSearchHighlight:
        return TFamily::T;
    default:
        return isCategoryColumn(column) ? TFamily::F : TFamily::None;
    }
}

// The options a view can be forced to generate although it may not be updatable.
bool isViewUpdateOption(int column, bool categoryRow)
{
    switch (column) {
    case colTableAdd:
    case colTableDelete:
    case colTableCopy:
    case colInlineEdit:
    case colTableEdit:
    case colInlineAdd:
    case colInlineCopy:
    case colTableMultiUpdate:
    case colGridEdit:
    case colDetailAdd:
    case colDetailEdit:
        return true;
    case colGridAdd:
        return !categoryRow; // the category row never warned for "Grid Add"
    default:
        return false;
    }
}

bool isEmailOption(int column)
{
    return column == colEmailOnAdd || column == colEmailOnEdit || column == colEmailOnDelete;
}

// The option that follows a switch of another: Copy needs Add, Inline Copy needs Inline Add.
struct TCoupling
{
    int partner = -1;
    bool follows = false; // the partner takes the new value only when it is this value
};

// Both directions of a pair are needed: switching Add off takes Copy off, and switching Copy on
// brings Add on. The default partner of -1 means no coupling, which callers test with partner >=
// 0.
TCoupling couplingOf(int column)
{
    switch (column) {
    case colTableAdd:
        return {colTableCopy, false};
    case colTableCopy:
        return {colTableAdd, true};
    case colInlineAdd:
        return {colInlineCopy, false};
    case colInlineCopy:
        return {colInlineAdd, true};
    default:
        return {};
    }
}

// Warnings do not stop the switch, and several can apply at once. A "VIEW" object without a
// Multi-Update field that switches on colTableMultiUpdate gets msgViewUpdate and then
// msgMultiUpdateFields.
QList<TPlanMessage> warningsOnSwitchOn(const TClickInput &in, bool categoryRow)
{
    QList<TPlanMessage> messages;
    const bool viewLike =
        categoryRow ? (in.category == kViews || in.category == kCustomViews)
                    : (in.kind == QLatin1String("VIEW") || in.kind == QLatin1String("CUSTOMVIEW"));
    if (viewLike && isViewUpdateOption(in.column, categoryRow))
        messages.append(TPlanMessage{msgViewUpdate, {}});
    // A category row stands for many objects, so the fact about one object's fields is not
    // consulted there.
    if (!categoryRow && in.column == colTableMultiUpdate && !in.hasMultiUpdateField)
        messages.append(TPlanMessage{msgMultiUpdateFields, {}});
    if (isEmailOption(in.column) && !in.emailAddressesSet)
        messages.append(TPlanMessage{msgEmailAddresses, {}});
    if (in.column == colAuditTrail && !in.auditTrailFolderSet)
        messages.append(TPlanMessage{msgAuditTrailFolder, {}});
    if ((in.column == colTableAddCaptcha || in.column == colTableEditCaptcha) && !in.captchaEnabled)
        messages.append(TPlanMessage{msgCaptcha, {}});
    return messages;
}

// The clicked column comes first, then the partner if the new value is the one it follows. Add
// switched off gives {Add off, Copy off}; Add switched on gives {Add on} and leaves Copy as it
// was.
QList<TCellWrite> writesWithCoupling(int column, bool on)
{
    QList<TCellWrite> writes{{column, on}};
    const TCoupling coupling = couplingOf(column);
    if (coupling.partner >= 0 && on == coupling.follows)
        writes.append({coupling.partner, on});
    return writes;
}

std::optional<int> guardMessage(const QString &category, int column)
{
    // Report columns pass before the category is looked at, so they are not refused under
    // "Reports" or "Custom Files".
    if (isReportColumn(column))
        return std::nullopt;
    if (category == kReports)
        return msgNotForReports;
    if (category == kCustomFiles)
        return msgNotForCustomFiles;
    return std::nullopt;
}

TClickPlan planCategory(const TClickInput &in)
{
    TClickPlan plan;
    // Refusal is tested before isCategoryColumn, so a refused category answers with its message
    // even in a column that has no category cell.
    if (const auto refused = guardMessage(in.category, in.column)) {
        plan.action = TPlanAction::Refuse;
        plan.messages.append(TPlanMessage{*refused, {}});
        return plan;
    }
    if (!isCategoryColumn(in.column))
        return plan;
    // An empty cell means the objects differ. It counts as off, so the first click on a mixed
    // category switches all its objects on and the next one switches them off.
    const bool on = in.cellText.isEmpty() || in.cellText == kFalse;
    plan.action = TPlanAction::SwitchCategory;
    plan.messagesFirst = true;
    if (on)
        plan.messages = warningsOnSwitchOn(in, true);
    plan.writes = writesWithCoupling(in.column, on);
    const TCoupling coupling = couplingOf(in.column);
    // The clicked column too, so that the category cell ends as its objects are (an empty
    // category stays "False", and a write that failed half-way is shown as the model holds it).
    plan.recompute.append(in.column);
    // The partner is recomputed even when this click does not write it.
    if (coupling.partner >= 0)
        plan.recompute.append(coupling.partner);
    plan.refreshAllGenerateIcons = in.column == colGenerate;
    return plan;
}

TClickPlan planObject(const TClickInput &in)
{
    TClickPlan plan;
    if (const auto refused = guardMessage(in.category, in.column)) {
        plan.action = TPlanAction::Refuse;
        plan.messages.append(TPlanMessage{*refused, {}});
        return plan;
    }
    // Set before the column is examined, so a click that changes nothing still makes the row's
    // object current.
    plan.usesObject = true;
    // Filter and Sort are left with action None: the plan carries at most an explanation and no
    // write.
    if (in.column == colFilter) {
        if (in.category == kReports)
            plan.messages.append(
                TPlanMessage{0, QStringLiteral("Report does not support Filter, but you can "
                                               "setup Filter in the source table.")});
        return plan;
    }
    if (in.column == colTableSort) {
        if (in.category == kCustomViews)
            plan.messages.append(
                TPlanMessage{0, QStringLiteral("Custom View does not support Sort, you should "
                                               "use an ORDER BY clause in your SQL.")});
        return plan;
    }
    bool on = false;
    switch (familyOf(in.column)) {
    case TFamily::None:
        return plan;
    case TFamily::Default:
        plan.action = TPlanAction::SwitchDefault;
        // "False" makes this object the default; any other text leaves no object as default.
        plan.defaultOn = in.cellText == kFalse;
        return plan;
    case TFamily::Generate:
        if (in.cellText != kFalse && in.cellText != kTrue)
            return plan;
        on = in.cellText == kFalse;
        plan.refreshGenerateIcon = true;
        break;
    case TFamily::F:
        on = in.cellText == kFalse;
        break;
    case TFamily::T:
        on = in.cellText != kTrue;
        break;
    }
    plan.action = TPlanAction::SwitchObject;
    plan.writes = writesWithCoupling(in.column, on);
    // An object click recomputes exactly the columns it writes, so a partner left alone is not
    // listed. std::as_const keeps the loop from detaching the shared list.
    for (const TCellWrite &write : std::as_const(plan.writes))
        plan.recompute.append(write.column);
    if (on)
        plan.messages = warningsOnSwitchOn(in, false);
    return plan;
}

} // namespace

TClickPlan planClick(const TClickInput &input)
{
    // Guards against a click outside the known columns; the empty plan has action None and does
    // not make an object current.
    if (input.column < 0 || input.column >= columnCount)
        return {};
    return input.row == TRowKind::Category ? planCategory(input) : planObject(input);
}

QString categoryCellText(const QList<QString> &objectCells)
{
    qsizetype on = 0;
    for (const QString &cell : objectCells) {
        if (cell == kTrue)
            ++on;
    }
    // Must come before the comparison with the size: for an empty list both counts are 0, and the
    // category would read "True". With two of three cells "True" neither test holds and the text
    // is empty.
    if (on == 0)
        return kFalse;
    return on == objectCells.size() ? kTrue : QString();
}

} // namespace Tables
