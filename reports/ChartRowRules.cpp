/*
 * Applies the edit of one chart grid row to the chart and holds the rules that keep charts, their
 * fields, menu captions and drill-down parameters in step. writeChartRow first tries the rows that
 * map to a single setter, then those whose change touches other values, and its result tells the
 * grid what to refresh. The chart is a reference inside a const input, so edits reach it at once.
 * checkCharts clears fields that the report's kind does not admit. markDrillDownTargets and
 * releaseDrillDownTargets set and clear the same parameter flag on target fields.
 */
#include "reports/ChartRowRules.h"

#include "reports/ChartGridRows.h"
#include "reports/ReportFieldPredicates.h"
#include "reports/ReportKinds.h"

#include <QScopeGuard>
#include <QSet>

#include <functional>

namespace Reports {

namespace R = ChartRow;

namespace {

QString captionOf(const KTVTable &object, const QString &field)
{
    return fieldProperty(object, field, QStringLiteral("Caption")).toString();
}

// Stores the first value title. For a chart type with dualY set, both titles share one text, so
// the second is taken from the grid and joined on: "Sales" with "Profit" in the second row gives
// "Sales|Profit". Other types store the title alone.
void writeValueTitle(const TChartRowInput &in, TChartRowWrite &out, const QString &title)
{
    const bool dualY = chartTypeClass(in.chart.ChartType(), in.typeNames).dualY;
    in.chart.SetYCaptions(dualY ? title + QLatin1Char('|') + in.rows.value(R::YCaption2) : title);
    out.shownValues.insert(R::YCaption, title);
}

void writeSeriesType(const TChartRowInput &in, TChartRowWrite &out, const QString &text)
{
    const int seriesType = seriesTypeTexts().indexOf(text);
    if (seriesType < 0)
        return;
    in.chart.SetSeriesType(seriesType);
    out.relayout = out.seriesRelayoutOnly = true;
    if (seriesType != 0)
        return;
    // Series type 0 works with one value field, so the lists shrink to their first entries:
    // "Sales|Cost" with "SUM,AVG" becomes "Sales" with "SUM". If the first field is not among
    // valueFields, the value is cleared; a single field is kept without that check.
    const QStringList fields = in.chart.YFields().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (fields.size() > 1) {
        const QString first = fields.first().trimmed();
        in.chart.SetYFields(in.valueFields.contains(first) ? first : QString());
    }
    out.shownValues.insert(R::YField, in.chart.YFields());
    out.shownValues.insert(R::SeriesColumns, in.chart.YFields());
    in.chart.SetSummaryFunction(firstListEntry(in.chart.SummaryFunction()));
    in.chart.SetYAxes(firstListEntry(in.chart.YAxes()));
}

void writeSeriesField(const TChartRowInput &in, TChartRowWrite &out, const QString &text)
{
    // An empty text is stored although it brings a warning, whereas a refused field leaves the
    // chart alone and puts the stored field back into the row.
    if (text.isEmpty()) {
        in.chart.SetSeriesField(text);
        out.warning = QStringLiteral("Missing series field.");
        return;
    }
    if (seriesFieldAllowed(in.object, text, in.chart.XField())) {
        in.chart.SetSeriesField(text);
        return;
    }
    out.warning = QStringLiteral("The field '%1' cannot be used for series.").arg(text);
    out.shownValues.insert(R::SeriesField, in.chart.SeriesField());
}

// Rebuilds the whole value list in the order of candlestickRows, with the new text in place of the
// edited row's. Empty entries stay, since a field is known by its position: without a high field
// the list reads "Open||Low|Close".
void writeCandlestickFields(const TChartRowInput &in, const QString &row, const QString &text)
{
    QStringList fields;
    for (const QString &name : candlestickRows())
        fields << (name == row ? text : in.rows.value(name));
    in.chart.SetYFields(fields.join(QLatin1Char('|')));
}

// A number typed into a spin row; anything else is not written.
void writeNumber(const QString &text, const std::function<void(int)> &set)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (ok)
        set(number);
}

// Handles the rows that change one chart value and need no refresh. False means that the row is
// not handled here, not that its text was bad: a width that is no number is skipped and still
// returns true.
bool writeSimpleRow(const TChartRowInput &in, const QString &row, const QString &text)
{
    KTVChart &chart = in.chart;
    if (row == R::SortType)
        chart.SetSortType(std::max<int>(0, sortTypeTexts().indexOf(text)));
    else if (row == R::Position) {
        // Positions count from 1, so the first text is stored as 1. An unknown text leaves the
        // position alone, while an unknown sort type above falls back to 0.
        if (const int position = positionTexts().indexOf(text); position >= 0)
            chart.SetPosition(position + 1);
    } else if (row == R::Show)
        chart.SetShow(text == QLatin1String("True"));
    else if (row == R::SortSequence)
        chart.SetSortSequence(text);
    else if (row == R::Summary)
        chart.SetSummaryFunction(text);
    else if (row == R::SeriesFieldOrder)
        chart.SetSeriesFieldOrder(text);
    else if (row == R::NameField)
        chart.SetNameField(text);
    else if (row == R::Palette)
        chart.SetPalette(text);
    else if (row == R::BackgroundColor)
        chart.SetBackgroundColor(QString(text).remove(QLatin1Char('#')));
    else if (row == R::Width)
        writeNumber(text, [&chart](int value) { chart.SetWidth(value); });
    else if (row == R::Height)
        writeNumber(text, [&chart](int value) { chart.SetHeight(value); });
    else if (row == R::Alpha)
        writeNumber(text, [&chart](int value) { chart.SetAlpha(value); });
    else
        return false;
    return true;
}

} // namespace

