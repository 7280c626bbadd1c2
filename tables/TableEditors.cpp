/*
 * Decides which grid cells take typing, stores what was typed, and converts sort orders and filter
 * texts between the model and their editors. sortEditorLists and applySortFields are two halves of
 * one round trip: the first writes "name=value" entries with escaped names, the second splits,
 * unescapes and stores them, so both must keep the same format. filterToken and filterResult do
 * the text work of the filter dialog. No state is kept between calls; changes go straight into the
 * table or database passed in.
 */
#include "tables/TableEditors.h"
#include "model/KTVFields.h"
#include "model/KTVError.h"

#include "core/CommaText.h"
#include "core/ListEscaping.h"
#include "tables/TableGridColumns.h"

#include <QRegularExpression>

namespace Tables {

namespace {

const QString kReports = QStringLiteral("Reports");
const QString kCustomViews = QStringLiteral("Custom Views");
const QString kCustomFiles = QStringLiteral("Custom Files");

bool isBinary(int adoType)
{
    return adoType == 128 || adoType == 204 || adoType == 205;
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

// Category names decide: report rows allow caption and sort, custom view rows the search columns
// and caption, custom file rows the caption only. A category row never takes caption, filter or
// sort, since those belong to one object.
bool isCellEditable(const TEditRow &row, int column)
{
    const bool report = row.category == kReports;
    const bool customView = row.category == kCustomViews;
    const bool customFile = row.category == kCustomFiles;
    switch (column) {
    case colTableSearchDefault:
    case colTableSearchFieldsPerRow:
    case colTableSearch:
    case colTableSearchType:
        return !report && !customFile;
    case colTableCaption:
        return !row.categoryRow;
    case colFilter:
        return !row.categoryRow && !report && !customView && !customFile;
    case colTableSort:
        return !row.categoryRow && !customView && !customFile;
    default:
        return false;
    }
}

bool storeCellText(KTVTable &table, int column, const QString &text)
{
    switch (column) {
    case colTableCaption:
        table.SetTblCaption(text);
        return true;
    case colFilter:
        table.SetTblFilter(text);
        return true;
    case colTableSearchDefault:
        table.SetTblBasicSearchDefault(text);
        return true;
    case colTableSearchFieldsPerRow: {
        bool isNumber = false;
        // Blanks around the number are accepted, so " 12 " stores 12, while an empty text or "3x"
        // throws before the table is touched.
        const int number = text.trimmed().toInt(&isNumber);
        if (!isNumber)
            throw KTVError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        table.SetTblExtSearchFldPerRow(number);
        return true;
    }
    default:
        return false;
    }
}

TSortEditorLists sortEditorLists(const KTVTable &table)
{
    TSortEditorLists lists;
    const KTVFieldsPtr fields = table.Fields();
    const int count = fields ? fields->Count() : 0;
    const bool report = table.TblType() == QLatin1String("REPORT");
    const bool crosstab = report && table.ReportKind() == QLatin1String("crosstab");
    QList<KTVFieldPtr> all;
    for (int i = 1; i <= count; ++i) {
        const KTVFieldPtr field = fields->Item(i);
        if (!field)
            continue;
        // Collected before the checks below, so a field that is not offered can still appear in
        // the group and sort lists when it holds a level or position.
        all << field;
        if (isBinary(field->AdoType()))
            continue;
        if (report && (!field->ShowOnList() || (crosstab && field->CrosstabValueLines() != 0)))
            continue;
        lists.offered << TOfferedField{field->Name(), field->AdoType()};
    }
    if (report) {
        QStringList groups;
        for (int level = 1; level <= 6; ++level) {
            // The first field in collection order wins a level; a second field with the same level
            // is left out.
            for (const KTVFieldPtr &field : std::as_const(all)) {
                if (field->GroupLevel() != level)
                    continue;
                const int order = field->SortOrder() == QLatin1String("DESC") ? 2 : 1;
                // The direction sits above the low byte and the summary flag in it: descending
                // with a summary is 2 * 256 + 1 = 513, ascending without one is 256.
                groups << EscapeListChars(field->Name()) + QLatin1Char('=') +
                              QString::number(order * 256 + (field->ShowGroupSummary() ? 1 : 0));
                break;
            }
        }
        lists.groupFields = joinCommaText(groups);
    }
    QStringList sorts;
    // Positions are searched in rising order and gaps close up: fields at 1 and 3 become the first
    // and second entries, and applySortFields then stores them as 1 and 2.
    for (int position = 1; position <= 6; ++position) {
        for (const KTVFieldPtr &field : std::as_const(all)) {
            if (field->SortPosition() != position)
                continue;
            sorts << EscapeListChars(field->Name()) + QLatin1Char('=') +
                         (field->SortOrder() == QLatin1String("DESC") ? QStringLiteral("2")
                                                                      : QStringLiteral("1"));
            break;
        }
    }
    lists.sortFields = joinCommaText(sorts);
    return lists;
}

void applySortFields(KTVTable &table, const QString &sortFields)
{
    const KTVFieldsPtr fields = table.Fields();
    if (!fields)
        return;
    for (int i = 1; i <= fields->Count(); ++i) {
        if (const KTVFieldPtr field = fields->Item(i)) {
            field->SetSortPosition(0);
            field->SetSortOrder(QString());
        }
    }
    const QStringList entries = splitCommaText(sortFields);
    for (int place = 0; place < entries.size(); ++place) {
        const QString &entry = entries.at(place);
        // The value follows the last "=", so an "=" inside the name stays with the name. An entry
        // without "=" is all name and sorts ascending.
        const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
        const QString name = UnescapeListChars(equals < 0 ? entry : entry.left(equals));
        const QString value = equals < 0 ? QString() : entry.mid(equals + 1);
        const KTVFieldPtr field = fields->ItemByName(name);
        // An unknown name is skipped but still uses up its place: in "A=1,Gone=1,B=2" A gets
        // position 1 and B position 3.
        if (!field)
            continue;
        field->SetSortPosition(place + 1);
        field->SetSortOrder(value == QLatin1String("2") ? QStringLiteral("DESC")
                                                        : QStringLiteral("ASC"));
    }
}

QString filterToken(const QString &fieldName, const std::pair<QString, QString> &quotes,
                    bool atStart)
{
    QString name = fieldName;
    if (!quotes.second.isEmpty())
        name.replace(quotes.second, quotes.second + quotes.second);
    QString token = quotes.first + name + quotes.second;
    if (!atStart)
        return token;
    // Backslashes go first; otherwise those added for '"' and "$" would be doubled too. With
    // backtick quotes the name a$b becomes "`a\$b`", outer double quotes included.
    token.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    token.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    token.replace(QLatin1Char('$'), QStringLiteral("\\$"));
    return QLatin1Char('"') + token + QLatin1Char('"');
}

QString filterResult(const QString &editorText)
{
    QString text = editorText;
    // CR LF must be reduced before lone CRs, or each pair would turn into two line breaks. With
    // only LF left, the last replace cannot produce a doubled CR.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlankOrControl(text.at(first)))
        ++first;
    while (last > first && isBlankOrControl(text.at(last - 1)))
        --last;
    return text.mid(first, last - first).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString filterNote()
{
    return QStringLiteral(
        "Filter must be a valid QUOTED STRING that can be concatenated into a SQL string\r\n"
        "e.g. \"`State` = 'CA'\"\r\n"
        "       \"`State` = \" . SqlValue($_GET[\"state\"])");
}

// Only clears: making the named object the default is left to the caller. The index runs from 1 to
// ObjectCount() inclusive, and objects that are not the default are not written to.
void clearOtherDefaults(KTVDatabase &database, const QString &name)
{
    for (int i = 1; i <= database.ObjectCount(); ++i) {
        const KTVTablePtr other = database.ObjectByIndex(i);
        if (other && other->TblName() != name && other->TblDefault())
            other->SetTblDefault(false);
    }
}

} // namespace Tables
