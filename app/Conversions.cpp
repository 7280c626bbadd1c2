/*
 * Gives the fixed, untranslated words "True" and "False" for a boolean.
 */
#include "app/Conversions.h"

QString BoolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
