#pragma once

#include <QString>

namespace Settings {

// A theme grid value as text for the style sheets and the theme files. A colour row gives a
// colour as "#" and six lower-case hexadecimal digits: its colour text, or a colour number
// (red in the low byte, as colour numbers have always been stored). Anything else, a Sass
// expression in a colour row among it, is the value itself.
QString ThemeValueText(bool colourRow, const QString &value);

// "#" and three or six word characters: the text a colour row shows with its colour editor.
bool isThemeColorCode(const QString &text);

} // namespace Settings
