/*
 * Pins the plain decision functions behind the field tag toolbars, their property pages, the side
 * panels, the field order and the text form of user values. Each test calls these functions with
 * literal arguments and compares the returned values, so it sets up no window, database or
 * settings, and the tests can run in any order. Most of them walk a local table of named cases,
 * where a new rule is a new row. The user-value tests also chain two functions, feeding what the
 * writer produced to the reader and back, so a change to one side of that format has to be matched
 * on the other.
 */
#include "fields/FieldOrder.h"
#include "fields/TagPanels.h"
#include "fields/UserValuesText.h"

#include <gtest/gtest.h>

using namespace Fields;

namespace {

// Catches a kind that depends on letter case or an unknown tag taken for a built-in one.
TEST(TagPanels, TagKinds)
{
    // The match ignores letter case but not blanks: "TEXT " with its trailing blank falls into the
    // unknown kind.
    const struct
    {
        const char *tag;
        // Expected kind: 1 for a tag of the edit bar, the empty tag included, 0 for a view tag,
        // and 2 for anything else.
        int kind;
    } cases[] = {
        {"", 1},         {"TEXT", 1},           {"text", 1},
        {"Password", 1}, {"RADIO", 1},          {"checkbox", 1},
        {"SELECT", 1},   {"TextArea", 1},       {"FILE", 1},
        {"hidden", 1},   {"Formatted text", 0}, {"FORMATTED TEXT", 0},
        {"image", 0},    {"slider", 2},         {"NO", 2},
        {"TEXT ", 2},
    };
    // The tag is streamed into the message because the loop sets no trace, and the failing row
    // could not be told otherwise.
    for (const auto &c : cases)
        EXPECT_EQ(tagKind(QString::fromLatin1(c.tag)), c.kind) << c.tag;
}

// Catches the File button following the disable-all flag in exclusive mode, a button pressed
// for another caption, or the file flag applied when not exclusive.
TEST(TagPanels, ToolbarPressAndEnableMatrix)
{
    // The real caption list drives the test, so the size check and the loop below follow it when a
    // button is added. The literal index 4 for "select" and 0 for "TEXT" in the table do depend on
    // the order.
    const QStringList bar = editTagCaptions();
    // Looked up by caption so that the table need not fix the button's position. If the caption
    // were gone, indexOf would give -1, no index in the loop would equal it, and the
    // fileButtonEnabled column would go unchecked.
    const int file = int(bar.indexOf(QStringLiteral("File")));
    // When not exclusive, every button follows the negated disableAll, File included. When
    // exclusive, File follows fileEnabled alone while the others still follow disableAll: in
    // "binary exclusive" disableAll is true, so the others are off, yet File is on and pressed.
    const struct
    {
        const char *name;
        const char *tag;
        bool disableAll, fileEnabled, exclusive;
        bool othersEnabled, fileButtonEnabled;
        // The empty tag expects -1 although tagKind counts it among the edit tags, so belonging to
        // the bar does not mean that a button is pressed.
        int pressed; // index of the pressed button, -1 none
    } cases[] = {
        {"plain", "TEXT", false, false, false, true, true, 0},
        {"binary not exclusive", "", true, false, false, false, false, -1},
        {"exclusive file-capable", "select", false, true, true, true, true, 4},
        {"exclusive not file-capable", "TEXT", false, false, true, true, false, 0},
        {"binary exclusive", "FILE", true, true, true, false, true, file},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The caption list goes in first and the states come back in the same order, which is what
        // lets the loop compare by index.
        const auto states = tagToolbarState(bar, QString::fromLatin1(c.tag), c.disableAll,
                                            c.fileEnabled, c.exclusive);
        // Stops the test on a mismatch, because the loop runs over the returned states and a list
        // that is too short would pass with its missing buttons unchecked.
        ASSERT_EQ(states.size(), bar.size());
        for (int i = 0; i < states.size(); ++i) {
            // Checks all buttons, not just the expected one, so a second pressed button fails too.
            // With -1 no index matches and every button has to be up.
            EXPECT_EQ(states.at(i).pressed, i == c.pressed) << i;
            EXPECT_EQ(states.at(i).enabled, i == file ? c.fileButtonEnabled : c.othersEnabled) << i;
        }
    }
    // The view bar goes through the same function. The tag is in capitals to show that the caption
    // match ignores letter case, and just the pressed flags are checked here.
    const auto view =
        tagToolbarState(viewTagCaptions(), QStringLiteral("FORMATTED TEXT"), false, false, true);
    EXPECT_TRUE(view.at(0).pressed);
    EXPECT_FALSE(view.at(1).pressed);
}

// Catches a binary type missed or a text type refused FILE, on the Data Type texts the grid
// shows for SQLite (the server fixtures are checked in FieldGridServerTest).
TEST(TagPanels, DataTypeClassesOfSqliteTexts)
{
    // The two flags are not opposites. Every binary row is file-capable as well, but strings and
    // memos are file-capable without being binary, and integers and dates are neither. Both the
    // long display texts and bare type names such as "bytea" have to be recognised.
    const struct
    {
        const char *text;
        bool binary, fileCapable;
    } cases[] = {
        {"Binary value (adLongVarBinary)", true, true},
        {"String (Unicode) (adVarWChar)", false, true},
        {"Memo (Unicode) (adLongVarWChar)", false, true},
        {"4-Byte integer (adInteger)", false, false},
        {"Date (adDBDate)", false, false},
        {"bytea", true, true},
        {"mediumblob", true, true},
    };
    for (const auto &c : cases) {
        const TDataTypeClass facts = dataTypeClass(QString::fromLatin1(c.text));
        EXPECT_EQ(facts.binary, c.binary) << c.text;
        EXPECT_EQ(facts.fileCapable, c.fileCapable) << c.text;
    }
}

// Catches the updatable test (the Edit cell) ignored, or a view tag sent to the edit bar.
TEST(TagPanels, ToolbarFollowsTheField)
{
    // The arguments are the tag, the data type text and the text of the Edit cell. BLOB accounts
    // for disableAll and fileEnabled, and "True" together with an edit tag on this type turns
    // exclusive on.
    auto update =
        tagToolbarFor(QStringLiteral("TEXT"), QStringLiteral("BLOB"), QStringLiteral("True"));
    // The result is empty for a tag that belongs to neither bar, so it is tested before the lines
    // below dereference it.
    ASSERT_TRUE(update);
    EXPECT_EQ(update->bar, QStringLiteral("EditTag"));
    EXPECT_TRUE(update->disableAll);
    EXPECT_TRUE(update->fileEnabled);
    EXPECT_TRUE(update->exclusive);
    // An empty Edit cell leaves exclusive off although the tag is still TEXT.
    update = tagToolbarFor(QStringLiteral("TEXT"), QStringLiteral("integer"), QString());
    EXPECT_FALSE(update->exclusive);
    // "True" alone is not enough: with an empty tag on a varchar field both exclusive and
    // fileEnabled stay off.
    update = tagToolbarFor(QString(), QStringLiteral("varchar"), QStringLiteral("True"));
    EXPECT_FALSE(update->fileEnabled);
    EXPECT_FALSE(update->exclusive);
    // A view tag picks the other bar, and there the BLOB type does not disable the buttons as it
    // did for TEXT above.
    update = tagToolbarFor(QStringLiteral("Image"), QStringLiteral("BLOB"), QString());
    EXPECT_EQ(update->bar, QStringLiteral("ViewAs"));
    EXPECT_FALSE(update->disableAll);
    // "slider" is of kind 2 in the TagKinds table, so there is no bar to update and the result is
    // empty.
    EXPECT_FALSE(tagToolbarFor(QStringLiteral("slider"), QString(), QString()));
}

// Catches a row shown on a page it does not belong to, validation on HIDDEN, or "Multiple"
// offered for a field that is no string.
TEST(TagPanels, VisibleRowsOfTheTenPages)
{
    // The lists are compared whole, so the order of the rows counts as much as their presence. A
    // row added to a page has to be entered here at its place.
    const struct
    {
        const char *page;
        // Select is listed twice to show what this flag does: with true, vgrSelectMulti stands
        // between vgrSelectAttributes and vgrSelectSearch, and with false it is missing.
        bool stringField;
        QStringList rows;
    } cases[] = {
        {"Text",
         true,
         {"vgrInputAttributes", "vgrInputTagSize", "vgrInputTagMaxLen", "vgrDropdownWidth",
          "vgrDropdownHeight", "vgrForceSelection", "vgrEditCustomAttributes", "vgrEvents",
          "vgrLinkTable", "vgrModalLookup", "vgrModalLookupPageSize", "vgrOptionTemplate",
          "vgrCustomMessage", "vgrEditTemplate"}},
        {"Password",
         true,
         {"vgrInputAttributes", "vgrInputTagSize", "vgrInputTagMaxLen", "vgrCheckPwdStrength",
          "vgrGenPwd", "vgrEditCustomAttributes", "vgrEvents", "vgrCustomMessage",
          "vgrEditTemplate"}},
        {"Radio",
         false,
         {"vgrInputAttributes", "vgrDropdown", "vgrRepeatColumns", "vgrEditCustomAttributes",
          "vgrEvents", "vgrLinkTable", "vgrModalLookup", "vgrModalLookupPageSize",
          "vgrOptionTemplate", "vgrCustomMessage", "vgrEditTemplate"}},
        {"Checkbox",
         false,
         {"vgrInputAttributes", "vgrDropdown", "vgrRepeatColumns", "vgrEditCustomAttributes",
          "vgrEvents", "vgrLinkTable", "vgrModalLookup", "vgrModalLookupPageSize",
          "vgrOptionTemplate", "vgrCustomMessage", "vgrEditTemplate"}},
        {"Select",
         true,
         {"vgrSelectAttributes", "vgrSelectMulti", "vgrSelectSearch", "vgrEditCustomAttributes",
          "vgrEvents", "vgrLinkTable", "vgrModalLookup", "vgrModalLookupPageSize",
          "vgrOptionTemplate", "vgrCustomMessage", "vgrEditTemplate"}},
        {"Select",
         false,
         {"vgrSelectAttributes", "vgrSelectSearch", "vgrEditCustomAttributes", "vgrEvents",
          "vgrLinkTable", "vgrModalLookup", "vgrModalLookupPageSize", "vgrOptionTemplate",
          "vgrCustomMessage", "vgrEditTemplate"}},
        {"TextArea",
         true,
         {"vgrTAAttributes", "vgrTACols", "vgrTARows", "vgrTAEditor", "vgrEditCustomAttributes",
          "vgrEvents", "vgrCustomMessage", "vgrEditTemplate"}},
        {"File", false, {"vgrInputAttributes", "vgrInputTagSize",  "vgrFileUpload",
                         "vgrFileAccept",      "vgrFileCapture",   "vgrFileNameFld",
                         "vgrFileTypeFld",     "vgrFileSizeFld",   "vgrFileWidthFld",
                         "vgrFileHeightFld",   "vgrUploadFolder",  "vgrResizeImage",
                         "vgrResizeWidth",     "vgrResizeHeight",  "vgrAllowedFileExt",
                         "vgrMaxFileSize",     "vgrMaxFileCount",  "vgrEditCustomAttributes",
                         "vgrEvents",          "vgrCustomMessage", "vgrEditTemplate"}},
        {"Hidden",
         true,
         {"vgrInputAttributes", "vgrHiddenValue", "vgrEditCustomAttributes", "vgrEvents",
          "vgrLinkTable", "vgrModalLookup", "vgrModalLookupPageSize"}},
    };
    for (const auto &c : cases) {
        // The suffix tells the two Select cases apart in a failure message.
        SCOPED_TRACE(std::string(c.page) + (c.stringField ? " string" : ""));
        EXPECT_EQ(editTagPageRows(QString::fromLatin1(c.page), c.stringField), c.rows);
    }
    // The File case in the table uses false and has no such row, so this line shows that the
    // string flag adds it.
    EXPECT_TRUE(editTagPageRows(QStringLiteral("File"), true).contains("vgrFileUploadMultiple"));
    // With no page chosen there is nothing to show, whatever the string flag says.
    EXPECT_TRUE(editTagPageRows(QString(), true).isEmpty());
    // This agrees with the Hidden list above, which has neither vgrCustomMessage nor
    // vgrEditTemplate.
    EXPECT_FALSE(pageHasValidation(QStringLiteral("Hidden")));
    EXPECT_TRUE(pageHasValidation(QStringLiteral("File")));
    // The row to focus is picked from the names visible on the page with the help of the full row
    // model. For Select the answer is the first name of its list.
    EXPECT_EQ(pageFocusRow(editTagPageRows(QStringLiteral("Select"), true), editTagRows()),
              QStringLiteral("vgrSelectAttributes"));

    // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas of the list would otherwise split it into further macro arguments.
    EXPECT_EQ(
        viewTagPageRows(QStringLiteral("Image")),
        (QStringList{"vgrImage", "vgrWidth", "vgrHeight", "vgrAlt", "vgrViewResizeImage",
                     "vgrViewCustomAttributes", "vgrHyperlink", "vgrHrefFld", "vgrHrefFldOrig",
                     "vgrTarget", "vgrAPrefix", "vgrASuffix", "vgrACustomAttributes", "vgrTooltip",
                     "vgrTooltipFld", "vgrTooltipWidth", "vgrViewTemplate"}));
    // Both view pages end with the same run, from vgrViewCustomAttributes to vgrViewTemplate, and
    // differ in the rows before it. A change to a shared row therefore has to be made in both
    // lists.
    EXPECT_EQ(viewTagPageRows(QStringLiteral("Formatted Text")),
              (QStringList{"vgrFormat",
                           "vgrStringFunc",
                           "vgrDTNamedFormat",
                           "vgrDigitNo",
                           "vgrLeadDigit",
                           "vgrUseParen",
                           "vgrGroupDigits",
                           "vgrMemoReplaceCrLf",
                           "vgrMemoMaxLength",
                           "vgrDiv",
                           "vgrBold",
                           "vgrItalic",
                           "vgrAlign",
                           "vgrViewCustomAttributes",
                           "vgrHyperlink",
                           "vgrHrefFld",
                           "vgrHrefFldOrig",
                           "vgrTarget",
                           "vgrAPrefix",
                           "vgrASuffix",
                           "vgrACustomAttributes",
                           "vgrTooltip",
                           "vgrTooltipFld",
                           "vgrTooltipWidth",
                           "vgrViewTemplate"}));
    // Every row a page names exists in its grid, and the property it loads is the model's.
    for (const TTagPageRow &row : editTagRows())
        EXPECT_EQ(row.kind == TTagPageRow::Category,
                  row.category.isEmpty() && row.property.isEmpty() && row.name != "vgrEvents" &&
                      row.name != "vgrLinkTable")
            << row.name.toStdString();
}

// Catches the side panels shown on the wrong pages or by the wrong lookup kind, and the
// toggle's rule on "Use lookup table".
TEST(TagPanels, SidePanelsByPageAndLookupKind)
{
    // An empty lookup kind depends on the page: Text then shows no panel, while Radio shows the
    // same one as for "Table". Password, TextArea, File and the empty page show none, even with a
    // lookup kind set.
    const struct
    {
        const char *page, *lookupKind;
        // The first flag is the panel that goes with "Values", the second the one that goes with
        // "Table". No case expects both at once.
        TSidePanels panels;
    } cases[] = {
        {"Text", "Table", {false, true}},       {"Text", "", {false, false}},
        {"Hidden", "Table", {false, true}},     {"Radio", "Values", {true, false}},
        {"Radio", "", {false, true}},           {"Checkbox", "Table", {false, true}},
        {"Select", "Values", {true, false}},    {"Password", "Table", {false, false}},
        {"TextArea", "Values", {false, false}}, {"File", "Table", {false, false}},
        {"", "Values", {false, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sidePanelsFor(QString::fromLatin1(c.page), QString::fromLatin1(c.lookupKind)),
                  c.panels)
            << c.page << " " << c.lookupKind;
    // Staying open depends on page and kind together: Hidden keeps its panels for "Table" but not
    // for "Values", and File does not keep them even for "Table".
    EXPECT_TRUE(lookupPanelsMayStay(QStringLiteral("Hidden"), QStringLiteral("Table")));
    EXPECT_FALSE(lookupPanelsMayStay(QStringLiteral("Hidden"), QStringLiteral("Values")));
    EXPECT_FALSE(lookupPanelsMayStay(QStringLiteral("File"), QStringLiteral("Table")));

    // The first argument says whether the panels are switched on, the third is the text of "Use
    // lookup table". On Select, "False" gives the first panel and "True" the second. The page
    // still has a say, as Password gets none, and switching off clears both.
    EXPECT_EQ(sidePanelsOnToggle(true, "Select", "False"), (TSidePanels{true, false}));
    EXPECT_EQ(sidePanelsOnToggle(true, "Select", "True"), (TSidePanels{false, true}));
    EXPECT_EQ(sidePanelsOnToggle(true, "Text", "True"), (TSidePanels{false, true}));
    EXPECT_EQ(sidePanelsOnToggle(true, "Password", "True"), (TSidePanels{false, false}));
    EXPECT_EQ(sidePanelsOnToggle(false, "Select", "False"), (TSidePanels{false, false}));
}

// Catches the lower pane hidden with one panel shown, a fixed bar allowed to move, Up or Down
// moving past the ends, and a hint that stays cleared on the next hover.
TEST(TagPanels, ViewCommandRules)
{
    // One shown panel is enough to keep the pane open, so closing one of two must not hide it.
    EXPECT_FALSE(lowerPaneVisible(false, false));
    EXPECT_TRUE(lowerPaneVisible(true, false));
    EXPECT_TRUE(lowerPaneVisible(false, true));
    for (const char *bar : {"EditTag", "ViewAs", "Value", "Main"})
        EXPECT_FALSE(toolbarCanDock(QString::fromLatin1(bar))) << bar;
    EXPECT_TRUE(toolbarCanDock(QStringLiteral("Database")));
    // Bar names are compared with letter case: "Main" is fixed in the loop above, but "main"
    // counts as another bar and may dock.
    EXPECT_TRUE(toolbarCanDock(QStringLiteral("main")));

    // The arguments are the current row and the row count. At an end the result tests false
    // instead of repeating the current row, so a caller can tell that there is nothing to move.
    EXPECT_FALSE(rowAfterUp(0, 3));
    EXPECT_EQ(rowAfterUp(2, 3), 1);
    EXPECT_FALSE(rowAfterDown(2, 3));
    EXPECT_EQ(rowAfterDown(1, 3), 2);
    EXPECT_EQ(rowAfterDown(0, 3), 1);
    // Needs its own check, because -1 stands for no current row and adding one would give 0, which
    // looks like a valid row.
    EXPECT_FALSE(rowAfterDown(-1, 3));

    // Any value will do as long as it differs from 0, which stands for no hint, and from the 99
    // used below for another control.
    const qintptr control = 4711;
    // The arguments are the control whose hint is up, whether the timer runs, and the control
    // under the mouse.
    THintStep step = hintHoverStep(0, false, control); // first hover
    EXPECT_TRUE(step.showHint);
    step = hintHoverStep(control, true, control); // hovering on while shown
    EXPECT_FALSE(step.stopTimer);
    EXPECT_FALSE(step.showHint);
    // Hint owner 0 with a running timer means the text was cleared while the mouse stayed. The old
    // timer has to be stopped and the hint shown again, or the control would stay without one.
    step = hintHoverStep(0, true, control); // cleared by the timer, which still runs
    EXPECT_TRUE(step.stopTimer);
    EXPECT_TRUE(step.showHint);
    step = hintHoverStep(99, true, control); // another control's hint
    EXPECT_TRUE(step.showHint);
}

// Builds rows from literals in the given order and keeps empty and repeated pairs, so a test can
// state exactly what the writer gets and the reader should return.
QList<TUserValue> pairs(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<TUserValue> rows;
    for (const auto &[value, label] : list)
        rows.append({QString::fromUtf8(value), QString::fromUtf8(label)});
    return rows;
}

// Catches texts that do not survive a store and a load, pairs lost after "||" or after a
// part of three items, line breaks not read as separators, and escapes not undone.
TEST(UserValuesText, RoundTrips)
{
    // The value "a,b=c|d" holds the comma and the bar that the format itself uses as separators,
    // so it comes back whole only if the writer escapes them. Blanks inside the quotes must not be
    // trimmed, and a pair of two empty strings is still a row.
    const struct
    {
        const char *name;
        QList<TUserValue> rows;
    } trips[] = {
        {"empty", {}},
        {"special characters", pairs({{"a,b=c|d", "x"}})},
        {"quote in label", pairs({{"1", "say \"hi\""}})},
        {"blanks kept", pairs({{" 1 ", " One "}, {"", ""}})},
    };
    for (const auto &t : trips) {
        SCOPED_TRACE(t.name);
        const QString text = writeUserValues(t.rows);
        const TUserValueList back = readUserValues(text);
        EXPECT_EQ(back.rows, t.rows) << text.toStdString();
        // A kept part here would mean that the writer produced something the reader does not take
        // for a pair.
        EXPECT_TRUE(back.keptParts.isEmpty());
    }
    // QString() compares equal to any empty string, so this does not tell a null result from an
    // empty one.
    EXPECT_EQ(writeUserValues({}), QString());
    EXPECT_EQ(writeUserValues(pairs({{"1", "One"}, {"2", "Two"}})),
              QStringLiteral("\"1\",\"One\"|\"2\",\"Two\""));
    // One empty pair has to differ from no rows at all, which gives the empty text, or the row
    // would be lost on the next load.
    EXPECT_EQ(writeUserValues(pairs({{"", ""}})), QStringLiteral("\"\",\"\""));

    // These texts need not come from the writer. A separator with nothing behind it, as in "||" or
    // a final line feed, adds no row, and items without quotes are accepted.
    const struct
    {
        const char *name;
        const char *text;
        QList<TUserValue> rows;
        // Parts that are not a pair, such as "x,y,z", are handed back unchanged so that a later
        // store can write them out again.
        QStringList kept;
    } loads[] = {
        {"empty text", "", {}, {}},
        {"CR LF lines", "\"1\",\"One\"\r\n\"2\",\"Two\"", pairs({{"1", "One"}, {"2", "Two"}}), {}},
        {"bare LF", "\"1\",\"One\"\n\"2\",\"Two\"\n", pairs({{"1", "One"}, {"2", "Two"}}), {}},
        {"a||b", "\"a\",\"A\"||\"b\",\"B\"", pairs({{"a", "A"}, {"b", "B"}}), {}},
        {"three items kept",
         "\"1\",\"One\"|x,y,z|\"2\",\"Two\"",
         pairs({{"1", "One"}, {"2", "Two"}}),
         {"x,y,z"}},
        {"typed escape", "\"&#61;\",\"eq\"", pairs({{"=", "eq"}}), {}},
        {"unquoted", "1,One", pairs({{"1", "One"}}), {}},
    };
    for (const auto &l : loads) {
        SCOPED_TRACE(l.name);
        const TUserValueList list = readUserValues(QString::fromUtf8(l.text));
        EXPECT_EQ(list.rows, l.rows);
        EXPECT_EQ(list.keptParts, l.kept);
    }
    // A store after loading a three-item part writes it back after the rows.
    const TUserValueList list = readUserValues(QStringLiteral("x,y,z|\"1\",\"One\""));
    // The part stood first in the loaded text, so its place among the rows is not remembered.
    EXPECT_EQ(writeUserValues(list.rows, list.keptParts), QStringLiteral("\"1\",\"One\"|x,y,z"));
}

// Catches dropped rows out of selection order, rows lost or doubled, a move when every row is
// selected, and a drop onto a row that does not put the rows in front of it.
TEST(FieldOrder, Drops)
{
    const QStringList grid{"a", "b", "c", "d", "e"};
    const struct
    {
        const char *name;
        // Names in the order they were selected. A drop on the empty area keeps that order, so d,
        // b stays d, b, while a drop onto a row uses grid order, so e, b becomes b, e.
        QStringList moved;
        bool emptyArea;
        // Counts rows in the grid before the moved ones are taken out. Dropping b on 3 means in
        // front of d and gives a, c, b, d, e; the same index in the shortened a, c, d, e would put
        // b behind d. The value 5 is one past the last row and appends.
        int target;
        QStringList order;
    } cases[] = {
        {"two rows to the empty area", {"d", "b"}, true, 5, {"a", "c", "e", "d", "b"}},
        {"every row selected", {"a", "b", "c", "d", "e"}, true, 5, grid},
        {"onto a row, grid order", {"e", "b"}, false, 0, {"b", "e", "a", "c", "d"}},
        {"onto a moved row", {"b", "c"}, false, 2, {"a", "b", "c", "d", "e"}},
        {"onto the end", {"a"}, false, 5, {"b", "c", "d", "e", "a"}},
        {"down by one", {"b"}, false, 3, {"a", "c", "b", "d", "e"}},
        {"unknown name", {"zz"}, true, 5, grid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases expect the grid back as it was: with every row selected the selection order
        // must not win, and a name that is not in the grid must not be added.
        EXPECT_EQ(fieldOrderAfterDrop(grid, c.moved, c.emptyArea, c.target), c.order);
    }
}

// Catches the Page No. order ignoring the positions or using them with no object current,
// and the row menu enabled for ordinary fields.
TEST(FieldOrder, CompareAndRowMenu)
{
    // The arguments are page and position of the left row, then of the right one. The page decides
    // first, so page 1 at position 9 comes before page 2 at position 1, and the position breaks a
    // tie.
    EXPECT_TRUE(fieldRowLess(1, 9, 2, 1, true));
    EXPECT_FALSE(fieldRowLess(2, 1, 1, 9, true));
    EXPECT_TRUE(fieldRowLess(1, 1, 1, 2, true));
    EXPECT_FALSE(fieldRowLess(1, 2, 1, 1, true));
    // With the last argument false, rows of one page are not less in either direction. They count
    // as equal, and the positions have no influence.
    EXPECT_FALSE(fieldRowLess(1, 1, 1, 2, false));
    EXPECT_FALSE(fieldRowLess(1, 2, 1, 1, false));

    const struct
    {
        const char *name;
        // Holds one entry for each selected row, true for a custom field, so its size is the
        // number of selected rows.
        QList<bool> custom;
        // The first flag needs any selection, the second a selection of custom fields alone, the
        // third exactly one custom field. The empty selection has to be handled apart, since "all
        // are custom" would hold for an empty list.
        TFieldRowMenu menu;
    } cases[] = {
        {"nothing selected", {}, {false, false, false}},
        {"one custom field", {true}, {true, true, true}},
        {"one ordinary field", {false}, {true, false, false}},
        {"custom and ordinary", {true, false}, {true, false, false}},
        {"two custom fields", {true, true}, {true, true, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fieldRowMenu(c.custom), c.menu) << c.name;
}

} // namespace