TChartRowWrite writeChartRow(const TChartRowInput &in, const QString &row, const QString &text)
{
    TChartRowWrite out;
    if (writeSimpleRow(in, row, text))
        return out;
    if (row == R::Type) {
        // The key lookup gives 0 for a name that is not in the table, and the chart and its layout
        // then stay as they are.
        const int id = in.typeNames.key(text, 0);
        if (id == 0 || !in.typeNames.contains(id))
            return out;
        in.chart.SetChartType(id);
        out.relayout = out.rebuildOptions = true;
    } else if (row == R::SeriesType) {
        writeSeriesType(in, out, text);
    } else if (row == R::XField) {
        in.chart.SetXField(text);
        in.chart.SetXCaption(captionOf(in.object, text));
        out.shownValues.insert(R::XCaption, in.chart.XCaption());
    } else if (row == R::YField) {
        // The new field's caption replaces any title typed before. A field the object does not
        // have gives an empty title.
        in.chart.SetYFields(text);
        writeValueTitle(in, out, captionOf(in.object, text));
    } else if (candlestickRows().contains(row)) {
        writeCandlestickFields(in, row, text);
    } else if (row == R::XCaption) {
        in.chart.SetXCaption(text);
    } else if (row == R::YCaption) {
        writeValueTitle(in, out, text);
    } else if (row == R::YCaption2) {
        // Both titles are stored in one text, so the first is read from the grid and written again
        // with the second.
        in.chart.SetYCaptions(in.rows.value(R::YCaption) + QLatin1Char('|') + text);
    } else if (row == R::SeriesField) {
        writeSeriesField(in, out, text);
    }
    return out;
}

// In a summary report the series field must be grouped at least at the category's level: category
// level 1 admits 1 or 2, but not 0. In a crosstab a column field fits at once, and otherwise the
// row positions are compared in the same way. An unknown category counts as 0, and other kinds of
// report admit no series field.
bool seriesFieldAllowed(const KTVTable &object, const QString &seriesField,
                        const QString &categoryField)
{
    const KTVFieldPtr series = object.Fields()->ItemByName(seriesField);
    if (!series)
        return false;
    const KTVFieldPtr category = object.Fields()->ItemByName(categoryField);
    if (IsSummaryReport(object))
        return series->GroupLevel() >= (category ? category->GroupLevel() : 0);
    if (IsCrosstabReport(object))
        return series->CrosstabColumn() > 0 ||
               series->CrosstabRowPosition() >= (category ? category->CrosstabRowPosition() : 0);
    return false;
}

QVariant fieldProperty(const KTVTable &object, const QString &fieldName, const QString &property)
{
    const KTVFieldPtr field = object.Fields()->ItemByName(fieldName);
    const auto is = [&property](const char *name) {
        return property.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Caption"))
        return field ? field->Caption() : QString();
    if (is("RowID"))
        return field ? field->CrosstabRowPosition() : 0;
    if (is("ColumnID"))
        return field ? field->CrosstabColumn() : 0;
    if (is("GroupBy"))
        return field ? field->GroupLevel() : 0;
    return {};
}

QStringList chartNames(const KTVCharts &charts)
{
    QStringList names;
    for (int i = 1; i <= charts.Count(); ++i)
        names << charts.Item(i)->Name();
    return names;
}

QString newChartName(const KTVCharts &charts)
{
    const QStringList names = chartNames(charts);
    // Gaps are filled: with "Chart1" and "Chart3" present the result is "Chart2". The loop ends
    // because the list of names is finite.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Chart%1").arg(n);
        if (!names.contains(name))
            return name;
    }
}

QStringList movedChart(QStringList names, int index, bool moveUp)
{
    const int target = moveUp ? index - 1 : index + 1;
    if (index < 0 || index >= names.size() || target < 0 || target >= names.size())
        return names;
    names.move(index, target);
    return names;
}

