#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What the rows of the Edit Tag and View Tag grids store, the validation rows, the view
// formats and the report settings of a field. No widgets: the main window applies these.
namespace Fields {

// ---- storing a row

// What an edit of a row gives the model: nothing (store false), or the property and its value.
// An Edit Tag integer row with a text that is not an integer is invalid and stores nothing.
struct TRowStore
{
    bool store = false;
    bool invalid = false;
    QString property;
    QVariant value;
};

// The rows that only take an integer ("Size", "Maxlength", "Cols", "Rows", "Resize width",
// "Resize height"); their text converts strictly (no blanks, no sign alone).
bool isEditTagIntegerRow(const QString &row);
std::optional<qint64> strictInteger(const QString &text);

// The plain rows of the Edit Tag grid: every row that stores its value as it stands. The lookup
// switch, "Resize image", "Validate", the report rows and "Custom value" are left to the caller
// (store false, no property).
TRowStore editTagStore(const QString &row, const QString &text);
// The rows of the View Tag grid; "Format", "Date/Time named format " and "Resize image" are the
// caller's (store false).
TRowStore viewTagStore(const QString &row, const QString &text);

// The three number options: "True" -1, "False" 0, the third state -2 (the locale's default).
inline const char *const threeStatePartialText = "Default";
int threeStateValue(const QString &text);
QString threeStateText(int value);
bool isThreeStateRow(const QString &row);

// ---- view formats

const QStringList &viewFormats(); // "None", "Currency", "Date/Time", "Number", "Percent", "String"
// The format rows a format shows: "vgrStringFunc", "vgrDTNamedFormat", the number rows.
QStringList viewFormatRows(const QString &format);
const QStringList &viewFormatRowNames(); // every row viewFormatRows can give
// The named formats offered: the names with a key, in key order, the empty name left out.
QStringList dateFormatNames(const QMap<int, QString> &formats);
// The key of the first entry with exactly that name; 0 ("Default") when there is none.
int GetDateFormatId(const QMap<int, QString> &formats, const QString &name);
// The functions "String function" offers: an empty entry, the built-in ones, then the
// settings' comma list "StringFunctions".
QStringList stringFunctions(const QString &settingsList);
// At page load: "Replace CR+LF by <BR>" for a long text or a TEXTAREA, "Max length (List page)"
// for a long text.
bool showsReplaceCrLf(int adoType, const QString &editTag);
bool showsMemoMaxLength(int adoType);

// ---- validation (the table of validation types: internal names 0 to 14, display names at +15)

QStringList validationList(const QStringList &validationTypes, const QString &customFunctions);
struct TValidationChoice
{
    QString stored;
    bool builtIn = false;
};
TValidationChoice validationChoice(const QStringList &validationTypes, const QString &chosen);
// The row's text for a stored type: its display name, "(None)" for none, else the text itself.
QString validationDisplayName(const QStringList &validationTypes, const QString &stored);
// Whether the stored type is one of the built-in names (the empty type included).
bool isBuiltInValidation(const QStringList &validationTypes, const QString &stored);
bool ShowDateTimePicker(const QString &validationType, int adoType, const QString &viewFormat);
// The rows AddValidationNode shows for a page's tag, in the grid's order.
QStringList validationRows(const QStringList &validationTypes, const QString &tag,
                           const QString &validationType, bool datePicker, int adoType);
// After a choice in "Validate": which of "vgrMin", "vgrMax", the two argument rows and
// "vgrPopupCalendar" show.
QStringList rowsAfterValidationChoice(const QString &rowText, bool builtIn, bool datePicker);
const QStringList &validationRowNames(); // the category and every row above

// ---- report settings

enum class TFieldClass { String, Numeric, DateTime, Other };
TFieldClass fieldClassOf(int adoType);

struct TGroupingFacts
{
    TFieldClass fieldClass = TFieldClass::Other;
    bool crosstab = false;       // the object is a crosstab report
    bool crosstabColumn = false; // the field is the crosstab's column heading
};
QStringList groupingItems(const TGroupingFacts &facts);
// The row's text for the stored code; current when no item of the class matches.
QString groupingText(const TGroupingFacts &facts, const QString &code, int value,
                     const QString &crosstabInterval, const QString &current);
struct TGroupingStore
{
    bool store = false;
    QString property; // "GroupByInterval" or "CrosstabInterval"
    QString code;
    std::optional<int> value; // "GroupByIntervalValue"
};
TGroupingStore groupingStore(const TGroupingFacts &facts, const QString &text);

// The period rows and their names, in row order.
const QList<std::pair<QString, QString>> &relativePeriodRows();
QString UpdateRelativePeriods(const QString &list, const QString &name, bool on);
bool hasRelativePeriod(const QString &list, const QString &name);

struct TReportFacts
{
    bool report = false; // a summary or crosstab report
    bool crosstab = false;
    QString editTag; // the pressed caption of the "EditTag" bar
    int groupLevel = 0;
    bool searchField = false; // advanced or extended search
    bool dateField = false;
    bool crosstabField = false;
    QString dateInterval;
};
// The Report Settings rows that show, the category first; empty when the category does not.
QStringList reportRows(const TReportFacts &facts);
const QStringList &reportRowNames();
// The expression hint of an edited report default row; 0 for other rows.
int reportHintId(const QString &row);

} // namespace Fields
