/*
 * Checks the rules behind the Edit Tag and View Tag grids without opening a window: what a row's
 * text stores, which rows a format, validation or report setting shows, and how display texts map
 * to stored codes. The rules are free functions that take texts, lists and small fact structures
 * and return their result, so the tests share no state. Two helpers build the validation and
 * date-format lists that the functions need as input. Several cases go from the shown text to the
 * stored value and back, since both directions must agree.
 */
#include "fields/TagGridRules.h"

#include <gtest/gtest.h>

using namespace Fields;

namespace {

// The validation types as the main window builds them: internal names 0 to 14, display
// names at + 15.
QStringList validationTypes()
{
    // Index i holds the name stored in the field and i + 15 the text shown for it, so 14 "REGEX"
    // pairs with 29 "Regular Expression". Slots 0, 5, 6, 20 and 21 stay empty: 0 is the stored
    // form of "(None)" at 15, while 5 and 6 have no display text either.
    QStringList types(30);
    const std::pair<int, const char *> entries[] = {{1, "INTEGER"},
                                                    {2, "FLOAT"},
                                                    {3, "RANGE"},
                                                    {4, "DATE"},
                                                    {7, "TIME"},
                                                    {8, "CREDITCARD"},
                                                    {9, "GUID"},
                                                    {10, "USPHONE"},
                                                    {11, "USZIP"},
                                                    {12, "EMAIL"},
                                                    {13, "USSSN"},
                                                    {14, "REGEX"},
                                                    {15, "(None)"},
                                                    {16, "Integer"},
                                                    {17, "Float"},
                                                    {18, "Range"},
                                                    {19, "Date"},
                                                    {22, "Time"},
                                                    {23, "Credit Card"},
                                                    {24, "GUID"},
                                                    {25, "US Phone Number"},
                                                    {26, "US Zip Code"},
                                                    {27, "Email"},
                                                    {28, "US SSN"},
                                                    {29, "Regular Expression"}};
    for (const auto &[index, text] : entries)
        types[index] = QString::fromLatin1(text);
    return types;
}

// Keys 0 to 17 are the positions in the first array, with an empty name at 8; the second list adds
// six keys above 100. That gives 24 entries, of which 23 have a name.
QMap<int, QString> dateFormats()
{
    QMap<int, QString> formats;
    const char *const low[] = {"Default", "DateTime", "Date", "Time(AM/PM)", "Time",   "Ymd",
                               "mdY",     "dmY",      "",     "YmdHis",      "mdYHis", "dmYHis",
                               "ymd",     "mdy",      "dmy",  "ymdHis",      "mdyHis", "dmyHis"};
    for (int key = 0; key < 18; ++key)
        formats.insert(key, QString::fromLatin1(low[key]));
    const std::pair<int, const char *> high[] = {{109, "YmdHi"}, {110, "mdYHi"}, {111, "dmYHi"},
                                                 {115, "ymdHi"}, {116, "mdyHi"}, {117, "dmyHi"}};
    for (const auto &[key, name] : high)
        formats.insert(key, QString::fromLatin1(name));
    return formats;
}

} // namespace

