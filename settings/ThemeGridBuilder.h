#pragma once

#include "platform/PropertyGrid.h"
#include "settings/ThemeDefinitionFile.h"

#include <QSet>
#include <QStringList>

// The theme grid: one category row per category of the definition, one editor row per style,
// named by the style's id, with the editor its options or type ask for.
namespace Settings {

struct TThemeGridRows
{
    QStringList names; // the editor rows in grid order
    QSet<QString> colourRows;
};

// Removes every row of the grid and builds it from the definition. A style whose id is
// already a row is left out: the first definition of an id wins.
TThemeGridRows buildThemeGrid(TPropertyGrid &grid, const qvtheme::TXMLQvthemeType &definition);

// The editor row of a style: options make a fixed list whatever the type; then BOOLEAN,
// INTEGER, DOUBLE and FLOAT, COLOR and FONT (compared in upper case); anything else is text.
TPropertyRow themeRow(const qvtheme::TXMLStyleType &style);

// The colour row's colour editor, and the plain text editor a colour row gets for a value
// that is no colour code.
TPropertyRow themeColourRow(const QString &name, const QString &caption);

// The colours of the colour drop-down, as their colour texts, in the named colours' order.
const QStringList &themeColourItems();

} // namespace Settings
