#pragma once

#include <QString>

// Escaping for texts that stand in a list of name=value items separated by "," or "|".

// "=" becomes "&#61;", "," "&#44;" and "|" "&#124;".
QString EscapeListChars(const QString &text);

// The reverse. A text that held one of the three sequences before escaping does not come
// back unchanged.
QString UnescapeListChars(const QString &text);