// Catches a row storing into the wrong property or with the wrong kind of value.
TEST(TagGridRules, RowsStoreTheirPropertyWithItsValueKind)
{
    struct Case
    {
        bool editGrid;
        const char *row;
        const char *text;
        const char *property;
        QVariant value; // invalid: nothing stored
    };
    // The rows differ in how they treat a bad number. InputSize refuses empty text, a lone minus,
    // trailing letters and a leading blank; RepeatColumns falls back to 5 and ImageWidth to 0.
    // Numbers too big for 32 bits can be stored as qint64, as with 5000000000, while ResizeHeight
    // refuses 99999999999. Three-state rows store -1, 0 or -2 instead of a boolean, and
    // ValidationMin and DefaultYear keep their digits as text.
    const Case cases[] = {
        {true, "vgrInputTagSize", "12", "InputSize", 12},
        {true, "vgrInputTagSize", "", "InputSize", {}},
        {true, "vgrInputTagSize", "-", "InputSize", {}},
        {true, "vgrInputTagSize", "1x", "InputSize", {}},
        {true, "vgrInputTagSize", " 3", "InputSize", {}},
        {true, "vgrInputTagMaxLen", "5000000000", "InputMaxLength", qint64(5000000000)},
        {true, "vgrTACols", "-4", "TextAreaCols", -4},
        {true, "vgrResizeHeight", "99999999999", "ResizeHeight", {}},
        {true, "vgrRepeatColumns", "x", "RepeatColumns", 5},
        {true, "vgrRepeatColumns", "3", "RepeatColumns", 3},
        {true, "vgrSelectMulti", "True", "MultipleSelection", true},
        {true, "vgrFileUploadMultiple", "False", "MultipleUpload", false},
        {true, "vgrFileNameFld", "doc", "FileNameField", "doc"},
        {true, "vgrMaxFileSize", "2048", "MaxFileSize", 2048},
        {true, "vgrValidateRequired", "True", "Required", true},
        {true, "vgrMin", "1.5", "ValidationMin", "1.5"},
        {true, "vgrErrorMsg", "Too big", "ValidationMessage", "Too big"},
        {true, "vgrCheckDuplicate", "True", "CheckDuplicate", true},
        {true, "vgrDefaultYear", "2024", "DefaultYear", "2024"},
        {false, "vgrWidth", "ab", "ImageWidth", 0},
        {false, "vgrWidth", "", "ImageWidth", 0},
        {false, "vgrHeight", "40", "ImageHeight", 40},
        {false, "vgrTooltipWidth", "9000000000", "TooltipWidth", qint64(9000000000)},
        {false, "vgrDigitNo", "2", "DecimalDigits", 2},
        {false, "vgrLeadDigit", "True", "IncludeLeadingDigit", -1},
        {false, "vgrUseParen", "False", "NegativeInParentheses", 0},
        {false, "vgrGroupDigits", "Default", "GroupDigits", -2},
        {false, "vgrBold", "True", "ViewBold", true},
        {false, "vgrAPrefix", "https://", "LinkPrefix", "https://"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.row) + " \"" + c.text + "\"");
        const TRowStore stored =
            c.editGrid ? editTagStore(c.row, c.text) : viewTagStore(c.row, c.text);
        EXPECT_EQ(stored.property, QString::fromLatin1(c.property));
        EXPECT_EQ(stored.store, c.value.isValid());
        EXPECT_EQ(stored.invalid, !c.value.isValid());
        if (c.value.isValid()) {
            EXPECT_EQ(stored.value, c.value);
            // QVariant can call an int and a qint64 of the same number equal, so the type is
            // compared as well.
            EXPECT_EQ(stored.value.typeId(), c.value.typeId());
        }
    }
    // The caller's rows store nothing here.
    for (const char *row : {"vgrLinkTable", "vgrValidate", "vgrGroupingInterval", "vgrRelDays"})
        EXPECT_FALSE(editTagStore(row, "True").store) << row;
    for (const char *row : {"vgrFormat", "vgrDTNamedFormat", "vgrViewResizeImage"})
        EXPECT_FALSE(viewTagStore(row, "True").store) << row;
}

TEST(TagGridRules, ThreeStateBothWays)
{
    // -1 and 0 are the two definite states and -2 is the default one. An unknown number such as 7
    // shows the default text and would come back as -2, so it is checked in one direction only.
    for (const int value : {-1, 0, -2})
        EXPECT_EQ(threeStateValue(threeStateText(value)), value);
    EXPECT_EQ(threeStateText(-1), QStringLiteral("True"));
    EXPECT_EQ(threeStateText(0), QStringLiteral("False"));
    EXPECT_EQ(threeStateText(-2), QString::fromLatin1(threeStatePartialText));
    EXPECT_EQ(threeStateText(7), QString::fromLatin1(threeStatePartialText)) << "unknown: default";
}

TEST(TagGridRules, FormatRowsPerFormat)
{
    const QStringList number{"vgrDigitNo", "vgrLeadDigit", "vgrUseParen", "vgrGroupDigits"};
    EXPECT_EQ(viewFormatRows("None"), QStringList());
    EXPECT_EQ(viewFormatRows("String"), QStringList{"vgrStringFunc"});
    EXPECT_EQ(viewFormatRows("Date/Time"), QStringList{"vgrDTNamedFormat"});
    for (const char *format : {"Number", "Currency", "Percent"})
        EXPECT_EQ(viewFormatRows(format), number) << format;
    EXPECT_EQ(viewFormatRows("Bogus"), QStringList());
}

