/*
 * Runs Generation::classifyConsoleMessage over a table of console messages and compares the
 * returned text, colour, error flag and progress value with what each row expects. A row is a raw
 * message and its font kind, followed by the expected results, and the rows share no state, so a
 * new case needs just a new row. Rows about progress build their message with a helper that wraps
 * a percentage in terminal colour codes.
 */
#include "generation/ConsoleLine.h"

#include <gtest/gtest.h>

namespace {

const QString esc = QStringLiteral("\x1b");

// The percentage is taken as text, not as a number, so a row can pass 99999999999, which no 32-bit
// int could hold. marker("45") gives the escape character, "[32m45%", the escape character again
// and "[0m".
QString marker(const QString &percent)
{
    return esc + QStringLiteral("[32m") + percent + QStringLiteral("%") + esc +
           QStringLiteral("[0m");
}

// The rows fill this struct by position, so a field moved or inserted here shifts the values of
// the whole table. The fields message and kind are the input; those from text on are expectations.
struct TClassCase
{
    const char *name;
    QString message;
    TFontType kind;
    QString text;
    TFontType colour;
    bool marksError;
    // An empty value, written {} in the rows, means that no progress is reported, which differs
    // from a progress of 0.
    std::optional<int> progress;
};

// Catches wrong colours, lost indentation, a missing or doubled "Error: " prefix, colour codes
// left in the text and progress markers shown as text.
TEST(ConsoleLine, classifiesMessages)
{
    // The kind passed in changes the outcome for the same text: "Error: no table" stays as it is
    // with ftNormal but becomes "Error: Error: no table" with ftError, while "Error: x" with
    // ftSuccess is neither red nor marked as an error.
    const TClassCase cases[] = {
        {"plain", "Writing list page", ftNormal, "Writing list page", ftNormal, false, {}},
        {"trailing blanks and controls trimmed",
         "  indented \t\r",
         ftNormal,
         "  indented",
         ftNormal,
         false,
         {}},
        {"empty after trimming", " \t ", ftNormal, "", ftNormal, false, {}},
        {"success kind", "Done", ftSuccess, "Done", ftSuccess, false, {}},
        {"warning kind", "Careful", ftWarning, "Careful", ftWarning, false, {}},
        {"warning text in lower case",
         "warning: view skipped",
         ftNormal,
         "warning: view skipped",
         ftWarning,
         false,
         {}},
        {"warning needs a blank after the colon",
         "Warning:x",
         ftNormal,
         "Warning:x",
         ftNormal,
         false,
         {}},
        {"error text is red without a second prefix",
         "Error: no table",
         ftNormal,
         "Error: no table",
         ftError,
         true,
         {}},
        {"error kind gets the prefix",
         "Error: no table",
         ftError,
         "Error: Error: no table",
         ftError,
         true,
         {}},
        {"error text is case-sensitive",
         "error: lower",
         ftNormal,
         "error: lower",
         ftNormal,
         false,
         {}},
        {"javascript error type",
         "TypeError: x is undefined",
         ftNormal,
         "TypeError: x is undefined",
         ftError,
         true,
         {}},
        {"bracketed error type",
         "[SyntaxError] bad",
         ftNormal,
         "[SyntaxError] bad",
         ftError,
         true,
         {}},
        {"stack trace line keeps its indentation",
         "    at run (/g/varnisto.js:12:7)",
         ftNormal,
         "    at run (/g/varnisto.js:12:7)",
         ftError,
         true,
         {}},
        {"anonymous frame",
         "    at Array.map (<anonymous>)",
         ftNormal,
         "    at Array.map (<anonymous>)",
         ftError,
         true,
         {}},
        {"compiler error",
         "a.cs(3,4): error CS1002: ; expected",
         ftNormal,
         "a.cs(3,4): error CS1002: ; expected",
         ftError,
         true,
         {}},
        {"msbuild error",
         "MSBUILD : error MSB1009",
         ftNormal,
         "MSBUILD : error MSB1009",
         ftError,
         true,
         {}},
        {"success kind wins over an error pattern",
         "Error: x",
         ftSuccess,
         "Error: x",
         ftSuccess,
         false,
         {}},
        {"progress marker with text keeps the leading blank", marker("45") + " Writing pages",
         ftNormal, " Writing pages", ftNormal, false, 45},
        {"only a progress marker", marker("100"), ftNormal, "", ftNormal, false, 100},
        {"marker in upper-case escape", esc + "[32M7%" + esc + "[0M step", ftNormal, " step",
         ftNormal, false, 7},
        {"colour codes removed",
         esc + "[31mred" + esc + "[0m",
         ftNormal,
         "red",
         ftNormal,
         false,
         {}},
        {"progress beyond int still shows the text",
         marker("99999999999") + " big",
         ftNormal,
         " big",
         ftNormal,
         false,
         {}},
    };
    for (const TClassCase &c : cases) {
        // Names the row in a failure message, since the EXPECT checks let the loop run on to later
        // rows.
        SCOPED_TRACE(c.name);
        const TConsoleLine line = Generation::classifyConsoleMessage(c.message, c.kind);
        EXPECT_EQ(line.text, c.text);
        // A row whose text ends up empty, such as marker("100") alone, leaves its colour
        // unchecked, so the ftNormal written there proves nothing. The error flag and the progress
        // are still compared.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(line.colour, c.colour);
        }
        EXPECT_EQ(line.marksError, c.marksError);
        EXPECT_EQ(line.progress, c.progress);
    }
}

} // namespace
