#pragma once

#include <QString>

#include <optional>

// The kind a caller gives a console message; the values are the ones the rest of the program
// passes around.
enum TFontType { ftError = 0, ftSuccess = 1, ftNormal = 2, ftWarning = 3 };

// One console message after cleaning: the text to append (empty = append nothing), the colour
// class it is shown in, whether it marks the run as failed, and the progress it reports.
struct TConsoleLine
{
    QString text;
    TFontType colour = ftNormal;
    bool marksError = false;
    std::optional<int> progress;
};

namespace Generation {

// Cleans and classifies one message: takes out the generator's progress marker and every
// terminal colour code, trims the end (leading blanks stay), and picks the colour: error kind
// (with the "Error: " prefix), success, warning kind or a "Warning: " text, then the error
// patterns of node, the .NET tools and stack traces, else normal. A progress number that does
// not fit an int moves nothing, but the rest of the message is still shown.
TConsoleLine classifyConsoleMessage(const QString &message, TFontType kind);

} // namespace Generation
