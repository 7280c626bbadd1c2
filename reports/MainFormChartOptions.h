#pragma once

#include "app/MainFormPart.h"
#include "reports/ChartOptionRows.h"

class TfrmChartFields;
class TfrmPalette;
class TPropertyGrid;

// TMainForm's share for the chart's extension options: the Advanced tab's grid built from the
// chart extension's descriptor, the colour rows of both chart grids, the palette dialog and the
// series dialog the chart grid opens.
class TMainFormChartOptions : public TMainFormPart<TMainFormChartOptions>
{
public:
    // Builds vgChartAdvanced's rows when the descriptor changed size (disables the grid when it
    // is missing) and shows the current chart's settings.
    void BuildChartOptionsGrid();
    void vgChartAdvancedEditValueChanged(const QString &row, const QString &value);
    // Grey for an empty row that is no spin edit, the window text colour otherwise.
    void vgChartAdvancedDrawValue(const QString &row);
    void rChartPaletteButtonClick();
    void rChartSeriesColumnsEditPropertiesButtonClick();
    // The colour rows of the chart grid (General tab) and of the Advanced tab, by pcChart's
    // tab: the colour's text as "#rrggbb" in lower case, and the picker below the focused row.
    void rChartBgColorEditPropertiesNamingConvention(const QString &row);
    void rChartBgColorEditPropertiesSelectCustomColor(const QString &row);

    // Tests answer the two dialogs here; unset, they run modally.
    std::function<bool(TfrmPalette &)> runPaletteDialog;
    std::function<bool(TfrmChartFields &)> runChartFieldsDialog;

private:
    TPropertyGrid *activeChartGrid() const;
    void connectChartOptionsGrid();
    void rebuildChartOptionRows(const QString &descriptorPath);
    void showChartOptionValues();
    Reports::TChartOptionEditor chartOptionEditorOf(const QString &row) const;

    // The descriptor's size the rows were built from; -1 before the first build.
    qint64 m_chartOptionsDescriptorSize = -1;
    QHash<QString, Reports::TChartOptionEditor> m_chartOptionEditors;
    bool m_chartOptionsConnected = false;
};
