#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The fields grid described as data: its bands and its columns in display order, with the
// editor, the model property and the moment each cell is written back. The grid view is
// built from this table; columns cannot be moved, so a column's position is its place here.
namespace Fields {

enum class TFieldColumn {
    colFieldName,
    colDataType,
    colSize,
    colExpression,
    colCaption,
    colPrimaryKey,
    colPageNo,
    colAutoUpdateValue,
    colList,
    colExport,
    colSort,
    colAggregate,
    colWidth,
    colWrap,
    colQuickSearch,
    colExtendedSearch,
    colView,
    colViewTag,
    colEdit,
    colTitle,
    colReadOnly,
    colEditTag,
    colAdd,
    colDefaultValue,
    colMultiUpdate,
    colSearch,
    colSearchOperator,
    colSearchDefaultValue,
    colSearchOperator2,
    colSearchDefaultValue2,
    colDetailReport,
    colDrilldownParameter,
};

constexpr int fieldGridColumnCount = 32;
constexpr int fieldGridBandCount = 9;

enum class TColumnEditor {
    ReadOnly,
    Text,
    TextWithGlyphButton,    // the button opens the multi-language property editor
    TextWithEllipsisButton, // the button opens the drill-down dialog
    CheckBox,               // toggled by a click, never edited in place
    SpinEdit,
    DropDown,      // free text allowed
    FixedDropDown, // only listed texts
};

enum class TWriteBack {
    Never,
    ValueChange, // every change of the in-place editor
    ValueChangeAndCloseUp,
    CloseUp, // when the drop-down closes
    Click,   // check-box cells
    Button,  // through the cell's button only
};

enum class TCellValueKind { Text, Integer, Boolean };

struct TFieldGridColumn
{
    TFieldColumn column;
    QString name; // the control name, "colFieldName"
    int band;
    QString caption;
    TColumnEditor editor;
    QString modelProperty; // KTVField property; empty where the cell is derived
    TCellValueKind valueKind;
    TWriteBack writeBack;
    QStringList items; // fixed drop-down items, in order (the empty text included)
    bool itemsHaveImages;
    int dropDownRows; // 0: the editor's default
    int spinMinimum;
    int spinMaximum;
    bool hiddenAtStart;
    int propertyEditorKind; // multi-language property kind of the glyph button; 0: none
};

struct TFieldGridBand
{
    int index;
    QString caption;
};

const std::vector<TFieldGridBand> &fieldGridBands();
const std::vector<TFieldGridColumn> &fieldGridColumns();
const TFieldGridColumn &fieldGridColumn(TFieldColumn column);
// The column's position in the grid: its place in the table.
int fieldGridColumnIndex(TFieldColumn column);
std::optional<TFieldColumn> fieldGridColumnByName(const QString &name);

// The unsupported-fields grid: "Field Name", "Data Type", "Size", all read-only.
QStringList unsupportedFieldGridCaptions();

// The Expression cell shows CustomFieldSql for a custom view, Expression for other objects.
QString expressionProperty(const QString &tblType);

// Captions and visibility that differ between a table's fields and a summary or crosstab
// report's (report mode).
struct TFieldGridLayout
{
    std::array<QString, fieldGridBandCount> bandCaptions;
    std::array<bool, fieldGridBandCount> bandVisible;
    QString listColumnCaption;
    // The columns report mode hides; every other column keeps its visibility.
    std::vector<TFieldColumn> modeColumns;
    bool modeColumnsVisible;
};

TFieldGridLayout fieldGridLayout(bool reportMode);

} // namespace Fields
