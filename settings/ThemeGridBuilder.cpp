/*
 * Turns a theme definition into the rows of a property grid. buildThemeGrid walks the categories
 * and their styles in document order, themeRow picks the editor for each style, and the returned
 * lists record which rows the grid accepted and which of them hold colours. Colour rows share one
 * list of named colours, built on first use.
 */
#include "settings/ThemeGridBuilder.h"

#include "ui/WebColorForm.h"
#include "platform/DrawingHold.h"

#include <QColor>
#include <QHeaderView>

namespace Settings {

namespace {

// A bound without an attribute leaves the row's own default in place instead of forcing it to 0.
void applyBounds(TPropertyRow &row, const qvtheme::TXMLStyleType &style)
{
    if (style.hasMin())
        row.minimum = style.min();
    if (style.hasMax())
        row.maximum = style.max();
}

// Numbered by position, so two categories with the same caption still get different row names,
// such as "@category0" and "@category1".
QString categoryRowName(int index)
{
    return QStringLiteral("@category%1").arg(index);
}

} // namespace

const QStringList &themeColourItems()
{
    static const QStringList items = [] {
        // Each entry has the form "#rrggbb" in lower case, so 0xFF8000 becomes "#ff8000".
        QStringList texts;
        for (const TNamedWebColor &named : NamedWebColors())
            texts << QColor::fromRgb(named.color).name(QColor::HexRgb).toLower();
        return texts;
    }();
    return items;
}

TPropertyRow themeColourRow(const QString &name, const QString &caption)
{
    TPropertyRow row;
    row.name = name;
    row.caption = caption;
    row.kind = TPropertyRowKind::Colour;
    row.items = themeColourItems();
    row.emptyText = QStringLiteral("inherit");
    row.clearKey = true;
    return row;
}

TPropertyRow themeRow(const qvtheme::TXMLStyleType &style)
{
    const QString type = style.type().toUpper();
    // Only a colour without options gets the colour editor; one with options falls through to the
    // fixed list below.
    if (type == QLatin1String("COLOR") && style.options().isEmpty())
        return themeColourRow(style.id(), style.name());
    TPropertyRow row;
    row.name = style.id();
    row.caption = style.name();
    if (!style.options().isEmpty()) {
        row.kind = TPropertyRowKind::Combo;
        // Split at each comma with nothing trimmed: "a,b,c" gives three items, and a blank after a
        // comma would stay part of its item.
        row.items = style.options().split(QLatin1Char(','));
        row.clearKey = true;
    } else if (type == QLatin1String("BOOLEAN")) {
        row.kind = TPropertyRowKind::Check;
        row.checkedText = QStringLiteral("1");
        row.uncheckedText = QStringLiteral("0");
        row.emptyUnset = true;
    } else if (type == QLatin1String("INTEGER")) {
        row.kind = TPropertyRowKind::Spin;
        applyBounds(row, style);
    } else if (type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT")) {
        row.kind = TPropertyRowKind::DoubleSpin;
        row.decimals = 3;
        applyBounds(row, style);
    } else if (type == QLatin1String("FONT")) {
        row.kind = TPropertyRowKind::Font;
        row.clearKey = true;
    }
    return row;
}

TThemeGridRows buildThemeGrid(TPropertyGrid &grid, const qvtheme::TXMLQvthemeType &definition)
{
    TThemeGridRows rows;
    // Lives until the function returns, so the grid is not redrawn for every row added.
    const TUpdatesOff drawnOnce(&grid);
    grid.clearRows();
    grid.header()->resizeSection(0, 277);
    grid.header()->setMinimumSectionSize(100);
    for (int c = 0; c < definition.count(); ++c) {
        const qvtheme::TXMLCategoryType category = definition.category(c);
        const QString categoryName = categoryRowName(c);
        grid.addCategory(categoryName, category.name());
        for (int s = 0; s < category.count(); ++s) {
            const qvtheme::TXMLStyleType style = category.style(s);
            const TPropertyRow row = themeRow(style);
            // A refused row is skipped before the lists are filled, so they name only rows that
            // came from the accepted style.
            if (!grid.addRow(row, categoryName))
                continue;
            rows.names << row.name;
            // The same test as in themeRow; change both together, or colourRows will no longer
            // match the rows that have a colour editor.
            if (style.type().toUpper() == QLatin1String("COLOR") && style.options().isEmpty())
                rows.colourRows.insert(row.name);
        }
    }
    return rows;
}

} // namespace Settings
