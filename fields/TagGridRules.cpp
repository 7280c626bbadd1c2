/*
 * Holds the rules of the field settings grids: which rows show, what choices they offer, and how
 * cell text becomes a model value and back. Callers pass in facts and texts and get results back;
 * nothing here changes a field, and the only shared state is constant tables built on first use.
 * Row names tie the parts together: the same name keys the store tables, the lists of visible rows
 * and the hints. Showing and storing are paired, as in groupingText with groupingStore, so a
 * change to one side usually needs the other.
 */
#include "fields/TagGridRules.h"

#include "core/CommaText.h"
#include "core/Conversions.h"
#include "model/FieldFilters.h"
#include "fields/DataTypes.h"

#include <QHash>
#include <QSet>

namespace Fields {

namespace {

// How a cell's text is converted. The kinds differ mainly in what unreadable text does: the strict
// ones refuse it, Int and the lenient ones store 0, RepeatColumns stores 5 and ThreeState stores
// -2.
enum class TValueKind {
    Text,
    Bool,
    Int,
    StrictInt,
    StrictInt64,
    LenientInt,
    LenientInt64,
    RepeatColumns,
    ThreeState
};

// Links a grid row to the property it sets. The pointers refer to string literals, so copies in
// the hash stay valid.
struct TStoreRow
{
    const char *row;
    const char *property;
    TValueKind kind;
};

// Returns the same static hash on each call for a given grid. storeOf and the row tests rely on
// that when they compare an iterator from one call with the end from another.
const QHash<QString, TStoreRow> &storeTable(bool editGrid)
{
    using K = TValueKind;
    // A row left out of these tables is not stored through them; vgrValidate, for instance, has no
    // entry and storeOf returns an empty result for it.
    static const TStoreRow editRows[] = {
        {"vgrInputTagSize", "InputSize", K::StrictInt},
        {"vgrInputTagMaxLen", "InputMaxLength", K::StrictInt64},
        {"vgrTACols", "TextAreaCols", K::StrictInt},
        {"vgrTARows", "TextAreaRows", K::StrictInt},
        {"vgrTAEditor", "UseHtmlEditor", K::Bool},
        {"vgrSelectMulti", "MultipleSelection", K::Bool},
        {"vgrSelectSearch", "RequiresSearch", K::Bool},
        {"vgrFileUploadMultiple", "MultipleUpload", K::Bool},
        {"vgrFileAccept", "UploadAccept", K::Text},
        {"vgrFileCapture", "UploadCapture", K::Text},
        {"vgrFileNameFld", "FileNameField", K::Text},
        {"vgrFileTypeFld", "FileTypeField", K::Text},
        {"vgrFileSizeFld", "FileSizeField", K::Text},
        {"vgrFileWidthFld", "ImageWidthField", K::Text},
        {"vgrFileHeightFld", "ImageHeightField", K::Text},
        {"vgrUploadFolder", "UploadFolder", K::Text},
        {"vgrResizeWidth", "ResizeWidth", K::StrictInt},
        {"vgrResizeHeight", "ResizeHeight", K::StrictInt},
        {"vgrAllowedFileExt", "AllowedFileTypes", K::Text},
        {"vgrMaxFileSize", "MaxFileSize", K::Int},
        {"vgrMaxFileCount", "MaxFileCount", K::Int},
        {"vgrEditCustomAttributes", "EditCustomAttributes", K::Text},
        {"vgrModalLookup", "ModalLookup", K::Bool},
        {"vgrModalLookupPageSize", "ModalLookupPageSize", K::Int},
        {"vgrForceSelection", "ForceSelection", K::Bool},
        {"vgrRepeatColumns", "RepeatColumns", K::RepeatColumns},
        {"vgrDropdown", "UseDropdown", K::Bool},
        {"vgrDropdownWidth", "DropdownMinWidth", K::Int},
        {"vgrDropdownHeight", "DropdownMaxHeight", K::Int},
        {"vgrOptionTemplate", "OptionTemplate", K::Text},
        {"vgrCustomMessage", "CustomMessage", K::Text},
        {"vgrEditTemplate", "EditTemplate", K::Text},
        {"vgrCheckPwdStrength", "CheckPasswordStrength", K::Bool},
        {"vgrGenPwd", "GeneratePassword", K::Bool},
        {"vgrValidateRequired", "Required", K::Bool},
        {"vgrPopupCalendar", "UseDatePicker", K::Bool},
        {"vgrCheckDuplicate", "CheckDuplicate", K::Bool},
        {"vgrServerValidateArgs", "ServerValidationArgs", K::Text},
        {"vgrClientValidateArgs", "ClientValidationArgs", K::Text},
        {"vgrErrorMsg", "ValidationMessage", K::Text},
        {"vgrMin", "ValidationMin", K::Text},
        {"vgrMax", "ValidationMax", K::Text},
        {"vgrDelimiterSeparatedValues", "DelimiterSeparatedValues", K::Bool},
        {"vgrDateInterval", "DateInterval", K::Text},
        {"vgrDefaultYear", "DefaultYear", K::Text},
        {"vgrDefaultQuarter", "DefaultQuarter", K::Text},
        {"vgrDefaultMonth", "DefaultMonth", K::Text},
        {"vgrDefaultDay", "DefaultDay", K::Text},
    };
    // Integer rows of this grid are all lenient, so unreadable text here becomes 0 and is never
    // reported as invalid.
    static const TStoreRow viewRows[] = {
        {"vgrBold", "ViewBold", K::Bool},
        {"vgrItalic", "ViewItalic", K::Bool},
        {"vgrAlign", "ViewAlign", K::Text},
        {"vgrStringFunc", "StringFunction", K::Text},
        {"vgrMemoReplaceCrLf", "ReplaceCrLf", K::Bool},
        {"vgrAlt", "ImageAlt", K::Text},
        {"vgrViewCustomAttributes", "ViewCustomAttributes", K::Text},
        {"vgrACustomAttributes", "LinkCustomAttributes", K::Text},
        {"vgrHrefFld", "HrefField", K::Text},
        {"vgrHrefFldOrig", "HrefOriginalValue", K::Bool},
        {"vgrTarget", "LinkTarget", K::Text},
        {"vgrAPrefix", "LinkPrefix", K::Text},
        {"vgrASuffix", "LinkSuffix", K::Text},
        {"vgrTooltipFld", "TooltipField", K::Text},
        {"vgrViewTemplate", "ViewTemplate", K::Text},
        {"vgrDigitNo", "DecimalDigits", K::LenientInt},
        {"vgrWidth", "ImageWidth", K::LenientInt},
        {"vgrHeight", "ImageHeight", K::LenientInt},
        {"vgrMemoMaxLength", "MemoMaxLength", K::LenientInt},
        {"vgrTooltipWidth", "TooltipWidth", K::LenientInt64},
        {"vgrLeadDigit", "IncludeLeadingDigit", K::ThreeState},
        {"vgrUseParen", "NegativeInParentheses", K::ThreeState},
        {"vgrGroupDigits", "GroupDigits", K::ThreeState},
    };
    // Generic because the two arrays differ in length. If a row name appeared twice, the later
    // entry would replace the earlier one.
    const auto build = [](const auto &rows) {
        QHash<QString, TStoreRow> table;
        for (const TStoreRow &row : rows)
            table.insert(QString::fromLatin1(row.row), row);
        return table;
    };
    static const QHash<QString, TStoreRow> edit = build(editRows);
    static const QHash<QString, TStoreRow> view = build(viewRows);
    return editGrid ? edit : view;
}

// There are three outcomes: an unknown row gives the untouched result, refused text gives the
// property with `invalid` set, and everything else gives a value with `store` set.
TRowStore storeOf(bool editGrid, const QString &row, const QString &text)
{
    TRowStore result;
    const auto found = storeTable(editGrid).constFind(row);
    if (found == storeTable(editGrid).constEnd())
        return result;
    result.property = QString::fromLatin1(found->property);
    bool ok = false;
    switch (found->kind) {
    case TValueKind::Text:
        result.value = text;
        break;
    case TValueKind::Bool:
        result.value = TextToBool(text);
        break;
    // Both kinds ignore surrounding blanks, and a number too large for int fails like a word does:
    // " 12 " gives 12, "abc" and "3000000000" give 0.
    case TValueKind::Int:
    case TValueKind::LenientInt:
        result.value = text.trimmed().toInt(&ok);
        if (!ok)
            result.value = 0;
        break;
    case TValueKind::LenientInt64:
        result.value = text.trimmed().toLongLong(&ok);
        // The zero is typed as 64-bit so that the stored value has the same type whether or not
        // the text could be read.
        if (!ok)
            result.value = qint64(0);
        break;
    case TValueKind::StrictInt:
    case TValueKind::StrictInt64: {
        const std::optional<qint64> number = strictInteger(text);
        // The text is parsed as 64-bit and then narrowed, so "3000000000" is accepted for
        // vgrInputTagMaxLen but refused for vgrInputTagSize.
        if (!number ||
            (found->kind == TValueKind::StrictInt && (*number > std::numeric_limits<int>::max() ||
                                                      *number < std::numeric_limits<int>::min()))) {
            result.invalid = true;
            return result;
        }
        // The value carries int or 64-bit type according to the kind, not according to the size of
        // the number.
        result.value =
            found->kind == TValueKind::StrictInt ? QVariant(int(*number)) : QVariant(*number);
        break;
    }
    case TValueKind::RepeatColumns: {
        const int columns = text.trimmed().toInt(&ok);
        // The default of 5 replaces unreadable or empty text only; a readable "0" is stored as 0.
        result.value = ok ? columns : 5;
        break;
    }
    case TValueKind::ThreeState:
        result.value = threeStateValue(text);
        break;
    }
    // Reached only with a converted value, since unknown rows and refused numbers have already
    // returned.
    result.store = true;
    return result;
}

// Compares tag names without regard to case. View formats and validation types are compared
// exactly instead.
bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// True for the rows whose text storeOf can refuse. Rows of kind Int, such as vgrMaxFileSize,
// answer false although they hold numbers, because bad text there becomes 0.
bool isEditTagIntegerRow(const QString &row)
{
    const auto found = storeTable(true).constFind(row);
    return found != storeTable(true).constEnd() &&
           (found->kind == TValueKind::StrictInt || found->kind == TValueKind::StrictInt64);
}

// Reads a whole number with nothing around it: "5" gives 5, while " 5", the empty text and a
// number beyond 64 bits give no value.
std::optional<qint64> strictInteger(const QString &text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // QString::toLongLong takes surrounding blanks; a strict conversion does not.
    if (!ok || text.trimmed() != text)
        return std::nullopt;
    return number;
}

TRowStore editTagStore(const QString &row, const QString &text)
{
    return storeOf(true, row, text);
}

TRowStore viewTagStore(const QString &row, const QString &text)
{
    return storeOf(false, row, text);
}

// The match is exact, so "true" in lower case counts as neither state and gives -2, just as the
// partial text or an empty cell does.
int threeStateValue(const QString &text)
{
    if (text == QLatin1String("True"))
        return -1;
    if (text == QLatin1String("False"))
        return 0;
    return -2;
}

// Any number other than -1 and 0 shows as the partial state, 1 included.
QString threeStateText(int value)
{
    if (value == -1)
        return QStringLiteral("True");
    if (value == 0)
        return QStringLiteral("False");
    return QString::fromLatin1(threeStatePartialText);
}

// Looks in the view grid's table alone, since the edit grid has no rows of this kind.
bool isThreeStateRow(const QString &row)
{
    const auto found = storeTable(false).constFind(row);
    return found != storeTable(false).constEnd() && found->kind == TValueKind::ThreeState;
}

// ---- view formats

const QStringList &viewFormats()
{
    static const QStringList formats{QStringLiteral("None"),      QStringLiteral("Currency"),
                                     QStringLiteral("Date/Time"), QStringLiteral("Number"),
                                     QStringLiteral("Percent"),   QStringLiteral("String")};
    return formats;
}

const QStringList &viewFormatRowNames()
{
    // The order matters: viewFormatRows skips the first two entries and takes the rest as the
    // number rows. A new row for strings or dates placed in front would shift that split.
    static const QStringList rows{
        QStringLiteral("vgrStringFunc"), QStringLiteral("vgrDTNamedFormat"),
        QStringLiteral("vgrDigitNo"),    QStringLiteral("vgrLeadDigit"),
        QStringLiteral("vgrUseParen"),   QStringLiteral("vgrGroupDigits")};
    return rows;
}

QStringList viewFormatRows(const QString &format)
{
    if (format == QLatin1String("String"))
        return {QStringLiteral("vgrStringFunc")};
    if (format == QLatin1String("Date/Time"))
        return {QStringLiteral("vgrDTNamedFormat")};
    // The three number-like formats share the rows from vgrDigitNo on. "None" and any unknown
    // format fall through to no rows.
    if (format == QLatin1String("Number") || format == QLatin1String("Currency") ||
        format == QLatin1String("Percent"))
        return viewFormatRowNames().mid(2);
    return {};
}

// Lists the names in ascending order of their keys, as QMap iterates. Formats with an empty name
// are left out of the choices, though GetDateFormatId can still find them.
QStringList dateFormatNames(const QMap<int, QString> &formats)
{
    QStringList names;
    for (auto it = formats.constBegin(); it != formats.constEnd(); ++it) {
        if (!it.value().isEmpty())
            names << it.value();
    }
    return names;
}

int GetDateFormatId(const QMap<int, QString> &formats, const QString &name)
{
    // Exactly the name: the empty name is key 8's.
    for (auto it = formats.constBegin(); it != formats.constEnd(); ++it) {
        // The lowest key wins when two formats share a name, and the comparison heeds case. A
        // result of 0 means that no name matched.
        if (it.value() == name)
            return it.key();
    }
    return 0;
}

QStringList stringFunctions(const QString &settingsList)
{
    // The first entry is empty so that the choice can be cleared.
    QStringList functions{QString(),
                          QStringLiteral("strtoupper"),
                          QStringLiteral("strtolower"),
                          QStringLiteral("htmlentities"),
                          QStringLiteral("html_entity_decode"),
                          QStringLiteral("htmlspecialchars"),
                          QStringLiteral("htmlspecialchars_decode"),
                          QStringLiteral("urlencode"),
                          QStringLiteral("urldecode"),
                          QStringLiteral("rawurlencode"),
                          QStringLiteral("rawurldecode"),
                          QStringLiteral("trim"),
                          QStringLiteral("ltrim"),
                          QStringLiteral("rtrim"),
                          QStringLiteral("ucfirst"),
                          QStringLiteral("lcfirst"),
                          QStringLiteral("ucwords")};
    // Names from the settings follow the built-in ones in their own order. Blanks are trimmed and
    // empty parts dropped, so "foo, ,bar" adds foo and bar.
    for (const QString &name : settingsList.split(QLatin1Char(','))) {
        if (!name.trimmed().isEmpty())
            functions << name.trimmed();
    }
    return functions;
}

bool showsMemoMaxLength(int adoType)
{
    return adoType == 201 || adoType == 203;
}

// A TEXTAREA edit tag brings the row up for any type, while the memo length row depends on the
// type alone.
bool showsReplaceCrLf(int adoType, const QString &editTag)
{
    return showsMemoMaxLength(adoType) || same(editTag, "TEXTAREA");
}

// ---- validation

namespace {

// The validation list is two runs of 15 laid end to end: internal names at 0 to 14, display names
// at 15 to 29. A code is the shared position, so code 3 pairs entry 3 with entry 18. Both
// constants must change together.
constexpr int validationTypeCount = 15;
constexpr int displayNameOffset = 15;

// A list shorter than expected yields empty names rather than an access past its end. The codes
// passed in run from 0 up, so there is no lower check.
QString internalName(const QStringList &types, int code)
{
    return code < types.size() ? types.at(code) : QString();
}

QString displayName(const QStringList &types, int code)
{
    return code + displayNameOffset < types.size() ? types.at(code + displayNameOffset) : QString();
}

} // namespace

// Offers the display names in code order, then the custom function names. A code without a display
// name is skipped, so a position in this list is not a code; validationChoice therefore searches
// by text.
QStringList validationList(const QStringList &validationTypes, const QString &customFunctions)
{
    QStringList items;
    for (int code = 0; code < validationTypeCount; ++code) {
        if (!displayName(validationTypes, code).isEmpty())
            items << displayName(validationTypes, code);
    }
    for (const QString &name : customFunctions.split(QLatin1Char(','))) {
        if (!name.trimmed().isEmpty())
            items << name.trimmed();
    }
    return items;
}

// Turns the chosen text into what is stored. A display name gives its internal name and true; any
// other text is taken as a custom function's name and returned unchanged with false. If a function
// is named like a display name, the built-in type wins.
TValidationChoice validationChoice(const QStringList &validationTypes, const QString &chosen)
{
    for (int code = 0; code < validationTypeCount; ++code) {
        if (!displayName(validationTypes, code).isEmpty() &&
            displayName(validationTypes, code) == chosen)
            return {internalName(validationTypes, code), true};
    }
    return {chosen, false};
}

// The reverse of validationChoice, for showing a stored value. A name that matches no code is a
// custom function and is shown as stored.
QString validationDisplayName(const QStringList &validationTypes, const QString &stored)
{
    for (int code = 0; code < validationTypeCount; ++code) {
        // An empty stored value can match an empty internal name at any code, so it is shown as
        // the first display name whichever code matched.
        if (internalName(validationTypes, code) == stored)
            return stored.isEmpty() ? displayName(validationTypes, 0)
                                    : displayName(validationTypes, code);
    }
    return stored;
}

// Compares internal names, not the texts on screen. An empty value counts as built in as soon as
// one of the 15 codes has no internal name.
bool isBuiltInValidation(const QStringList &validationTypes, const QString &stored)
{
    for (int code = 0; code < validationTypeCount; ++code) {
        if (internalName(validationTypes, code) == stored)
            return true;
    }
    return false;
}

// Any one of three reasons is enough: a date or time validation, a date type, or the Date/Time
// view format. Thus a text field validated as "DATE" gets the picker too.
bool ShowDateTimePicker(const QString &validationType, int adoType, const QString &viewFormat)
{
    if (validationType == QLatin1String("DATE") || validationType == QLatin1String("TIME"))
        return true;
    // Type 145 belongs here but not to the set in fieldClassOf, so the two sets cannot simply be
    // merged.
    static const QSet<int> dateTypes{7, 133, 134, 135, 145, 146};
    if (dateTypes.contains(adoType))
        return true;
    return viewFormat == QLatin1String("Date/Time");
}

// The full set in display order. validationRows filters its result through this list, so a row
// added there but not here would never show.
const QStringList &validationRowNames()
{
    static const QStringList rows{QStringLiteral("vgrValidation"),
                                  QStringLiteral("vgrValidate"),
                                  QStringLiteral("vgrValidateRequired"),
                                  QStringLiteral("vgrPopupCalendar"),
                                  QStringLiteral("vgrServerValidateArgs"),
                                  QStringLiteral("vgrClientValidateArgs"),
                                  QStringLiteral("vgrErrorMsg"),
                                  QStringLiteral("vgrMin"),
                                  QStringLiteral("vgrMax"),
                                  QStringLiteral("vgrCheckDuplicate")};
    return rows;
}

// Collects the rows by rule, then puts them in grid order. For tag "TEXT" with a built-in "RANGE",
// no picker and ADO type 3, the result is vgrValidation, vgrValidate, vgrValidateRequired,
// vgrErrorMsg, vgrMin, vgrMax, vgrCheckDuplicate.
QStringList validationRows(const QStringList &validationTypes, const QString &tag,
                           const QString &validationType, bool datePicker, int adoType)
{
    QStringList rows{QStringLiteral("vgrValidation")};
    // Only these two tags offer a validation type, and with it the range and argument rows. The
    // required, picker and message rows do not depend on the tag.
    const bool validate = same(tag, "TEXT") || same(tag, "PASSWORD");
    if (validate)
        rows << QStringLiteral("vgrValidate");
    rows << QStringLiteral("vgrValidateRequired");
    if (datePicker)
        rows << QStringLiteral("vgrPopupCalendar");
    if (validate) {
        if (validationType == QLatin1String("RANGE"))
            rows << QStringLiteral("vgrMin") << QStringLiteral("vgrMax");
        // Arguments are needed for a pattern, and for a custom function, which is recognised by
        // not being built in.
        if (validationType == QLatin1String("REGEX") ||
            !isBuiltInValidation(validationTypes, validationType))
            rows << QStringLiteral("vgrServerValidateArgs")
                 << QStringLiteral("vgrClientValidateArgs");
    }
    rows << QStringLiteral("vgrErrorMsg");
    // Fields of these three types get no duplicate check.
    if (adoType != 128 && adoType != 204 && adoType != 205)
        rows << QStringLiteral("vgrCheckDuplicate");
    // In the grid's order.
    QStringList ordered;
    for (const QString &name : validationRowNames()) {
        if (rows.contains(name))
            ordered << name;
    }
    return ordered;
}

// Gives the rows that depend on the choice just made, without the fixed ones. It tests the display
// texts "Range" and "Regular Expression", where validationRows tests the internal "RANGE" and
// "REGEX". The result is not in grid order.
QStringList rowsAfterValidationChoice(const QString &rowText, bool builtIn, bool datePicker)
{
    QStringList rows;
    if (rowText == QLatin1String("Range"))
        rows << QStringLiteral("vgrMin") << QStringLiteral("vgrMax");
    // Read the other way round: the argument rows show for "Regular Expression" or for anything
    // not built in.
    if (!(rowText != QLatin1String("Regular Expression") && builtIn))
        rows << QStringLiteral("vgrServerValidateArgs") << QStringLiteral("vgrClientValidateArgs");
    if (datePicker)
        rows << QStringLiteral("vgrPopupCalendar");
    return rows;
}

// ---- report settings

TFieldClass fieldClassOf(int adoType)
{
    static const QSet<int> dateTypes{7, 133, 134, 135, 146};
    // The date test comes first, so a type in this set is a date whatever the string and numeric
    // tests would say.
    if (dateTypes.contains(adoType))
        return TFieldClass::DateTime;
    if (IsStringType(adoType))
        return TFieldClass::String;
    if (IsNumericType(adoType))
        return TFieldClass::Numeric;
    return TFieldClass::Other;
}

namespace {

using TCodedItems = QList<std::pair<QString, QString>>; // item, code

const TCodedItems &summaryDateItems()
{
    // The codes are what the model stores. Minute needs "min" because "m" already means Month.
    static const TCodedItems items{{"Normal", "n"}, {"Year", "y"},    {"Quarter", "q"},
                                   {"Month", "m"},  {"Week", "w"},    {"Day", "d"},
                                   {"Hour", "h"},   {"Minute", "min"}};
    return items;
}

const TCodedItems &crosstabDateItems()
{
    // Kept apart from the summary list because the codes overlap with other texts: "d" reads
    // "Date" here and "Day" there.
    static const TCodedItems items{
        {"Year", "y"}, {"Quarter", "q"}, {"Month", "m"}, {"Date", "d"}, {"Date/Time", "dt"}};
    return items;
}

const QStringList &letterItems()
{
    // An item's position is the number of letters it groups by, which groupingText and
    // groupingStore both use as the stored value. Reordering the list would change the meaning of
    // saved values.
    static const QStringList items{"Normal",
                                   "1st Letter",
                                   "2 Initial Letters",
                                   "3 Initial Letters",
                                   "4 Initial Letters",
                                   "5 Initial Letters"};
    return items;
}

const QStringList &numericItems()
{
    // Apart from "Normal", each text is the group size followed by "s", the same form that
    // groupingText builds from a stored number.
    static const QStringList items{"Normal", "10s",   "50s",   "100s",
                                   "500s",   "1000s", "5000s", "10000s"};
    return items;
}

QStringList itemsOf(const TCodedItems &coded)
{
    QStringList items;
    for (const auto &[item, code] : coded)
        items << item;
    return items;
}

} // namespace

// Offers the choices that fit the field's class. A date field in a crosstab has choices only as
// the column field; otherwise the list is empty.
QStringList groupingItems(const TGroupingFacts &facts)
{
    switch (facts.fieldClass) {
    case TFieldClass::String:
        return letterItems();
    case TFieldClass::Numeric:
        return numericItems();
    case TFieldClass::DateTime:
        if (!facts.crosstab)
            return itemsOf(summaryDateItems());
        if (facts.crosstabColumn)
            return itemsOf(crosstabDateItems());
        return {};
    case TFieldClass::Other:
        break;
    }
    return {};
}

// Finds the text for a stored grouping. `current` is handed back where the stored data gives no
// answer, so the cell keeps what it shows.
QString groupingText(const TGroupingFacts &facts, const QString &code, int value,
                     const QString &crosstabInterval, const QString &current)
{
    switch (facts.fieldClass) {
    case TFieldClass::String:
        if (code != QLatin1String("f"))
            return QStringLiteral("Normal");
        // Code "f" with value 3 gives "3 Initial Letters". The range check keeps the index inside
        // the list, so a value of 6 leaves the current text.
        return value >= 1 && value <= 5 ? letterItems().at(value) : current;
    case TFieldClass::Numeric:
        // The size need not be one of the offered items: code "i" with 25 shows "25s".
        return code == QLatin1String("i") ? QString::number(value) + QLatin1Char('s')
                                          : QStringLiteral("Normal");
    case TFieldClass::DateTime: {
        // A summary report reads `code` and falls back to "Normal", while a crosstab column reads
        // `crosstabInterval` and falls back to the current text.
        if (!facts.crosstab) {
            for (const auto &[item, itemCode] : summaryDateItems()) {
                if (itemCode == code)
                    return item;
            }
            return QStringLiteral("Normal");
        }
        if (!facts.crosstabColumn)
            return current;
        for (const auto &[item, itemCode] : crosstabDateItems()) {
            if (itemCode == crosstabInterval)
                return item;
        }
        return current;
    }
    case TFieldClass::Other:
        break;
    }
    return current;
}

// Turns the chosen text into the property and values to save. `property` may be set even when the
// text matches nothing, so it is `store` that tells whether there is something to save.
TGroupingStore groupingStore(const TGroupingFacts &facts, const QString &text)
{
    TGroupingStore result;
    // Fills the result only on an exact match; unknown text leaves `store` as it was.
    const auto coded = [&](const TCodedItems &items) {
        for (const auto &[item, code] : items) {
            if (item == text) {
                result.store = true;
                result.code = code;
            }
        }
    };
    switch (facts.fieldClass) {
    case TFieldClass::DateTime:
        // A crosstab column has a property of its own, so its interval never overwrites the one
        // for summary grouping.
        if (facts.crosstabColumn) {
            result.property = QStringLiteral("CrosstabInterval");
            coded(crosstabDateItems());
        } else {
            result.property = QStringLiteral("GroupByInterval");
            coded(summaryDateItems());
        }
        break;
    case TFieldClass::Numeric: {
        result.property = QStringLiteral("GroupByInterval");
        const int size = LeadingInteger(text);
        // Any positive size is accepted, listed or not. A size of 50 is stored as code "i" with
        // value 50, which groupingText shows as "50s" again. Zero, a negative size or other text
        // stores nothing unless it is "Normal".
        if (size > 0) {
            result.store = true;
            result.code = QStringLiteral("i");
            result.value = size;
        } else if (text == QLatin1String("Normal")) {
            result.store = true;
            result.code = QStringLiteral("n");
        }
        break;
    }
    case TFieldClass::String: {
        result.property = QStringLiteral("GroupByInterval");
        // "Normal" stands at 0 and becomes code "n"; "3 Initial Letters" stands at 3 and becomes
        // code "f" with value 3. Text not in the list gives -1, and neither branch stores it.
        const qsizetype index = letterItems().indexOf(text);
        if (index == 0) {
            result.store = true;
            result.code = QStringLiteral("n");
        } else if (index > 0) {
            result.store = true;
            result.code = QStringLiteral("f");
            result.value = int(index);
        }
        break;
    }
    case TFieldClass::Other:
        break;
    }
    return result;
}

const QList<std::pair<QString, QString>> &relativePeriodRows()
{
    // Pairs each grid row with its period name. reportRows adds the rows in this order, which must
    // agree with reportRowNames.
    static const QList<std::pair<QString, QString>> rows{
        {"vgrRelDays", "Relative Days"},   {"vgrRelDayPeriods", "Relative Day Periods"},
        {"vgrRelWeeks", "Relative Weeks"}, {"vgrRelMonths", "Relative Months"},
        {"vgrRelYears", "Relative Years"}, {"vgrPastFuture", "Past / Future"}};
    return rows;
}

// Switches one period on or off in the stored list and returns the list tidied. With entries
// Weeks, weeks and Days, switching Years on gives Days, Weeks, Years. Switching on a name already
// present or off one that is absent still removes duplicates and sorts.
QString UpdateRelativePeriods(const QString &list, const QString &name, bool on)
{
    QStringList names;
    // The first spelling of a repeated name is kept. Since no two entries then differ by case
    // alone, the sort below has no ties and its result is always the same.
    for (const QString &entry : splitCommaText(list)) {
        if (!names.contains(entry, Qt::CaseInsensitive))
            names << entry;
    }
    // A name already present in another case keeps its old spelling.
    if (on && !names.contains(name, Qt::CaseInsensitive))
        names << name;
    if (!on)
        names.removeIf(
            [&](const QString &entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
    // Sorted ignoring case: code points of the case-folded names.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.toCaseFolded() < b.toCaseFolded();
    });
    return joinCommaText(names);
}

// Ignores case as UpdateRelativePeriods does, so a tick shown from this agrees with what switching
// it off removes.
bool hasRelativePeriod(const QString &list, const QString &name)
{
    return splitCommaText(list).contains(name, Qt::CaseInsensitive);
}

// Every row the report section can have, in display order. reportRows gives a part of this list
// and adds its rows in the same order, so it needs no sorting step.
const QStringList &reportRowNames()
{
    static const QStringList rows{QStringLiteral("vgrFldReportSettings"),
                                  QStringLiteral("vgrGroupingInterval"),
                                  QStringLiteral("vgrDelimiterSeparatedValues"),
                                  QStringLiteral("vgrRelDays"),
                                  QStringLiteral("vgrRelDayPeriods"),
                                  QStringLiteral("vgrRelWeeks"),
                                  QStringLiteral("vgrRelMonths"),
                                  QStringLiteral("vgrRelYears"),
                                  QStringLiteral("vgrPastFuture"),
                                  QStringLiteral("vgrDateInterval"),
                                  QStringLiteral("vgrDefaultYear"),
                                  QStringLiteral("vgrDefaultQuarter"),
                                  QStringLiteral("vgrDefaultMonth"),
                                  QStringLiteral("vgrDefaultDay")};
    return rows;
}

QStringList reportRows(const TReportFacts &facts)
{
    // Outside a report, and for password and file fields, the section is absent altogether.
    if (!facts.report || same(facts.editTag, "Password") || same(facts.editTag, "File"))
        return {};
    QStringList rows;
    if (facts.groupLevel > 0)
        rows << QStringLiteral("vgrGroupingInterval");
    if (facts.searchField)
        rows << QStringLiteral("vgrDelimiterSeparatedValues");
    // Period rows need a date field that is searched on; in a crosstab it must be a crosstab field
    // as well.
    const bool periods =
        facts.dateField && facts.searchField && (!facts.crosstab || facts.crosstabField);
    if (periods) {
        for (const auto &[row, name] : relativePeriodRows())
            rows << row;
        rows << QStringLiteral("vgrDateInterval");
        const QString interval = facts.dateInterval;
        // Each interval asks for the defaults that pin it down: "Year" needs the year, "Quarter"
        // year and quarter, "Month" year and month, "Day" year, month and day. Without an interval
        // there are none.
        if (!interval.isEmpty())
            rows << QStringLiteral("vgrDefaultYear");
        if (interval == QLatin1String("Quarter"))
            rows << QStringLiteral("vgrDefaultQuarter");
        if (interval == QLatin1String("Month") || interval == QLatin1String("Day"))
            rows << QStringLiteral("vgrDefaultMonth");
        if (interval == QLatin1String("Day"))
            rows << QStringLiteral("vgrDefaultDay");
    }
    // The heading is added last, and only when some row stands under it.
    if (rows.isEmpty())
        return {};
    rows.prepend(QStringLiteral("vgrFldReportSettings"));
    return rows;
}

int reportHintId(const QString &row)
{
    static const QHash<QString, int> hints{{QStringLiteral("vgrDefaultYear"), 7},
                                           {QStringLiteral("vgrDefaultQuarter"), 8},
                                           {QStringLiteral("vgrDefaultMonth"), 9},
                                           {QStringLiteral("vgrDefaultDay"), 12}};
    // Rows without an entry give 0, meaning no hint.
    return hints.value(row, 0);
}

} // namespace Fields
