/*
 * Turns a raw console message into clean text, a colour class, an error flag and an optional
 * percentage. classifyConsoleMessage first strips the progress marker, the colour codes and the
 * trailing blanks, and only then tests what is left against the patterns, many of which are tied
 * to the start or end of the text. Each pattern is built once, on first use.
 */
#include "generation/ConsoleLine.h"

#include <QRegularExpression>

namespace Generation {

namespace {

const QRegularExpression &progressMarker()
{
    static const QRegularExpression pattern(QStringLiteral("\\x1b\\[32m(\\d+)%\\x1b\\[0m"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &colourCode()
{
    static const QRegularExpression pattern(QStringLiteral("\\x1B\\[\\d+m"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &warningText()
{
    static const QRegularExpression pattern(QStringLiteral("^Warning:\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Output of node, the .NET build tools and stack traces that means something failed.
const QRegularExpression &errorText()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\[?(Eval|Internal|Syntax|Range|Reference|Type|URI)Error"
                       "|^Error:\\s"
                       "|error\\sCS\\d{4}"
                       "|^MSBUILD\\s:\\serror"
                       "|\\.js:\\d+:\\d+\\)?$"
                       "|\\(<anonymous>\\)$"));
    return pattern;
}

std::optional<int> takeProgress(QString &text)
{
    const QRegularExpressionMatch match = progressMarker().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The marker goes before the number is converted, so one too large for an int still disappears
    // from the text. Identical copies go with it; a marker with another number stays.
    text.remove(match.captured(0));
    bool converted = false;
    const int percent = match.captured(1).toInt(&converted);
    if (!converted)
        return std::nullopt;
    return percent;
}

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    // Every character up to the space counts as blank here, control characters included.
    while (end > 0 && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.left(end);
}

} // namespace

TConsoleLine classifyConsoleMessage(const QString &message, TFontType kind)
{
    TConsoleLine line;
    QString text = message;
    // Has to come before the colour codes are removed, because the marker is recognised by the
    // codes around its number.
    line.progress = takeProgress(text);
    text.remove(colourCode());
    text = trimmedEnd(text);
    // A message holding just a marker ends here with its progress set and no text.
    if (text.isEmpty())
        return line;

    if (kind == ftError) {
        line.text = QStringLiteral("Error: ") + text;
        line.colour = ftError;
        line.marksError = true;
        return line;
    }
    line.text = text;
    // The first match wins: "Warning: error CS0001" is shown as a warning and does not mark the
    // run as failed, and text of the success kind is not tested at all.
    if (kind == ftSuccess) {
        line.colour = ftSuccess;
    } else if (kind == ftWarning || warningText().match(text).hasMatch()) {
        line.colour = ftWarning;
    } else if (errorText().match(text).hasMatch()) {
        line.colour = ftError;
        line.marksError = true;
    }
    return line;
}

} // namespace Generation
