#pragma once

#include <QColor>
#include <QString>

// Colour texts: "#" and six hexadecimal digits, red first. Writers use upper case; readers
// accept either case. The colour "none" is an invalid QColor; system colours are resolved
// through the palette by the caller before they get here.

// "#FF8000" for orange; empty for none, so that reading the text back gives none again.
QString ColorToHtml(const QColor &color);

// The same without "#" ("FF8000").
QString ColorToHex(const QColor &color);

// Characters 2-3, 4-5 and 6-7 as red, green and blue, two hexadecimal digits each; the first
// character is not checked. False, with the colour unchanged, when they are not.
bool TryHtmlToColor(const QString &text, QColor &color);

// As TryHtmlToColor, after widening a four-character short form ("#f80" to "#ff8800");
// none (an invalid colour) when the text does not convert.
QColor HtmlToColor(const QString &text);

// A text starting with "#" as TryHtmlToColor; otherwise characters 1-2, 3-4 and 5-6.
bool TryTextToColor(const QString &text, QColor &color);
