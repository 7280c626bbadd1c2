/*
 * Holds the decisions behind the summary report wizard as functions over a WizardState, with no
 * widgets involved. The selected fields drive most of it: trimming drops entries for fields no
 * longer selected, the box functions turn the remaining entries into what the pages show, and the
 * grid functions turn summary entries into rows and back. Grouping comes before sorting and
 * summaries, because a field named by a group entry is neither a sort candidate nor a summary row.
 * The table box functions build item texts and recover object names from them, and a last function
 * gives the first reason to refuse OK.
 */
#include "reports/ReportWizardRules.h"

#include <algorithm>
#include <array>

namespace Reports {

namespace {

struct ObjectKindCaption
{
    const char *tblType;
    int code;
    const char *caption;
};

// The kinds a summary report can be built on, with their kind codes.
constexpr std::array<ObjectKindCaption, 4> sourceKinds{{
    {"TABLE", 1, "Table"},
    {"VIEW", 2, "View"},
    {"CUSTOMVIEW", 3, "Custom View"},
    {"LINKTABLE", 6, "Linked Table"},
}};

// Compared exactly. Null for other types such as "REPORT", which is how reports stay out of the
// table box.
const ObjectKindCaption *sourceKindOfType(const QString &tblType)
{
    for (const ObjectKindCaption &kind : sourceKinds) {
        if (tblType == QLatin1String(kind.tblType))
            return &kind;
    }
    return nullptr;
}

QString captionOfCode(int code)
{
    for (const ObjectKindCaption &kind : sourceKinds) {
        if (kind.code == code)
            return QString::fromLatin1(kind.caption);
    }
    return QString();
}

// The first match wins. The pointer refers into the caller's list, so it must not be kept past a
// change to that list.
const FieldEntry *findField(const QList<FieldEntry> &fields, const QString &name)
{
    for (const FieldEntry &field : fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

// Compares exactly, unlike findField, so a group's name has to be spelled as in the selected list;
// groupBoxEntries gives it in that form.
bool namedByGroup(const QList<GroupEntry> &groups, const QString &name)
{
    return std::any_of(groups.begin(), groups.end(),
                       [&name](const GroupEntry &group) { return group.name == name; });
}

// Removes in place and keeps the order of the rest, which matters because an entry's position is
// its level or sort position: when the first of three groups goes, the second becomes level 1.
template<typename Entry>
void keepSelected(QList<Entry> &entries, const QList<FieldEntry> &selected)
{
    entries.removeIf(
        [&selected](const Entry &entry) { return !containsField(selected, entry.name); });
}

// The list holds the report itself under its opening name; only the other objects block a
// name, so a change of letter case alone is accepted.
bool nameTakenByOther(const QStringList &objectNames, const QString &name,
                      const QString &openedName)
{
    return std::any_of(objectNames.begin(), objectNames.end(), [&](const QString &other) {
        return other != openedName && other.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// All six bits make 63, the two for other fields 48. A mask of 19 (Sum, Avg, Count) on a field
// that is not numeric is therefore cut to 16, Count alone.
constexpr int allSummaryBits =
    summarySum | summaryAvg | summaryMin | summaryMax | summaryCount | summarySkipNull;
constexpr int textSummaryBits = summaryCount | summarySkipNull;

} // namespace

// A code not in the list counts as not numeric, including the 0 a FieldEntry starts with.
bool isNumericAdoType(int adoType)
{
    static constexpr std::array<int, 14> numeric{2,  3,  4,  5,  6,  14,  16,
                                                 17, 18, 19, 20, 21, 131, 139};
    return std::find(numeric.begin(), numeric.end(), adoType) != numeric.end();
}

bool containsField(const QList<FieldEntry> &fields, const QString &name)
{
    return findField(fields, name) != nullptr;
}

// Reads state.selected, so the new selection must be stored there before the call.
void trimToSelectedFields(WizardState &state)
{
    keepSelected(state.groups, state.selected);
    keepSelected(state.sorts, state.selected);
    keepSelected(state.summaries, state.selected);
}

QList<GroupEntry> groupBoxEntries(const WizardState &state)
{
    QList<GroupEntry> boxes;
    for (const GroupEntry &group : state.groups) {
        // Counts boxes filled, not entries read: an entry whose field is not selected uses up no
        // box, so of eight entries with two unmatched, the other six all appear.
        if (boxes.size() == maxGroupLevels)
            break;
        if (const FieldEntry *field = findField(state.selected, group.name))
            boxes.append({field->name, group.order, group.showSummary});
    }
    return boxes;
}

QStringList sortCandidates(const WizardState &state)
{
    QStringList candidates;
    for (const FieldEntry &field : state.selected) {
        if (!namedByGroup(state.groups, field.name))
            candidates << field.name;
    }
    return candidates;
}

// Matches against the candidates rather than the selected fields, so a sort entry for a grouped
// field gets no box. The box takes the candidate's spelling, not the entry's.
QList<SortEntry> sortBoxEntries(const WizardState &state)
{
    const QStringList candidates = sortCandidates(state);
    QList<SortEntry> boxes;
    for (const SortEntry &sort : state.sorts) {
        if (boxes.size() == maxSortFields)
            break;
        const auto found =
            std::find_if(candidates.begin(), candidates.end(), [&](const QString &c) {
                return c.compare(sort.name, Qt::CaseInsensitive) == 0;
            });
        if (found != candidates.end())
            boxes.append({*found, sort.order});
    }
    return boxes;
}

QStringList dropDownItems(const QList<FieldEntry> &selected, const QStringList &boxTexts,
                          const QString &ownText)
{
    QStringList taken;
    // Empty boxes take nothing, and a text equal to ownText is left out so that the box can still
    // show its value. With boxes "City" and "Region" and own text "City", only "Region" is missing
    // from the items.
    for (const QString &text : boxTexts) {
        if (!text.isEmpty() && text.compare(ownText, Qt::CaseInsensitive) != 0)
            taken << text;
    }
    QStringList items{QString()};
    for (const FieldEntry &field : selected) {
        if (!taken.contains(field.name, Qt::CaseInsensitive))
            items << field.name;
    }
    return items;
}

// Meant for a single bit; a combination would pass as soon as one of its bits is offered.
bool SummaryRow::offers(int bit) const
{
    return numeric ? (bit & allSummaryBits) != 0 : (bit & textSummaryBits) != 0;
}

QList<SummaryRow> summaryRows(const WizardState &state)
{
    QList<SummaryRow> rows;
    for (const FieldEntry &field : state.selected) {
        if (namedByGroup(state.groups, field.name))
            continue;
        rows.append({field.name, isNumericAdoType(field.adoType), 0});
    }
    // The rows must exist before this step, since entries only fill in masks. An entry without a
    // row, such as one for a grouped field, is dropped, and of two entries for one field the later
    // one wins.
    for (const SummaryEntry &summary : state.summaries) {
        for (SummaryRow &row : rows) {
            if (row.field == summary.name)
                row.mask = summary.mask & (row.numeric ? allSummaryBits : textSummaryBits);
        }
    }
    return rows;
}

void toggleSummaryBit(SummaryRow &row, int bit)
{
    if (row.offers(bit))
        row.mask ^= bit;
}

QList<SummaryEntry> summaryEntriesOfRows(const QList<SummaryRow> &rows)
{
    QList<SummaryEntry> entries;
    for (const SummaryRow &row : rows) {
        // Cut again here because a row's mask is a public member and can be set without going
        // through toggleSummaryBit.
        const int mask = row.mask & (row.numeric ? allSummaryBits : textSummaryBits);
        if (mask > 0)
            entries.append({row.field, mask});
    }
    return entries;
}

QList<TableBoxItem> tableBoxItems(const QList<ObjectFacts> &objects)
{
    // The empty item keeps index 0 free to mean that no table is chosen, the value tableItemIndex
    // gives when it finds nothing.
    QList<TableBoxItem> items{TableBoxItem{}};
    for (const ObjectFacts &object : objects) {
        const ObjectKindCaption *kind = sourceKindOfType(object.tblType);
        if (!object.loaded || !object.errorText.isEmpty() || !kind)
            continue;
        items.append({object.name + QStringLiteral(" (") + QString::fromLatin1(kind->caption) +
                          QLatin1Char(')'),
                      kind->code});
    }
    return items;
}

QString sourceKindCaption(int code)
{
    return captionOfCode(code);
}

// The first test settles the opened name at once, even if another object's name differs from it
// only in letter case.
bool reportNameTaken(const QStringList &objectNames, const QString &name, const QString &openedName)
{
    return name != openedName && nameTakenByOther(objectNames, name, openedName);
}

// For "Orders (View)" with code 2 the suffix " (View)" has 7 characters, leaving "Orders". Only
// the last suffix is cut, so a view itself named "Orders (Table)" keeps that name. Code 0, or a
// text without the suffix, gives the text unchanged.
QString tableNameOfItem(const TableBoxItem &item)
{
    const QString suffix = QStringLiteral(" (") + captionOfCode(item.kindCode) + QLatin1Char(')');
    if (item.kindCode == 0 || !item.text.endsWith(suffix))
        return item.text;
    return item.text.left(item.text.size() - suffix.size());
}

// Starts at 1 to pass over the empty item, and compares recovered names because the item texts
// carry the kind caption.
int tableItemIndex(const QList<TableBoxItem> &items, const QString &tableName)
{
    for (int i = 1; i < items.size(); ++i) {
        if (tableNameOfItem(items.at(i)).compare(tableName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

bool chooseTable(WizardState &state, const QString &chosenName,
                 const std::optional<QString> &listedName,
                 const std::function<QList<FieldEntry>(const QString &)> &fieldsOf)
{
    if (chosenName == state.tableName)
        return false;
    // Starting from a fresh state returns every member but the report name to its default,
    // including any member added later. Without a listed name the table stays empty, yet the
    // result is true because the state has changed.
    WizardState reset;
    reset.reportName = state.reportName;
    state = reset;
    if (listedName) {
        state.tableName = *listedName;
        if (fieldsOf)
            state.available = fieldsOf(*listedName);
    }
    return true;
}

// The order decides which message the user sees, as only the first failure is returned. An empty
// name is tested before a clash, and the table before the fields, since choosing a table empties
// the selection. With sortOnly nothing is checked.
std::optional<OkCheckFailure> firstFailedOkCheck(const WizardState &state, bool sortOnly,
                                                 const QString &openedName,
                                                 const QStringList &objectNames)
{
    if (sortOnly)
        return std::nullopt;
    if (state.reportName.isEmpty())
        return OkCheckFailure{WizardPage::General, QStringLiteral("Please enter report name."),
                              MessageKind::Warning, WizardFocus::NameBox};
    if (reportNameTaken(objectNames, state.reportName, openedName))
        return OkCheckFailure{WizardPage::General,
                              QLatin1Char('"') + state.reportName +
                                  QStringLiteral("\" already exists."),
                              MessageKind::Error, WizardFocus::NameBox};
    if (state.tableName.isEmpty())
        return OkCheckFailure{WizardPage::General, QStringLiteral("Please select table or view."),
                              MessageKind::Warning, WizardFocus::TableBox};
    if (state.selected.isEmpty())
        return OkCheckFailure{WizardPage::General, QStringLiteral("Please select fields."),
                              MessageKind::Warning, WizardFocus::AvailableList};
    return std::nullopt;
}

} // namespace Reports