TEST(TagGridRules, NamedDateFormats)
{
    const QStringList names = dateFormatNames(dateFormats());
    // The 24 keys less the unnamed key 8 leave 23 names in key order. From there on position and
    // key differ: names.at(8) belongs to key 9, so a list position can't serve as the stored key.
    ASSERT_EQ(names.size(), 23);
    EXPECT_EQ(names.first(), QStringLiteral("Default"));
    EXPECT_EQ(names.last(), QStringLiteral("dmyHi"));
    EXPECT_FALSE(names.contains(QString()));
    EXPECT_EQ(names.at(8), QStringLiteral("YmdHis")) << "key 8 left out";
    EXPECT_EQ(GetDateFormatId(dateFormats(), "dmyHi"), 117);
    EXPECT_EQ(GetDateFormatId(dateFormats(), ""), 8);
    EXPECT_EQ(GetDateFormatId(dateFormats(), "dmyhi"), 0) << "exact name only";
    EXPECT_EQ(GetDateFormatId(dateFormats(), "nope"), 0);
}

TEST(TagGridRules, StringFunctionsWithTheSettingsList)
{
    const QStringList functions = stringFunctions(QStringLiteral("myUpper, nl2br"));
    // There are 17 built-in entries, the first empty and "ucwords" last at 16, then the two from
    // the settings. The blank after the comma is trimmed, and an empty setting adds no entry.
    ASSERT_EQ(functions.size(), 19);
    EXPECT_TRUE(functions.first().isEmpty());
    EXPECT_EQ(functions.indexOf("ucwords"), 16);
    EXPECT_EQ(functions.mid(17), (QStringList{"myUpper", "nl2br"}));
    EXPECT_EQ(stringFunctions(QString()).size(), 17);
}

TEST(TagGridRules, ValidationListAndChoices)
{
    const QStringList types = validationTypes();
    const QStringList list = validationList(types, QStringLiteral("myCheck,Email"));
    // 13 display names are filled in, at 15 to 19 and 22 to 29, and the blank slots are skipped;
    // two custom names make 15. The custom "Email" stays in the list although the built-in one
    // already stands at position 10.
    ASSERT_EQ(list.size(), 15);
    EXPECT_EQ(list.first(), QStringLiteral("(None)"));
    EXPECT_EQ(list.at(12), QStringLiteral("Regular Expression"));
    EXPECT_EQ(list.mid(13), (QStringList{"myCheck", "Email"}));

    struct Case
    {
        const char *chosen;
        const char *stored;
        bool builtIn;
    };
    // A built-in choice maps to the name 15 places lower: "Regular Expression" at 29 gives "REGEX"
    // at 14, and "(None)" at 15 gives the empty text at 0. A custom name is stored as it is.
    const Case cases[] = {{"Regular Expression", "REGEX", true},
                          {"(None)", "", true},
                          {"Email", "EMAIL", true}, // a custom "Email" is the built-in one
                          {"myCheck", "myCheck", false}};
    for (const Case &c : cases) {
        const TValidationChoice choice = validationChoice(types, c.chosen);
        EXPECT_EQ(choice.stored, QString::fromLatin1(c.stored)) << c.chosen;
        EXPECT_EQ(choice.builtIn, c.builtIn) << c.chosen;
        EXPECT_EQ(validationDisplayName(types, choice.stored), QString::fromLatin1(c.chosen));
    }
    EXPECT_EQ(validationDisplayName(types, QString()), QStringLiteral("(None)"));
}

