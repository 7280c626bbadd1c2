/*
 * Checks how a chart extension's attribute list becomes the rows of an options grid, and how a
 * stored setting turns into the text a row shows and back. A descriptor, either the XML held here
 * or the shipped chartjs.xml, is parsed, its ChartAttributes go through chartOptionRows, and the
 * rows are compared by name, editor, tag, category and caption. The value conversions and the
 * decision to rebuild the grid are called directly, without a window. The tests change no shared
 * data, so they can run in any order.
 */
#include "reports/ChartOptionRows.h"

#include "generation/ExtensionDescriptor.h"
#include "tests/main/BuildTreePath.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace Reports;

// The order of the attributes counts, because expected names such as Category5 come from it. The
// second chart.legend.display has another type, so a test can tell that the first one wins. Type
// names mix their case on purpose, the position attribute has options but no type, and the tension
// attribute has no category.
const QByteArray fixtureDescriptor = R"(<?xml version="1.0" encoding="utf-8"?>
<qv-extension id="chartjs" name="chartjs" type="Chart">
  <Project><Database><Table><Chart>
    <Attribute name="chart.legend.display" type="boolean" category="Legend"/>
    <Attribute name="chart.legend.position" option="top,left,bottom,right" category="Legend"/>
    <Attribute name="nodot" type="TEXT" category="Layout"/>
    <Attribute name="chart.layout.padding" type="Integer" min="0" max="50" category="Layout"/>
    <Attribute name="chart.legend.display" type="INTEGER" category="Legend"/>
    <Attribute name="chart.elements.line.tension" type="double"/>
    <Attribute name="chart.title.color" type="color" category="Title"/>
    <Attribute name="chart.title.font" type="font" category="Title"/>
  </Chart></Table></Database></Project>
</qv-extension>)";

