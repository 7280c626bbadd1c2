// Pictures of the platform widgets for a person to look at. Runs only when
// VARNISTO_SCREENS_DIR names a folder (for instance under xvfb-run with "-platform xcb").
#include "platform/BandHeader.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTest>

#include "tests/main/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using TestEnvironment::saveScreen;
using TestEnvironment::screensFolder;

// Fields not passed here, such as items, keep the defaults of TPropertyRow, so a combo row needs
// its choices filled in afterwards. The texts are read as Latin-1.
TPropertyRow row(const char *name, const char *caption, TPropertyRowKind kind, const char *value)
{
    TPropertyRow result;
    result.name = QString::fromLatin1(name);
    result.caption = QString::fromLatin1(caption);
    result.kind = kind;
    result.value = QString::fromLatin1(value);
    return result;
}

// Not a check: writes the pictures that are looked at by eye.
TEST(PlatformWidgetsScreens, PropertyGridWithEveryRowKind)
{
    // GTEST_SKIP returns from the test, so without a folder no widget is built and nothing is
    // written.
    if (screensFolder().isEmpty())
        GTEST_SKIP() << "VARNISTO_SCREENS_DIR is not set";
    TPropertyGrid grid;
    // Categories come before the rows, since each addRow names the one it goes under.
    grid.addCategory("General", "General");
    grid.addCategory("Style", "Style");
    grid.addRow(row("Caption", "Caption", TPropertyRowKind::Text, "Orders"), "General");
    grid.addRow(row("Notes", "Notes", TPropertyRowKind::Memo, "first line\nsecond line"),
                "General");
    grid.addRow(row("UseCssFlip", "Use css-flip", TPropertyRowKind::Check, "True"), "General");
    TPropertyRow combo = row("SearchType", "Search type", TPropertyRowKind::Combo, "BASIC");
    combo.items = {"NONE", "BASIC", "ADVANCED", "BOTH"};
    grid.addRow(combo, "General");
    grid.addRow(row("PerRow", "Fields per row", TPropertyRowKind::Spin, "3"), "General");
    // Three decimals, one more than a row of this kind has by default.
    grid.addRow(row("FontSize", "Font size", TPropertyRowKind::DoubleSpin, "0.875"), "Style");
    grid.addRow(row("Navbar", "Navbar colour", TPropertyRowKind::Colour, "#3C8DBC"), "Style");
    grid.addRow(row("Empty", "Empty colour", TPropertyRowKind::Colour, ""), "Style");
    grid.addRow(row("Family", "Font family", TPropertyRowKind::Font, "Arial,Tahoma"), "Style");
    grid.addRow(row("Template", "Template", TPropertyRowKind::Button, "default.zip"), "Style");
    grid.resize(460, 420);
    saveScreen(grid, "property-grid.png");
    // The search goes by caption and ignores case: "font" keeps "Font size" and "Font family",
    // both under Style, so the second picture loses the whole General category.
    grid.search("font");
    saveScreen(grid, "property-grid-search.png");
}

TEST(PlatformWidgetsScreens, BandedGridWithThreeBands)
{
    if (screensFolder().isEmpty())
        GTEST_SKIP() << "VARNISTO_SCREENS_DIR is not set";
    QStandardItemModel model(0, 6);
    // The order here is the model's column order, while band and position decide the place on
    // screen: colSequenceNo is model column 5 but is shown third in General, left of both View
    // columns.
    const QList<TBandedColumn> columns = {
        {"colTableName", "Table", 1, "Table Name", TBandedEditor::None},
        {"colGenerate", "General", 1, "Generate", TBandedEditor::Check},
        {"colTableCaption", "General", 2, "Caption", TBandedEditor::TextButton},
        {"colTableView", "View", 1, "View", TBandedEditor::Check},
        {"colTableViewModal", "View", 2, "Modal", TBandedEditor::Check},
        {"colSequenceNo", "General", 3, "Sequence No.", TBandedEditor::Check},
    };
    // appendRow hands the items to the parent, and through it to the model, which deletes them.
    auto add = [](QStandardItem *parent, const QStringList &texts) {
        QList<QStandardItem *> items;
        for (const QString &text : texts)
            items.append(new QStandardItem(text));
        parent->appendRow(items);
    };
    // Both categories go in at the top level first, because the rows below reach "Tables" as
    // model.item(0).
    add(model.invisibleRootItem(), {"Tables", "", "", "True", "False", "False"});
    add(model.invisibleRootItem(), {"Views", "False", "", "False", "False", "False"});
    add(model.item(0), {"Customers", "True", "Customers", "True", "False", "False"});
    add(model.item(0), {"Orders", "False", "Orders", "True", "False", "False"});
    TBandedTreeGrid grid;
    grid.setColumns({"Table", "General", "View"}, columns);
    grid.setModel(&model);
    // Expanding and fitting work on the rows present, so both follow setModel.
    grid.expandAll();
    grid.bestFitColumns();
    grid.resize(640, 220);
    // Row 0 under "Tables", column 2: the caption cell of "Customers", a TextButton column, is the
    // current one in the picture.
    grid.setCurrentIndex(model.index(0, 2, model.index(0, 0)));
    saveScreen(grid, "banded-grid.png");
}

} // namespace
