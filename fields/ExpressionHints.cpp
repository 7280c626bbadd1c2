/*
 * Composes the reminders shown for settings that hold expressions. An id is looked up in a table
 * to get the setting's name, which is then placed in a PHP or JavaScript sentence. The two
 * validation argument ids get further lines on how the arguments are used.
 */
#include "fields/ExpressionHints.h"

#include <iterator>

namespace Fields {
namespace {

struct HintName
{
    int id;
    const char *name;
};

// Ids are unique but names are not: 10 and 43 share "Default value", and 35 and 36 share "Custom
// attributes", so a name cannot be traced back to its id.
constexpr HintName hintNames[] = {
    {7, "Default year"},
    {8, "Default quarter"},
    {9, "Default month"},
    {10, "Default value"},
    {11, "Custom value"},
    {12, "Default day"},
    {19, "Filter"},
    {34, "Upload folder"},
    {35, "Custom attributes"},
    {36, "Custom attributes"},
    {38, "Arguments (server-side)"},
    {39, "Arguments (client-side)"},
    {43, "Default value"},
    {44, "Search default value"},
    {45, "Search default value 2"},
};

const QString lineBreak = QStringLiteral("\r\n");

QString phpText(const QString &name)
{
    return QStringLiteral("Make sure that '%1' is a valid PHP expression. If it is a string, it "
                          "must be single-quoted or double-quoted.")
        .arg(name);
}

QString javaScriptText(const QString &name)
{
    return QStringLiteral("Make sure that '%1' is a valid JavaScript expression. If it is a "
                          "string, it must be single-quoted or double-quoted.")
        .arg(name);
}

QString validationSideText(const QString &side)
{
    return QStringLiteral("The arguments are used for %1-side validation function and are "
                          "applicable to Regular Expression or custom validation functions "
                          "only.")
        .arg(side);
}

const QString regularExpressionText = QStringLiteral(
    "If validating by Regular Expression, the argument must be the pattern to match.");

} // namespace

QString expressionHintName(int id)
{
    for (const HintName &entry : hintNames) {
        if (entry.id == id)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

// An id outside the table still gives the PHP sentence, with an empty name between the quotes, so
// callers should pass known ids only.
QString expressionHintText(int id)
{
    const QString name = expressionHintName(id);
    // Three lines joined by line breaks: the JavaScript check, the client-side note and the
    // pattern rule. Id 38 has the same shape with PHP and the server side.
    if (id == 39) {
        return javaScriptText(name) + lineBreak + validationSideText(QStringLiteral("client")) +
               lineBreak + regularExpressionText;
    }
    if (id == 38) {
        return phpText(name) + lineBreak + validationSideText(QStringLiteral("server")) +
               lineBreak + regularExpressionText;
    }
    return phpText(name);
}

bool expressionHintApplies(const QString &value)
{
    // The value is not trimmed, so blanks alone count as typed.
    return !value.isEmpty();
}

} // namespace Fields
