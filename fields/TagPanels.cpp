/*
 * Decides which grid rows, toolbar buttons and side panels go with a field's edit or view tag, and
 * hands the answers back as plain values without touching a widget. tagKind sorts a tag first, and
 * both the toolbar update and the edit page's row list build on that result. The rows of a page
 * come from filtering two fixed tables, so their order is the table's order, and pageFocusRow then
 * picks one name out of such a list. Nothing here changes after it is built, so the functions
 * depend only on their arguments and can be called in any order.
 */
#include "fields/TagPanels.h"

#include <QSet>

namespace Fields {

namespace {

using R = TTagPageRow;

// Ignores case, so a page given as "TEXTAREA" matches the caption "TextArea". Blanks count: "Text
// " is not "Text".
bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// An empty page matches none of the lists used below, so callers that rely on this test need no
// check for an empty page of their own.
bool oneOf(const QString &page, std::initializer_list<const char *> pages)
{
    for (const char *candidate : pages) {
        if (same(page, candidate))
            return true;
    }
    return false;
}

// Both tagKind and editTagCaptions read this list, so a caption added here at once counts as an
// edit tag and gets a button. Its page stays without rows until editRowPages names it in the
// table.
const QStringList kAllEdit{QStringLiteral("Text"),   QStringLiteral("Password"),
                           QStringLiteral("Radio"),  QStringLiteral("Checkbox"),
                           QStringLiteral("Select"), QStringLiteral("TextArea"),
                           QStringLiteral("File"),   QStringLiteral("Hidden")};

// Which Edit Tag pages show a row (the pages named by their button captions).
QSet<QString> editRowPages(const QString &row)
{
    // The names go into the set in upper case, and editTagPageRows looks them up with an
    // upper-case page. Both sides must keep that form, or no row would match its page.
    const auto pages = [](std::initializer_list<const char *> names) {
        QSet<QString> set;
        for (const char *name : names)
            set.insert(QString::fromLatin1(name).toUpper());
        return set;
    };
    // Built on the first call and kept, since editTagPageRows asks once for each row of the grid.
    // The keys must match the names in editTagRows exactly, case included.
    static const QHash<QString, QSet<QString>> table{
        {"vgrInputAttributes", pages({"Text", "Password", "Radio", "Checkbox", "File", "Hidden"})},
        {"vgrInputTagSize", pages({"Text", "Password", "File"})},
        {"vgrInputTagMaxLen", pages({"Text", "Password"})},
        {"vgrDropdownWidth", pages({"Text"})},
        {"vgrDropdownHeight", pages({"Text"})},
        {"vgrForceSelection", pages({"Text"})},
        {"vgrCheckPwdStrength", pages({"Password"})},
        {"vgrGenPwd", pages({"Password"})},
        {"vgrDropdown", pages({"Radio", "Checkbox"})},
        {"vgrRepeatColumns", pages({"Radio", "Checkbox"})},
        {"vgrHiddenValue", pages({"Hidden"})},
        {"vgrSelectAttributes", pages({"Select"})},
        {"vgrSelectMulti", pages({"Select"})},
        {"vgrSelectSearch", pages({"Select"})},
        {"vgrTAAttributes", pages({"TextArea"})},
        {"vgrTACols", pages({"TextArea"})},
        {"vgrTARows", pages({"TextArea"})},
        {"vgrTAEditor", pages({"TextArea"})},
        {"vgrEditCustomAttributes",
         pages({"Text", "Password", "Radio", "Checkbox", "Select", "TextArea", "File", "Hidden"})},
        {"vgrEvents",
         pages({"Text", "Password", "Radio", "Checkbox", "Select", "TextArea", "File", "Hidden"})},
        {"vgrLinkTable", pages({"Text", "Radio", "Checkbox", "Select", "Hidden"})},
        {"vgrModalLookup", pages({"Text", "Radio", "Checkbox", "Select", "Hidden"})},
        {"vgrModalLookupPageSize", pages({"Text", "Radio", "Checkbox", "Select", "Hidden"})},
        {"vgrOptionTemplate", pages({"Text", "Radio", "Checkbox", "Select"})},
        {"vgrCustomMessage",
         pages({"Text", "Password", "Radio", "Checkbox", "Select", "TextArea", "File"})},
        {"vgrEditTemplate",
         pages({"Text", "Password", "Radio", "Checkbox", "Select", "TextArea", "File"})},
    };
    // A row that is neither in this table nor caught by the tests below falls through to the File
    // page. A new row in editTagRows that belongs to another page therefore needs an entry here,
    // and one with rules of its own needs a test below that returns the empty set.
    const auto found = table.constFind(row);
    if (found != table.constEnd())
        return *found;
    // The validation and report rows are shown by their own rules after the page's rows.
    if (row.startsWith(QLatin1String("vgrValidat")) || row == QLatin1String("vgrPopupCalendar") ||
        row.contains(QLatin1String("ValidateArgs")) || row == QLatin1String("vgrErrorMsg") ||
        row == QLatin1String("vgrMin") || row == QLatin1String("vgrMax") ||
        row == QLatin1String("vgrCheckDuplicate") || row == QLatin1String("vgrFldReportSettings") ||
        row == QLatin1String("vgrGroupingInterval") || row.startsWith(QLatin1String("vgrRel")) ||
        row == QLatin1String("vgrPastFuture") ||
        row == QLatin1String("vgrDelimiterSeparatedValues") ||
        row.startsWith(QLatin1String("vgrDefault")) || row == QLatin1String("vgrDateInterval"))
        return {};
    // The rows of the "File Upload " category belong to the FILE page alone.
    return pages({"File"});
}

} // namespace

// Gives 0 for a view tag, 1 for an edit tag and 2 for a tag that is neither, in any letter case.
// "image" gives 0, "TEXTAREA" gives 1 and an unknown name gives 2.
int tagKind(const QString &tag)
{
    const QString upper = tag.toUpper();
    if (upper == QLatin1String("FORMATTED TEXT") || upper == QLatin1String("IMAGE"))
        return 0;
    // No tag at all counts as an edit tag, so tagToolbarFor still returns an update for the edit
    // bar. Functions that need a real page have to test for the empty text themselves, as
    // pageHasValidation does.
    if (upper.isEmpty())
        return 1;
    for (const QString &caption : kAllEdit) {
        if (caption.toUpper() == upper)
            return 1;
    }
    return 2;
}

const QStringList &editTagCaptions()
{
    return kAllEdit;
}

const QStringList &viewTagCaptions()
{
    static const QStringList captions{QStringLiteral("Formatted Text"), QStringLiteral("Image")};
    return captions;
}

// The states come in the order of the captions, one for each, so a caller can pair them by index.
// An empty or unknown tag leaves every button unpressed.
QList<TTagButtonState> tagToolbarState(const QStringList &captions, const QString &tag,
                                       bool disableAll, bool fileEnabled, bool exclusive)
{
    QList<TTagButtonState> states;
    for (const QString &caption : captions) {
        TTagButtonState state;
        // With exclusive set, the File button follows fileEnabled alone, even when disableAll is
        // true. Example: disableAll, fileEnabled and exclusive all true leave File as the one
        // enabled button; with exclusive false the same call disables File too. This caption test
        // is case-sensitive, unlike the one for pressed.
        state.pressed = caption.compare(tag, Qt::CaseInsensitive) == 0;
        if (exclusive && caption == QLatin1String("File"))
            state.enabled = fileEnabled;
        else
            state.enabled = !disableAll;
        states.append(state);
    }
    return states;
}

// Works on parts of the type's text, so "LONGBLOB" and "varbinary(50)" are binary, and "nvarchar"
// or "TINYTEXT" can hold a file without being binary. A type such as "INT" is neither.
TDataTypeClass dataTypeClass(const QString &dataTypeText)
{
    TDataTypeClass facts;
    facts.binary = dataTypeText.contains(QLatin1String("BLOB"), Qt::CaseInsensitive) ||
                   dataTypeText.contains(QLatin1String("BINARY"), Qt::CaseInsensitive) ||
                   dataTypeText.contains(QLatin1String("BYTEA"), Qt::CaseInsensitive);
    // Starts from binary, so a binary type can always take a file; text and character types are
    // added to that.
    facts.fileCapable = facts.binary ||
                        dataTypeText.contains(QLatin1String("TEXT"), Qt::CaseInsensitive) ||
                        dataTypeText.contains(QLatin1String("CHAR"), Qt::CaseInsensitive);
    return facts;
}

// Turns a tag and the field's type into the flags for one bar, edit or view. A tag of kind 2 gives
// no value, which a caller must test for before using the result.
std::optional<TTagToolbarUpdate> tagToolbarFor(const QString &tag, const QString &dataTypeText,
                                               const QString &editCellText)
{
    switch (tagKind(tag)) {
    case 1: {
        const TDataTypeClass facts = dataTypeClass(dataTypeText);
        TTagToolbarUpdate update{QString::fromLatin1(editTagBarName), tag, facts.binary};
        // With no tag, fileEnabled and exclusive keep the struct's defaults and only the binary
        // fact is passed on. With a tag, a non-empty edit cell makes the bar exclusive: a BLOB
        // field then gets both flags set, while an INT field is exclusive with fileEnabled false.
        if (!tag.isEmpty()) {
            update.fileEnabled = facts.fileCapable;
            update.exclusive = !editCellText.isEmpty();
        }
        return update;
    }
    // The view captions contain no "File", so in tagToolbarState the exclusive and fileEnabled
    // flags change nothing for them.
    case 0:
        return TTagToolbarUpdate{QString::fromLatin1(viewTagBarName), tag, false, false, true};
    default:
        return std::nullopt;
    }
}

// The order of this table is the order in which editTagPageRows lists the rows. A row with a
// fourth value names another row of the table there, so renaming a row means changing those
// references, the table in editRowPages and the names tested in the code as well.
const QList<TTagPageRow> &editTagRows()
{
    static const QList<TTagPageRow> rows{
        {"vgrInputAttributes", "INPUT Tag", {}, {}, R::Category},
        {"vgrInputTagSize", "Size", "InputSize", "vgrInputAttributes", R::Text},
        // 64-bit: a text row, as no spin box takes such numbers.
        {"vgrInputTagMaxLen", "Maxlength", "InputMaxLength", "vgrInputAttributes", R::Text},
        {"vgrDropdownWidth", "Dropdown min-width (px)", "DropdownMinWidth", "vgrInputAttributes",
         R::Spin},
        {"vgrDropdownHeight", "Dropdown max-height (px)", "DropdownMaxHeight", "vgrInputAttributes",
         R::Spin},
        {"vgrForceSelection", "Force selection", "ForceSelection", "vgrInputAttributes", R::Check},
        {"vgrCheckPwdStrength", "Check password strength", "CheckPasswordStrength",
         "vgrInputAttributes", R::Check},
        {"vgrGenPwd", "Generate password", "GeneratePassword", "vgrInputAttributes", R::Check},
        {"vgrDropdown", "Use dropdown", "UseDropdown", "vgrInputAttributes", R::Check},
        {"vgrRepeatColumns", "Repeat columns", "RepeatColumns", "vgrInputAttributes", R::Spin},
        {"vgrHiddenValue", "Custom value", "HiddenCustomValue", "vgrInputAttributes", R::Text},
        {"vgrSelectAttributes", "SELECT Tag", {}, {}, R::Category},
        {"vgrSelectMulti", "Multiple", "MultipleSelection", "vgrSelectAttributes", R::Check},
        {"vgrSelectSearch", "Requires search", "RequiresSearch", "vgrSelectAttributes", R::Check},
        {"vgrTAAttributes", "TEXTAREA Tag", {}, {}, R::Category},
        {"vgrTACols", "Cols", "TextAreaCols", "vgrTAAttributes", R::Text},
        {"vgrTARows", "Rows", "TextAreaRows", "vgrTAAttributes", R::Text},
        {"vgrTAEditor", "Use HTML editor", "UseHtmlEditor", "vgrTAAttributes", R::Check},
        {"vgrFileUpload", "File Upload ", {}, {}, R::Category},
        {"vgrFileUploadMultiple", "Multiple", "MultipleUpload", "vgrFileUpload", R::Check},
        {"vgrFileAccept", "Accept", "UploadAccept", "vgrFileUpload", R::Text},
        {"vgrFileCapture", "Capture", "UploadCapture", "vgrFileUpload", R::Text},
        {"vgrFileNameFld", "File name field", "FileNameField", "vgrFileUpload", R::Combo},
        {"vgrFileTypeFld", "File type field", "FileTypeField", "vgrFileUpload", R::Combo},
        {"vgrFileSizeFld", "File size field", "FileSizeField", "vgrFileUpload", R::Combo},
        {"vgrFileWidthFld", "Image width field", "ImageWidthField", "vgrFileUpload", R::Combo},
        {"vgrFileHeightFld", "Image height field", "ImageHeightField", "vgrFileUpload", R::Combo},
        {"vgrUploadFolder", "Upload folder", "UploadFolder", "vgrFileUpload", R::Text},
        {"vgrResizeImage", "Resize image", "ResizeImage", "vgrFileUpload", R::Check},
        {"vgrResizeWidth", "Resize width", "ResizeWidth", "vgrFileUpload", R::Text},
        {"vgrResizeHeight", "Resize height", "ResizeHeight", "vgrFileUpload", R::Text},
        {"vgrAllowedFileExt", "Allowed file types", "AllowedFileTypes", "vgrFileUpload", R::Text},
        {"vgrMaxFileSize", "Max file size (bytes)", "MaxFileSize", "vgrFileUpload", R::Spin},
        {"vgrMaxFileCount", "Max number of files", "MaxFileCount", "vgrFileUpload", R::Spin},
        {"vgrEditCustomAttributes", "Custom attributes", "EditCustomAttributes", {}, R::Text},
        {"vgrEvents", "Client side events", {}, {}, R::Button},
        {"vgrLinkTable", "Use lookup table", {}, {}, R::Check},
        {"vgrModalLookup", "Use modal dialog for lookup", "ModalLookup", {}, R::Check},
        {"vgrModalLookupPageSize", "Modal lookup page size", "ModalLookupPageSize", {}, R::Spin},
        {"vgrOptionTemplate", "Option template", "OptionTemplate", {}, R::Text},
        {"vgrCustomMessage", "Custom message", "CustomMessage", {}, R::Text},
        {"vgrCheckDuplicate", "Check duplicate", "CheckDuplicate", {}, R::Check},
        {"vgrValidation", "Validation", {}, {}, R::Category},
        {"vgrValidate", "Validate", {}, "vgrValidation", R::Combo},
        {"vgrValidateRequired", "Required", "Required", "vgrValidation", R::Check},
        {"vgrPopupCalendar", "Use date/time picker", "UseDatePicker", "vgrValidation", R::Check},
        {"vgrServerValidateArgs", "Arguments (server-side)", "ServerValidationArgs",
         "vgrValidation", R::Text},
        {"vgrClientValidateArgs", "Arguments (client-side)", "ClientValidationArgs",
         "vgrValidation", R::Text},
        {"vgrErrorMsg", "Error message", "ValidationMessage", "vgrValidation", R::Text},
        {"vgrMin", "Min", "ValidationMin", "vgrValidation", R::Text},
        {"vgrMax", "Max", "ValidationMax", "vgrValidation", R::Text},
        {"vgrEditTemplate", "Custom Edit Tag", "EditTemplate", {}, R::Button},
        {"vgrFldReportSettings", "Report Settings", {}, {}, R::Category},
        {"vgrGroupingInterval", "Grouping interval", {}, "vgrFldReportSettings", R::Combo},
        {"vgrDelimiterSeparatedValues", "Delimiter separated values", "DelimiterSeparatedValues",
         "vgrFldReportSettings", R::Check},
        {"vgrRelDays", "Relative days", {}, "vgrFldReportSettings", R::Check},
        {"vgrRelDayPeriods", "Relative day periods", {}, "vgrFldReportSettings", R::Check},
        {"vgrRelWeeks", "Relative weeks", {}, "vgrFldReportSettings", R::Check},
        {"vgrRelMonths", "Relative months", {}, "vgrFldReportSettings", R::Check},
        {"vgrRelYears", "Relative years", {}, "vgrFldReportSettings", R::Check},
        {"vgrPastFuture", "Past/Future", {}, "vgrFldReportSettings", R::Check},
        {"vgrDateInterval", "Date interval", "DateInterval", "vgrFldReportSettings", R::Combo},
        {"vgrDefaultYear", "Default year", "DefaultYear", "vgrDateInterval", R::Text},
        {"vgrDefaultQuarter", "Default quarter", "DefaultQuarter", "vgrFldReportSettings", R::Text},
        {"vgrDefaultMonth", "Default month", "DefaultMonth", "vgrFldReportSettings", R::Text},
        {"vgrDefaultDay", "Default day", "DefaultDay", "vgrFldReportSettings", R::Text},
    };
    return rows;
}

// Rows named in neither set of viewTagPageRows, such as the hyperlink and tooltip rows, show on
// both view pages. A new row meant for one page has to be added to that page's set.
const QList<TTagPageRow> &viewTagRows()
{
    static const QList<TTagPageRow> rows{
        {"vgrImage", "IMG Tag Attributes", {}, {}, R::Category},
        {"vgrWidth", "Width", "ImageWidth", "vgrImage", R::Text},
        {"vgrHeight", "Height", "ImageHeight", "vgrImage", R::Text},
        {"vgrAlt", "Alt", "ImageAlt", "vgrImage", R::Text},
        {"vgrViewResizeImage", "Resize image", "ViewResizeImage", "vgrImage", R::Check},
        {"vgrFormat", "Format", "ViewFormat", {}, R::Combo},
        {"vgrStringFunc", "String function", "StringFunction", {}, R::Combo},
        {"vgrDTNamedFormat", "Date/Time named format ", {}, {}, R::Combo},
        {"vgrDigitNo", "No. of digits after decimal", "DecimalDigits", {}, R::Spin},
        {"vgrLeadDigit", "Include leading digit", "IncludeLeadingDigit", {}, R::Check},
        {"vgrUseParen", "Use ( ) for negative nos.", "NegativeInParentheses", {}, R::Check},
        {"vgrGroupDigits", "Group digits using delimiter", "GroupDigits", {}, R::Check},
        {"vgrMemoReplaceCrLf", "Replace CR+LF by <BR>", "ReplaceCrLf", {}, R::Check},
        {"vgrMemoMaxLength", "Max length (List page)", "MemoMaxLength", {}, R::Text},
        {"vgrDiv", "DIV Tag Attributes", {}, {}, R::Category},
        {"vgrBold", "Bold", "ViewBold", "vgrDiv", R::Check},
        {"vgrItalic", "Italic", "ViewItalic", "vgrDiv", R::Check},
        {"vgrAlign", "Align", "ViewAlign", "vgrDiv", R::Combo},
        {"vgrViewCustomAttributes", "Custom attributes", "ViewCustomAttributes", {}, R::Text},
        {"vgrHyperlink", "Hyperlink", {}, {}, R::Category},
        {"vgrHrefFld", "HREF field", "HrefField", "vgrHyperlink", R::Combo},
        {"vgrHrefFldOrig", "Original field value", "HrefOriginalValue", "vgrHyperlink", R::Check},
        {"vgrTarget", "Target", "LinkTarget", "vgrHyperlink", R::Combo},
        {"vgrAPrefix", "Prefix", "LinkPrefix", "vgrHyperlink", R::Text},
        {"vgrASuffix", "Suffix", "LinkSuffix", "vgrHyperlink", R::Text},
        {"vgrACustomAttributes", "Custom attributes", "LinkCustomAttributes", "vgrHyperlink",
         R::Text},
        {"vgrTooltip", "Tooltip", {}, {}, R::Category},
        {"vgrTooltipFld", "Tooltip field", "TooltipField", "vgrTooltip", R::Combo},
        {"vgrTooltipWidth", "Tooltip width", "TooltipWidth", "vgrTooltip", R::Text},
        {"vgrViewTemplate", "Custom View Tag", "ViewTemplate", {}, R::Button},
    };
    return rows;
}

// Lists the rows a page shows by itself. The validation and report rows, and "vgrCheckDuplicate",
// never appear here, because editRowPages gives them an empty set. Example: "Hidden" yields seven
// rows, from "vgrInputAttributes" and "vgrHiddenValue" through to the lookup rows and their page
// size.
QStringList editTagPageRows(const QString &page, bool stringField)
{
    QStringList names;
    // The empty page needs its own test because tagKind counts it as an edit tag.
    if (tagKind(page) != 1 || page.isEmpty())
        return names;
    const QString upper = page.toUpper();
    for (const TTagPageRow &row : editTagRows()) {
        if (!editRowPages(row.name).contains(upper))
            continue;
        // The two "Multiple" rows need a string field; for other fields they are dropped even on
        // the Select and File pages.
        if (!stringField && (row.name == QLatin1String("vgrSelectMulti") ||
                             row.name == QLatin1String("vgrFileUploadMultiple")))
            continue;
        names << row.name;
    }
    return names;
}

// Starts from all view rows and removes those reserved for the other page, the reverse of the edit
// side, where a row must name its pages. A page that is neither of the two view captions gives an
// empty list.
QStringList viewTagPageRows(const QString &page)
{
    static const QSet<QString> imageOnly{"vgrImage", "vgrWidth", "vgrHeight", "vgrAlt",
                                         "vgrViewResizeImage"};
    static const QSet<QString> textOnly{"vgrFormat",        "vgrDiv",         "vgrBold",
                                        "vgrItalic",        "vgrAlign",       "vgrStringFunc",
                                        "vgrDTNamedFormat", "vgrDigitNo",     "vgrLeadDigit",
                                        "vgrUseParen",      "vgrGroupDigits", "vgrMemoReplaceCrLf",
                                        "vgrMemoMaxLength"};
    const bool image = same(page, "Image");
    const bool text = same(page, "Formatted Text");
    QStringList names;
    if (!image && !text)
        return names;
    for (const TTagPageRow &row : viewTagRows()) {
        if ((imageOnly.contains(row.name) && !image) || (textOnly.contains(row.name) && !text))
            continue;
        names << row.name;
    }
    return names;
}

// Prefers the first category in page order over the first row. On the "Formatted Text" page the
// list begins with "vgrFormat", yet the result is "vgrDiv", the first category there. Without a
// category the first name is returned, and an empty list gives an empty string.
QString pageFocusRow(const QStringList &pageRows, const QList<TTagPageRow> &rows)
{
    for (const QString &name : pageRows) {
        for (const TTagPageRow &row : rows) {
            if (row.name == name && row.kind == TTagPageRow::Category)
                return name;
        }
    }
    return pageRows.isEmpty() ? QString() : pageRows.first();
}

// The page has validation when it is an edit tag other than Hidden; view tags, unknown tags and an
// empty page have none.
bool pageHasValidation(const QString &page)
{
    return !page.isEmpty() && tagKind(page) == 1 && !same(page, "Hidden");
}

// Select, Radio, Checkbox and Text qualify whatever the lookup kind is; Hidden does so only while
// the kind is "Table".
bool lookupPanelsMayStay(const QString &page, const QString &lookupKind)
{
    return oneOf(page, {"Select", "Radio", "Checkbox", "Text"}) ||
           (same(page, "Hidden") && same(lookupKind, "Table"));
}

// Text and Hidden can show only the lookup table panel, and only for the kind "Table". Radio,
// Checkbox and Select show exactly one of the two panels: user values for "Values", the lookup
// table for anything else, an empty kind included. Other pages leave the struct at its defaults.
TSidePanels sidePanelsFor(const QString &page, const QString &lookupKind)
{
    TSidePanels panels;
    if (oneOf(page, {"Text", "Hidden"})) {
        panels.lookupTable = same(lookupKind, "Table");
    } else if (oneOf(page, {"Radio", "Checkbox", "Select"})) {
        panels.userValues = same(lookupKind, "Values");
        panels.lookupTable = !panels.userValues;
    }
    return panels;
}

// Does the same choice from the text of the lookup switch, compared with exact case. An unexpected
// or empty text falls differently by page: Select, Radio and Checkbox show the lookup table unless
// the text is "False", while Text and Hidden show it only for "True".
TSidePanels sidePanelsOnToggle(bool editTagShown, const QString &page, const QString &linkTable)
{
    TSidePanels panels;
    if (!editTagShown)
        return panels;
    if (oneOf(page, {"Select", "Radio", "Checkbox"})) {
        panels.userValues = linkTable == QLatin1String("False");
        panels.lookupTable = !panels.userValues;
    } else if (oneOf(page, {"Text", "Hidden"})) {
        panels.lookupTable = linkTable == QLatin1String("True");
    }
    return panels;
}

// The names are compared with exact case, and any name outside this set can dock.
bool toolbarCanDock(const QString &toolbarName)
{
    static const QSet<QString> fixed{"EditTag", "ViewAs", "Value", "Main"};
    return !fixed.contains(toolbarName);
}

QString editTagNotApplicableText()
{
    return QStringLiteral("The field is not updatable.");
}

QString extensionTagText(const QString &tag)
{
    return QStringLiteral("The tag \"%1\" comes from an extension; its settings are in the "
                          "extension's own settings.")
        .arg(tag);
}

// A negative tag, or one that differs from the control now hovered, stops the timer, and the hint
// then shows. Only a timer still running for the same control holds the hint back: tag 5 and
// control 5 give no stop and no hint while it runs, and the hint once it does not. Tag 5 and
// control 7 give both.
THintStep hintHoverStep(qintptr timerTag, bool timerRunning, qintptr controlId)
{
    THintStep step;
    step.stopTimer = timerTag < 0 || timerTag != controlId;
    const bool running = timerRunning && !step.stopTimer;
    step.showHint = !running;
    return step;
}

// No value means the row cannot move: it is already first or lies outside the list. With a count
// of 3, row 2 gives 1, and rows 0, -1 and 3 give nothing.
std::optional<int> rowAfterUp(int row, int count)
{
    if (row <= 0 || row >= count)
        return std::nullopt;
    return row - 1;
}

// The mirror of rowAfterUp, with the last row as the limit. With a count of 3, row 1 gives 2 and
// row 2 gives nothing; with a count of 0 the limit is -1, so no row passes.
std::optional<int> rowAfterDown(int row, int count)
{
    if (row < 0 || row >= count - 1)
        return std::nullopt;
    return row + 1;
}

} // namespace Fields