// Catches the wrong validation rows for a page: "Validate" only for TEXT and PASSWORD, Min and
// Max for a range, the arguments for a pattern or a custom function, no duplicate check on a
// binary field.
TEST(TagGridRules, ValidationRowsPerTagAndType)
{
    const QStringList types = validationTypes();
    struct Case
    {
        const char *tag;
        const char *type;
        bool picker;
        int adoType;
        QStringList rows;
    };
    // The type is the internal name here, and row order is part of the expectation. The RADIO case
    // has type RANGE but no vgrValidate row, so it gets no vgrMin or vgrMax either. The picker
    // flag puts vgrPopupCalendar before the message row.
    const Case cases[] = {
        {"TEXT",
         "",
         false,
         3,
         {"vgrValidation", "vgrValidate", "vgrValidateRequired", "vgrErrorMsg",
          "vgrCheckDuplicate"}},
        {"TEXT",
         "RANGE",
         false,
         3,
         {"vgrValidation", "vgrValidate", "vgrValidateRequired", "vgrErrorMsg", "vgrMin", "vgrMax",
          "vgrCheckDuplicate"}},
        {"PASSWORD",
         "REGEX",
         false,
         202,
         {"vgrValidation", "vgrValidate", "vgrValidateRequired", "vgrServerValidateArgs",
          "vgrClientValidateArgs", "vgrErrorMsg", "vgrCheckDuplicate"}},
        {"TEXT",
         "myCheck",
         false,
         202,
         {"vgrValidation", "vgrValidate", "vgrValidateRequired", "vgrServerValidateArgs",
          "vgrClientValidateArgs", "vgrErrorMsg", "vgrCheckDuplicate"}},
        {"RADIO",
         "RANGE",
         true,
         133,
         {"vgrValidation", "vgrValidateRequired", "vgrPopupCalendar", "vgrErrorMsg",
          "vgrCheckDuplicate"}},
        {"FILE", "", false, 205, {"vgrValidation", "vgrValidateRequired", "vgrErrorMsg"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(validationRows(types, c.tag, c.type, c.picker, c.adoType), c.rows)
            << c.tag << " " << c.type;

    // This function takes the display text, "Range" and not "RANGE". Its first flag is true for
    // the built-in choices and false for the custom one, as builtIn is above; the second adds
    // vgrPopupCalendar at the end. Just the rows that depend on the choice are returned.
    EXPECT_EQ(rowsAfterValidationChoice("Range", true, false), (QStringList{"vgrMin", "vgrMax"}));
    EXPECT_EQ(rowsAfterValidationChoice("(None)", true, false), QStringList());
    EXPECT_EQ(rowsAfterValidationChoice("Regular Expression", true, true),
              (QStringList{"vgrServerValidateArgs", "vgrClientValidateArgs", "vgrPopupCalendar"}));
    EXPECT_EQ(rowsAfterValidationChoice("myCheck", false, false),
              (QStringList{"vgrServerValidateArgs", "vgrClientValidateArgs"}));
}

TEST(TagGridRules, DateTimePicker)
{
    // Each of three facts is enough alone: the validation type, the ADO field type or the view
    // format. "DATE" on a VARCHAR (202) already shows the picker, and the types in the loop do so
    // with both texts empty.
    EXPECT_TRUE(ShowDateTimePicker("DATE", 202, "None"));
    EXPECT_TRUE(ShowDateTimePicker("TIME", 3, ""));
    for (const int type : {7, 133, 134, 135, 145, 146})
        EXPECT_TRUE(ShowDateTimePicker("", type, "")) << type;
    EXPECT_TRUE(ShowDateTimePicker("", 202, "Date/Time")) << "a text shown as a date";
    EXPECT_FALSE(ShowDateTimePicker("INTEGER", 3, "Number"));
}

// Catches a grouping text and its code not coming back to each other, per field class.
TEST(TagGridRules, GroupingTextsAndCodes)
{
    const TGroupingFacts text{TFieldClass::String};
    const TGroupingFacts number{TFieldClass::Numeric};
    const TGroupingFacts summaryDate{TFieldClass::DateTime};
    const TGroupingFacts crosstabDate{TFieldClass::DateTime, true, true};
    struct Case
    {
        TGroupingFacts facts;
        const char *text;
        const char *property;
        const char *code;
        std::optional<int> value;
    };
    // A number inside the text is split off into the value: "3 Initial Letters" becomes code "f"
    // with 3, "100s" becomes "i" with 100. The other texts have a code alone and leave the value
    // empty. A date with both flags set stores into CrosstabInterval instead of GroupByInterval.
    const Case cases[] = {
        {text, "Normal", "GroupByInterval", "n", {}},
        {text, "3 Initial Letters", "GroupByInterval", "f", 3},
        {number, "100s", "GroupByInterval", "i", 100},
        {number, "Normal", "GroupByInterval", "n", {}},
        {summaryDate, "Minute", "GroupByInterval", "min", {}},
        {summaryDate, "Week", "GroupByInterval", "w", {}},
        {crosstabDate, "Date/Time", "CrosstabInterval", "dt", {}},
        {crosstabDate, "Quarter", "CrosstabInterval", "q", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(groupingItems(c.facts).contains(c.text));
        const TGroupingStore stored = groupingStore(c.facts, c.text);
        ASSERT_TRUE(stored.store);
        EXPECT_EQ(stored.property, QString::fromLatin1(c.property));
        EXPECT_EQ(stored.code, QString::fromLatin1(c.code));
        EXPECT_EQ(stored.value, c.value);
        const bool crosstab = stored.property == QLatin1String("CrosstabInterval");
        // The code goes back into the argument of the property it was stored in, with the other
        // one empty. "kept" is the fallback text, so a code that isn't recognised would return it
        // and fail the comparison.
        EXPECT_EQ(groupingText(c.facts, crosstab ? QString() : stored.code,
                               stored.value.value_or(0), crosstab ? stored.code : QString(),
                               "kept"),
                  QString::fromLatin1(c.text));
    }
    // Values outside the offered items are treated differently per class. A numeric interval is
    // still spelled out, 20 as "20s"; a letter count of 9 returns the fallback; the unknown date
    // code shows "Normal".
    EXPECT_EQ(groupingText(number, "i", 20, {}, {}), QStringLiteral("20s")) << "not an item";
    EXPECT_EQ(groupingText(text, "f", 9, {}, "kept"), QStringLiteral("kept"));
    EXPECT_EQ(groupingText(summaryDate, "zz", 0, {}, {}), QStringLiteral("Normal"));
    EXPECT_TRUE(groupingItems({TFieldClass::DateTime, true, false}).isEmpty());
    EXPECT_FALSE(groupingStore(text, "bogus").store);
}

TEST(TagGridRules, RelativePeriodsSortedAndRestored)
{
    // The periods are kept as quoted names joined by commas in sorted order, so adding "Relative
    // Days" to "Relative Weeks" puts it in front, and removing it gives the earlier text back
    // exactly.
    const QString before = UpdateRelativePeriods({}, "Relative Weeks", true);
    const QString on = UpdateRelativePeriods(before, "Relative Days", true);
    EXPECT_TRUE(hasRelativePeriod(on, "Relative Days"));
    EXPECT_EQ(UpdateRelativePeriods(on, "Relative Days", false), before);
    EXPECT_EQ(UpdateRelativePeriods(on, "Relative Days", true), on) << "kept once";
    QString all;
    for (const auto &[row, name] : relativePeriodRows())
        all = UpdateRelativePeriods(all, name, true);
    EXPECT_EQ(all, QStringLiteral("\"Past / Future\",\"Relative Day Periods\",\"Relative Days\","
                                  "\"Relative Months\",\"Relative Weeks\",\"Relative Years\""));
}

// Catches the category on a table, a grouping row at level 0, periods for a crosstab date
// field that is not a crosstab field, and the default rows not following the interval.
TEST(TagGridRules, ReportRows)
{
    // One facts object is changed step by step, so each check depends on what was set before it;
    // moving a step changes what the later ones test.
    TReportFacts facts;
    facts.groupLevel = 1;
    facts.searchField = true;
    EXPECT_TRUE(reportRows(facts).isEmpty()) << "a table";
    facts.report = true;
    EXPECT_EQ(reportRows(facts), (QStringList{"vgrFldReportSettings", "vgrGroupingInterval",
                                              "vgrDelimiterSeparatedValues"}));
    facts.editTag = "File";
    EXPECT_TRUE(reportRows(facts).isEmpty());
    facts.editTag = "Text";
    facts.groupLevel = 0;
    EXPECT_FALSE(reportRows(facts).contains("vgrGroupingInterval"));
    facts.dateField = true;
    // "Month" needs a default year and a default month, but neither a quarter nor a day.
    facts.dateInterval = "Month";
    const QStringList rows = reportRows(facts);
    EXPECT_TRUE(rows.contains("vgrRelDays") && rows.contains("vgrPastFuture"));
    EXPECT_TRUE(rows.contains("vgrDefaultYear") && rows.contains("vgrDefaultMonth"));
    EXPECT_FALSE(rows.contains("vgrDefaultQuarter") || rows.contains("vgrDefaultDay"));
    facts.crosstab = true;
    EXPECT_FALSE(reportRows(facts).contains("vgrRelDays")) << "not a crosstab field";
    EXPECT_FALSE(reportRows(facts).contains("vgrDateInterval"));
    // The group level is still 0 and the crosstab flag still set, so the search rows were the last
    // ones that kept the category in the list.
    facts.searchField = false;
    EXPECT_TRUE(reportRows(facts).isEmpty()) << "no row left, no category";
}
