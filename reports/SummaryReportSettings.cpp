/*
 * Carries a summary report's settings between the model's report object and the wizard's
 * WizardState. The model keeps them on its fields as a group level, a sort position and separate
 * summary flags, while the wizard keeps ordered lists, so reading sorts fields into lists and
 * writing turns list positions back into numbers counted from 1. One table of flag accessors
 * serves reading, clearing and writing the summary bits. Writing sets the field selection first,
 * then groups, sorts and summaries, and that order matters because groups and sorts share one sort
 * order per field.
 */
#include "reports/SummaryReportSettings.h"

namespace Reports {

namespace {

struct SummaryFlag
{
    int bit;
    bool (KTVField::*get)() const;
    void (KTVField::*set)(bool);
};

// Pairs each mask bit with its getter and setter on the field. A new summary bit needs a row here
// to be read, cleared and written.
const SummaryFlag summaryFlags[] = {
    {summarySum, &KTVField::SummarySum, &KTVField::SetSummarySum},
    {summaryAvg, &KTVField::SummaryAvg, &KTVField::SetSummaryAvg},
    {summaryMin, &KTVField::SummaryMin, &KTVField::SetSummaryMin},
    {summaryMax, &KTVField::SummaryMax, &KTVField::SetSummaryMax},
    {summaryCount, &KTVField::SummaryCount, &KTVField::SetSummaryCount},
    {summarySkipNull, &KTVField::SummarySkipNull, &KTVField::SetSummarySkipNull},
};

// The model's items count from 1 to Count() inclusive. A report without a field list gives an
// empty list.
QList<KTVFieldPtr> fieldsOf(const KTVTable &report)
{
    QList<KTVFieldPtr> fields;
    const KTVFieldsPtr all = report.Fields();
    for (int i = 1; all && i <= all->Count(); ++i)
        fields << all->Item(i);
    return fields;
}

// Can be null, so callers test the result and skip the name.
KTVFieldPtr fieldNamed(const KTVTable &report, const QString &name)
{
    const KTVFieldsPtr fields = report.Fields();
    return fields ? fields->ItemByName(name) : nullptr;
}

bool isSelected(const WizardState &settings, const QString &name)
{
    for (const FieldEntry &entry : settings.selected)
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Level and position 0 mean none, as reading looks only for 1 and up. ShowOnList is left alone
// because writeSummaryReport sets it in both modes.
void clearReportSettings(KTVField &field)
{
    field.SetGroupLevel(0);
    field.SetShowGroupSummary(false);
    field.SetSortPosition(0);
    field.SetSortOrder(QString());
    for (const SummaryFlag &flag : summaryFlags)
        (field.*flag.set)(false);
}

// Sets all six flags, so a bit missing from the mask switches its flag off.
void writeSummaryMask(KTVField &field, int mask)
{
    for (const SummaryFlag &flag : summaryFlags)
        (field.*flag.set)((mask & flag.bit) != 0);
}

} // namespace

// Adding works like combining bits because each bit occurs once in the table: Sum and Count give 1
// + 16 = 17.
int summaryMaskOf(const KTVField &field)
{
    int mask = 0;
    for (const SummaryFlag &flag : summaryFlags)
        if ((field.*flag.get)())
            mask += flag.bit;
    return mask;
}

WizardState readSummaryReport(const KTVTable &report)
{
    WizardState settings;
    settings.reportName = report.TblName();
    settings.tableName = report.SourceObject();
    const QList<KTVFieldPtr> fields = fieldsOf(report);
    for (const KTVFieldPtr &field : fields) {
        const FieldEntry entry{field->Name(), field->AdoType()};
        (field->ShowOnList() ? settings.selected : settings.available) << entry;
        if (const int mask = summaryMaskOf(*field); mask > 0)
            settings.summaries << SummaryEntry{field->Name(), mask};
    }
    // Looping over levels outside and fields inside puts the entries in level order whatever the
    // field order. The first field found at a level is taken, and an unused level leaves no gap:
    // levels 1 and 3 become entries one and two, which writing numbers 1 and 2.
    for (int level = 1; level <= maxGroupLevels; ++level) {
        for (const KTVFieldPtr &field : fields) {
            if (field->GroupLevel() != level)
                continue;
            settings.groups << GroupEntry{field->Name(), orderCodeOf(field->SortOrder()),
                                          field->ShowGroupSummary()};
            break;
        }
    }
    // Same search by sort position. A field with both a level and a position lands in both lists,
    // with the same order in each.
    for (int position = 1; position <= maxSortFields; ++position) {
        for (const KTVFieldPtr &field : fields) {
            if (field->SortPosition() != position)
                continue;
            settings.sorts << SortEntry{field->Name(), orderCodeOf(field->SortOrder())};
            break;
        }
    }
    settings.showDetailSummary = report.ShowDetailSummary();
    settings.showGrandSummary = report.ShowGrandSummary();
    settings.showPageSummary = report.ShowPageSummary();
    settings.showSummaryView = report.ShowSummaryView();
    return settings;
}

void writeSummaryReport(KTVTable &report, const WizardState &settings, TSummaryWrite mode)
{
    for (const KTVFieldPtr &field : fieldsOf(report)) {
        field->SetShowOnList(isSelected(settings, field->Name()));
        // Clearing has to come before the lists are applied, or it would erase them. It also
        // removes the level, position and flags of fields the lists no longer name; in the other
        // mode such values stay as they are.
        if (mode == TSummaryWrite::Edit)
            clearReportSettings(*field);
    }
    for (int i = 0; i < settings.groups.size(); ++i) {
        const GroupEntry &group = settings.groups.at(i);
        const KTVFieldPtr field = fieldNamed(report, group.name);
        if (!field)
            continue;
        // The level follows the position in the list, so a skipped name still uses up its number:
        // if the first of two groups is not found, the second gets level 2.
        field->SetGroupLevel(i + 1);
        field->SetShowGroupSummary(group.showSummary);
        field->SetSortOrder(sortOrderText(group.order));
    }
    for (int i = 0; i < settings.sorts.size(); ++i) {
        const SortEntry &sort = settings.sorts.at(i);
        const KTVFieldPtr field = fieldNamed(report, sort.name);
        if (!field)
            continue;
        field->SetSortPosition(i + 1);
        // Runs after the groups, so for a field in both lists the sort entry's order is the one
        // that remains.
        field->SetSortOrder(sortOrderText(sort.order));
    }
    for (const SummaryEntry &summary : settings.summaries)
        if (const KTVFieldPtr field = fieldNamed(report, summary.name))
            writeSummaryMask(*field, summary.mask);
    report.SetShowDetailSummary(settings.showDetailSummary);
    report.SetShowGrandSummary(settings.showGrandSummary);
    report.SetShowPageSummary(settings.showPageSummary);
    report.SetShowSummaryView(settings.showSummaryView);
}

} // namespace Reports