// Returns a pointer into the given list, so it holds only while that list lives unchanged; a
// missing name gives null.
const TChartOptionRow *rowNamed(const QList<TChartOptionRow> &rows, const QString &name)
{
    // The loop variable must stay a reference: the address of a copy would dangle after the
    // return.
    for (const TChartOptionRow &row : rows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

// Catches captions cut at the wrong dot and category texts compared with their case.
TEST(ChartOptionRowsTest, CaptionsDropTheFirstPartAndTheCategoryPart)
{
    struct Case
    {
        const char *name;
        const char *category;
        const char *caption;
    };
    // The first part goes, then the next part if it equals the category in any case:
    // "chart.LEGEND.labels.color" under "legend" leaves "labels.color". "elements" is not
    // "General", so it stays. "chart.tooltip" keeps its last part although it matches, as nothing
    // would be left, while a name without a dot gives an empty caption.
    const Case cases[] = {
        {"chart.legend.display", "Legend", "display"},
        {"chart.LEGEND.labels.color", "legend", "labels.color"},
        {"chart.elements.line.tension", "General", "elements.line.tension"},
        {"chart.tooltip", "Tooltip", "tooltip"},
        {"nodot", "Layout", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chartOptionCaption(QString::fromUtf8(c.name), QString::fromUtf8(c.category)),
                  QString::fromUtf8(c.caption));
    }
    // Row names use underscores for dots, and the setting name is recovered from the row name by
    // the reverse change, so the two functions must stay a pair.
    EXPECT_EQ(chartOptionRowName(QStringLiteral("chart.legend.display")),
              QStringLiteral("chart_legend_display"));
    EXPECT_EQ(chartOptionSettingName(QStringLiteral("chart_legend_display")),
              QStringLiteral("chart.legend.display"));
}

// Catches a category row per attribute, a second row for a repeated name and editors chosen
// with the type's case.
TEST(ChartOptionRowsTest, RowsOfTheFixtureDescriptor)
{
    const QList<TChartOptionRow> rows =
        chartOptionRows(Getqvextension(fixtureDescriptor).ChartAttributes);
    QStringList names;
    for (const TChartOptionRow &row : rows)
        names << row.name;
    // A category row is numbered by the index of the attribute that starts it, counting the
    // dropped repeat: that one has index 4, so the tension attribute at index 5 makes Category5,
    // not Category4.
    EXPECT_EQ(names, (QStringList{"Category0", "chart_legend_display", "chart_legend_position",
                                  "Category2", "nodot", "chart_layout_padding", "Category5",
                                  "chart_elements_line_tension", "Category6", "chart_title_color",
                                  "chart_title_font"}));
    struct Case
    {
        const char *row;
        TChartOptionEditor editor;
        int tag;
        const char *category;
        const char *caption;
    };
    // An option list without a type selects the List editor. The tag goes with the editor in these
    // cases: 3 for both number editors, 1 for colours and 0 for the others.
    const Case cases[] = {
        {"chart_legend_display", TChartOptionEditor::Check, 0, "Category0", "display"},
        {"chart_legend_position", TChartOptionEditor::List, 0, "Category0", "position"},
        {"nodot", TChartOptionEditor::Text, 0, "Category2", ""},
        {"chart_layout_padding", TChartOptionEditor::Integer, 3, "Category2", "padding"},
        {"chart_elements_line_tension", TChartOptionEditor::Double, 3, "Category5",
         "elements.line.tension"},
        {"chart_title_color", TChartOptionEditor::Colour, 1, "Category6", "color"},
        {"chart_title_font", TChartOptionEditor::Font, 0, "Category6", "font"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const TChartOptionRow *row = rowNamed(rows, QString::fromUtf8(c.row));
        // Has to be fatal, since the checks after it dereference the pointer.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->editor, c.editor);
        EXPECT_EQ(row->tag, c.tag);
        EXPECT_EQ(row->category, QString::fromUtf8(c.category));
        EXPECT_EQ(row->caption, QString::fromUtf8(c.caption));
    }
    // A category row keeps its text in the caption, as its name is only a number. "General" is the
    // text for attributes that name no category.
    EXPECT_EQ(rowNamed(rows, "Category0")->caption, QStringLiteral("Legend"));
    EXPECT_EQ(rowNamed(rows, "Category5")->caption, QStringLiteral("General"));
    EXPECT_EQ(rowNamed(rows, "chart_legend_position")->options,
              (QStringList{"top", "left", "bottom", "right"}));
    EXPECT_EQ(rowNamed(rows, "chart_layout_padding")->minimum, 0);
    EXPECT_EQ(rowNamed(rows, "chart_layout_padding")->maximum, 50);
    // A limit absent from the descriptor stays unset instead of becoming 0, which would be a real
    // lower bound as it is for the padding row.
    EXPECT_FALSE(rowNamed(rows, "chart_elements_line_tension")->minimum.has_value());
}

// Catches a rebuild on every chart, and rows kept when the file went missing.
TEST(ChartOptionRowsTest, GridStepFollowsTheDescriptorSize)
{
    // The arguments are whether the file exists, its size now and the size the rows were built
    // from. A missing file disables the grid whatever the sizes are, and -1 equals no file size,
    // so a first call rebuilds.
    EXPECT_EQ(chartOptionsGridStep(false, 0, 120), TChartOptionsGridStep::Disable);
    EXPECT_EQ(chartOptionsGridStep(true, 120, -1), TChartOptionsGridStep::Rebuild);
    EXPECT_EQ(chartOptionsGridStep(true, 121, 120), TChartOptionsGridStep::Rebuild);
    // An edit that keeps the size keeps the rows.
    EXPECT_EQ(chartOptionsGridStep(true, 120, 120), TChartOptionsGridStep::Keep);
}

// Catches check values other than 1/0/true/false ticking the box and colour texts shown raw.
TEST(ChartOptionRowsTest, ShownValues)
{
    struct Case
    {
        const char *name;
        TChartOptionEditor editor;
        QVariant stored;
        const char *shown;
    };
    // A check row has three outcomes: "1", "0", or an empty text for a value that is neither, such
    // as "yes" or an unset variant. Colours gain the sign and lower case, and "#00f" doubles each
    // digit to "#0000ff". "red" passes through unchanged, although QColor would know that name.
    const Case cases[] = {
        {"check 1", TChartOptionEditor::Check, QStringLiteral("1"), "1"},
        {"check true", TChartOptionEditor::Check, true, "1"},
        {"check text true", TChartOptionEditor::Check, QStringLiteral("True"), "1"},
        {"check 0", TChartOptionEditor::Check, 0, "0"},
        {"check false", TChartOptionEditor::Check, false, "0"},
        {"check other", TChartOptionEditor::Check, QStringLiteral("yes"), ""},
        {"check empty", TChartOptionEditor::Check, QString(), ""},
        {"check unset", TChartOptionEditor::Check, QVariant(), ""},
        {"colour with sign", TChartOptionEditor::Colour, QStringLiteral("#FF0000"), "#ff0000"},
        {"colour six digits", TChartOptionEditor::Colour, QStringLiteral("00ff00"), "#00ff00"},
        {"colour short", TChartOptionEditor::Colour, QStringLiteral("#00f"), "#0000ff"},
        {"colour no code", TChartOptionEditor::Colour, QStringLiteral("red"), "red"},
        {"colour empty", TChartOptionEditor::Colour, QString(), ""},
        {"text", TChartOptionEditor::Text, QStringLiteral("a \"b\""), "a \"b\""},
        {"integer", TChartOptionEditor::Integer, 12, "12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chartOptionShownValue(c.editor, c.stored), QString::fromUtf8(c.shown));
    }
}

// Catches colours written with "#" or in upper case, and numbers written as text.
TEST(ChartOptionRowsTest, WrittenValues)
{
    EXPECT_EQ(chartOptionWrittenValue(TChartOptionEditor::Colour, "#00FF00"),
              QVariant(QStringLiteral("00ff00")));
    // Clearing a colour must write an empty string and not some default colour.
    EXPECT_EQ(chartOptionWrittenValue(TChartOptionEditor::Colour, ""), QVariant(QString()));
    EXPECT_EQ(chartOptionWrittenValue(TChartOptionEditor::Check, "1"),
              QVariant(QStringLiteral("1")));
    const QVariant integer = chartOptionWrittenValue(TChartOptionEditor::Integer, "7");
    // The type id is checked because toInt would also give 7 for a variant holding the text "7".
    EXPECT_EQ(integer.typeId(), QMetaType::LongLong);
    EXPECT_EQ(integer.toInt(), 7);
    const QVariant number = chartOptionWrittenValue(TChartOptionEditor::Double, "0.25");
    EXPECT_EQ(number.typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(number.toDouble(), 0.25);
    EXPECT_EQ(chartOptionWrittenValue(TChartOptionEditor::Text, "x"),
              QVariant(QStringLiteral("x")));
}

} // namespace

namespace {

// Catches a shipped descriptor that does not load, is not listed, or lacks an editor kind.
TEST(ChartOptionRowsTest, ShippedDescriptorBuildsEveryEditorKind)
{
    const QString folder = buildTreePath(VARNISTO_BASE_FOLDER "/extensions");
    bool listed = false;
    for (const TListedDescriptor &entry : listDescriptors(folder))
        listed = listed || entry.id == QLatin1String("chartjs");
    EXPECT_TRUE(listed);
    // Loaded from the build tree's copy, so a descriptor that was not placed there fails here.
    const TXMLQvextensionType descriptor = Loadqvextension(folder + QStringLiteral("/chartjs.xml"));
    EXPECT_TRUE(descriptor.Script.isEmpty() && descriptor.Stylesheet.isEmpty());
    QSet<int> editors;
    QStringList categories;
    for (const TChartOptionRow &row : chartOptionRows(descriptor.ChartAttributes)) {
        if (row.isCategory)
            categories << row.caption;
        else
            editors.insert(int(row.editor));
        // Applies to category rows and option rows alike; the row name is printed to find the
        // attribute at fault.
        EXPECT_FALSE(row.caption.isEmpty()) << row.name.toStdString();
    }
    // The set folds repeats, so 7 means that Check, List, Text, Integer, Double, Colour and Font
    // each occur at least once.
    EXPECT_EQ(editors.size(), 7);
    // Compares order as well as content, so a category whose attributes are split into two groups
    // would show up as a repeated caption.
    EXPECT_EQ(categories, (QStringList{"Legend", "Title", "Tooltip", "Elements", "Layout"}));
}

} // namespace
