#pragma once

// The rows of the chart options grid, built from the chart-level attributes of the chart
// extension's descriptor, and the conventions of their values. No widgets: the main window
// turns the rows into grid rows.
#include "generation/ExtensionDescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace Reports {

// The extension whose chart-level settings the grid edits.
inline constexpr auto ChartOptionsExtension = "chartjs";
// The descriptor below the base folder.
inline constexpr auto ChartOptionsDescriptor = "extensions/chartjs.xml";

enum class TChartOptionEditor { List, Check, Integer, Double, Colour, Font, Text };

struct TChartOptionRow
{
    bool isCategory = false;
    QString name;     // "chart_legend_display"; "Category" + index for a category row
    QString caption;  // "display"; the category's caption for a category row
    QString category; // the name of the category row an editor row stands under
    TChartOptionEditor editor = TChartOptionEditor::Text;
    QStringList options; // list rows
    std::optional<int> minimum;
    std::optional<int> maximum;
    // 0 for most rows, 1 for colour rows, 3 for spin rows.
    int tag = 0;
};

// The row name of a setting ("." becomes "_") and the setting of a row name ("_" becomes ".").
QString chartOptionRowName(const QString &settingName);
QString chartOptionSettingName(const QString &rowName);
// The setting's name without its first dotted part, and without the second one too when the
// rest starts with the category's name (ignoring case); empty for a name without a dot.
QString chartOptionCaption(const QString &settingName, const QString &category);
TChartOptionEditor chartOptionEditor(const TXMLAttributeType &attribute);

// Every category row (once per category caption, in order of first use, named by the index of
// the attribute that made it) followed in place by the editor rows; a setting whose row name is
// taken already gets no second row.
QList<TChartOptionRow> chartOptionRows(const QList<TXMLAttributeType> &attributes);

// What the grid does with its rows when a chart is loaded.
enum class TChartOptionsGridStep { Disable, Rebuild, Keep };
// Rebuilt only when the descriptor's size differs from the size the rows were built from
// (builtSize, -1 before the first build).
TChartOptionsGridStep chartOptionsGridStep(bool descriptorExists, qint64 descriptorSize,
                                           qint64 builtSize);

// The text a row shows for a stored setting: nothing stored or an empty text is empty; a colour
// row shows a colour text ("#", "#rgb" or six digits alone) as "#rrggbb" and other texts as they
// come; a check row shows "1" for true or "1", "0" for false or "0", and empty for anything else.
QString chartOptionShownValue(TChartOptionEditor editor, const QVariant &stored);
// What is written for a row's value: a colour as six lower-case hexadecimal digits without "#";
// check rows "1"/"0", spin rows as numbers, the rest as text; an empty value as an empty text.
QVariant chartOptionWrittenValue(TChartOptionEditor editor, const QString &value);

} // namespace Reports
