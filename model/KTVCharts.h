#pragma once

// The charts of an object.

#include "model/KTVForward.h"
#include "model/KTVProperty.h"

#include <QString>
#include <QVariant>

// ---- Charts: every property of a chart
#define KTV_CHART_PROPERTIES(X)                                                                    \
    X(QString, Caption)                                                                            \
    X(int, ChartType)                                                                              \
    X(bool, Show)                                                                                  \
    X(int, Order)                                                                                  \
    X(int, SortType)                                                                               \
    X(QString, SortSequence)                                                                       \
    X(int, Position)                                                                               \
    X(int, Width)                                                                                  \
    X(int, Height)                                                                                 \
    X(int, Alpha)                                                                                  \
    X(QString, Palette)                                                                            \
    X(QString, BackgroundColor)                                                                    \
    X(QString, XField)                                                                             \
    X(QString, XCaption)                                                                           \
    X(QString, NameField)                                                                          \
    X(QString, YFields)                                                                            \
    X(QString, YCaptions)                                                                          \
    X(QString, SummaryFunction)                                                                    \
    X(QString, YAxes)                                                                              \
    X(QString, RenderAs)                                                                           \
    X(int, SeriesType)                                                                             \
    X(QString, SeriesField)                                                                        \
    X(QString, SeriesFieldOrder)                                                                   \
    X(QString, DetailReport)                                                                       \
    X(QString, DrilldownSourceFields)                                                              \
    X(QString, DrilldownTargetFields)                                                              \
    X(QString, OutputSelection)

// One chart of an object, and the object's charts in chart order.
class KTVChart
{
public:
    virtual ~KTVChart() = default;

    // Renames go through KTVCharts::Rename.
    virtual QString Name() const = 0;
    // By name ignoring letter case: every chart property name, and the phrase tags
    // "ChartCaption" (Caption), "ChartXAxisName" (XCaption), "ChartYAxisName" and
    // "ChartPYAxisName" (the first part of YCaptions), "ChartSYAxisName" (its second part).
    // An unknown key gives a null variant.
    virtual QVariant Property(const QString &key) const = 0;
    // The chart's output page (id "rptchart"), as the last UpdateOutputPages found it.
    virtual KTVOtherFilesPtr OutputPages() const = 0;

    KTV_CHART_PROPERTIES(KTV_DECLARE_PROPERTY)
};

class KTVCharts
{
public:
    virtual ~KTVCharts() = default;

    virtual int Count() const = 0;
    virtual KTVChartPtr Item(int i) const = 0;
    // The chart (exact name first, then ignoring case), or null. A chart found becomes the
    // current chart.
    virtual KTVChartPtr ItemByName(const QString &name) = 0;
    virtual QString CurrentName() const = 0;
    virtual bool Contains(const QString &name) const = 0;
    // Removes the chart and what is keyed by it (custom code, phrases, dashboard items, chart
    // menu items, extension chart settings); false when there is no such chart.
    virtual bool Delete(const QString &objectName, const QString &chartName) = 0;
    // False (nothing changed) when the new name exists (exact comparison, so a change of case
    // only is allowed). Moves what is keyed by the chart to the new name.
    virtual bool Rename(const QString &objectName, const QString &oldName,
                        const QString &newName) = 0;
};