namespace {

// A missing field never fits. A summary report asks for a field shown on the list and a crosstab
// for a row or column field; in other reports an existing field is enough.
bool categoryFits(const KTVTable &report, const KTVField *field)
{
    if (!field)
        return false;
    if (IsSummaryReport(report))
        return field->ShowOnList();
    if (IsCrosstabReport(report))
        return IsCrosstabRowField(report, *field) || IsCrosstabColumnField(report, *field);
    return true;
}

// Differs from categoryFits for crosstabs only, where a value field needs at least one value line.
bool valueFits(const KTVTable &report, const KTVField *field)
{
    if (!field)
        return false;
    if (IsSummaryReport(report))
        return field->ShowOnList();
    if (IsCrosstabReport(report))
        return field->CrosstabValueLines() > 0;
    return true;
}

void checkChart(KTVTable &report, KTVChart &chart)
{
    const KTVFieldsPtr fields = report.Fields();
    if (!chart.XField().isEmpty() &&
        !categoryFits(report, fields->ItemByName(chart.XField()).get())) {
        chart.SetXField(QString());
        chart.SetXCaption(QString());
    }
    // Only a single value field is checked; a list such as "Sales|Cost" is left whole. The title
    // is cleared with the field it belongs to.
    const QString value = chart.YFields();
    if (!value.isEmpty() && !value.contains(QLatin1Char('|')) &&
        !valueFits(report, fields->ItemByName(value).get())) {
        chart.SetYFields(QString());
        chart.SetYCaptions(QString());
    }
}

} // namespace

void checkCharts(KTVTable &report)
{
    const KTVFieldsPtr fields = report.Fields();
    const QString current = fields->CurrentName();
    // Puts the current field back on leaving, whatever the checks did to it, and skips a name that
    // the field list does not contain.
    const auto restore = qScopeGuard([&] {
        if (!current.isEmpty() && fields->Contains(current))
            fields->SetCurrent(current);
    });
    const KTVChartsPtr charts = report.Charts();
    for (int i = 1; i <= charts->Count(); ++i)
        checkChart(report, *charts->Item(i));
}

void captionToMenuItem(const KTVMenus &menus, const QString &objectName, const QString &chartName,
                       const QString &caption)
{
    const QString url = objectName + QLatin1Char('|') + chartName;
    for (int i = 1; i <= menus.Count(); ++i) {
        if (const KTVMenuItemPtr item = menus.Item(i); item && item->Url() == url) {
            item->SetText(caption);
            return;
        }
    }
}

QString markDrillDownTargets(KTVDatabase &database, const QString &detailReport,
                             const QString &targetFields)
{
    const KTVTablePtr report = database.TableByName(detailReport);
    if (!report)
        return {};
    report->SetTblGen(true);
    // Target names that the report does not have are skipped. Flags set earlier on other fields
    // stay; clearing them is left to releaseDrillDownTargets.
    for (const QString &name : targetFields.split(QStringLiteral("||"), Qt::SkipEmptyParts))
        if (const KTVFieldPtr target = report->Fields()->ItemByName(name))
            target->SetDrilldownParameter(true);
    return report->TblName();
}

namespace {

QStringList drillDownTargetNames(const QString &targetFields)
{
    return targetFields.split(QStringLiteral("||"), Qt::SkipEmptyParts);
}

// The target fields of `report` that some field or chart of the database drills down to.
QSet<QString> targetedFields(const KTVDatabase &database, const QString &report)
{
    // Names are collected in lower case and releaseDrillDownTargets looks them up the same way, so
    // "OrderID" and "orderid" count as one field.
    QSet<QString> targeted;
    const auto take = [&](const QString &detailReport, const QString &targets) {
        if (detailReport.compare(report, Qt::CaseInsensitive) == 0)
            for (const QString &name : drillDownTargetNames(targets))
                targeted.insert(name.toLower());
    };
    const KTVTablesPtr tables = database.Tables();
    for (int t = 1; t <= tables->Count(); ++t) {
        const KTVTablePtr object = tables->Item(t);
        const KTVFieldsPtr fields = object->Fields();
        for (int f = 1; f <= fields->Count(); ++f)
            if (const KTVFieldPtr field = fields->Item(f))
                take(field->DetailReport(), field->DrilldownTargetFields());
        const KTVChartsPtr charts = object->Charts();
        for (int c = 1; c <= charts->Count(); ++c)
            if (const KTVChartPtr chart = charts->Item(c))
                take(chart->DetailReport(), chart->DrilldownTargetFields());
    }
    return targeted;
}

} // namespace

// Must run once the changed field or chart holds its new drill-down. The scan reads the model, so
// old values still stored there would count as current targets and nothing would be released.
void releaseDrillDownTargets(KTVDatabase &database, const QString &oldReport,
                             const QString &oldTargets)
{
    const KTVTablePtr report = oldReport.isEmpty() ? nullptr : database.TableByName(oldReport);
    if (!report)
        return;
    const QSet<QString> stillTargeted = targetedFields(database, oldReport);
    for (const QString &name : drillDownTargetNames(oldTargets))
        if (const KTVFieldPtr target = report->Fields()->ItemByName(name);
            target && !stillTargeted.contains(name.toLower()))
            target->SetDrilldownParameter(false);
}

KTVCodeKey chartConfigKey(const QString &objectName, const QString &chartName)
{
    return {QStringLiteral("Client"),
            QStringLiteral("Chart"),
            QStringLiteral("Config"),
            QString(),
            objectName,
            chartName};
}

QString configCodeText(const QString &edited)
{
    // Only the outer white space is removed. The simplified text serves just for the test, so line
    // breaks and indents inside the code are kept.
    const QString trimmed = edited.trimmed();
    return trimmed.simplified().isEmpty() ? QString() : trimmed;
}

} // namespace Reports
