#pragma once

// The palette text of a chart: colours joined by "|", written "#rrggbb" in lower case. Plain
// functions, so that the palette dialog and its tests share them.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Reports {

// The entries of a palette text: split at "|"; blanks separate entries too and double quotes
// group them (a doubled quote inside stands for one), as in a delimited list. Empty entries
// are left out.
QStringList paletteEntries(const QString &text);

// An entry as a colour: "#rgb" and "#rrggbb" in either case, or a colour name QColor knows
// ("red"); none for anything else.
std::optional<QColor> paletteColour(const QString &entry);

struct TPaletteEntry
{
    QString text;
    std::optional<QColor> colour; // none: the entry is not a colour
};
QList<TPaletteEntry> readPalette(const QString &text);

// The valid colours as "#rrggbb" in lower case joined by "|"; invalid colours are skipped.
QString writePalette(const QList<QColor> &colours);

// Which palette tools are enabled for the focused row (0-based, -1 for none) of count rows.
struct TPaletteTools
{
    bool add = true;
    bool remove = false;
    bool up = false;
    bool down = false;

    bool operator==(const TPaletteTools &) const = default;
};
TPaletteTools paletteTools(int focused, int count);

// The row that gets the focus after the row at removed went, of countAfter rows left: the row
// now at the same place, else the last; -1 when none is left.
int focusAfterRemoval(int removed, int countAfter);

} // namespace Reports
