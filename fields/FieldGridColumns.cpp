/*
 * Builds the fixed tables of bands and columns once, on first use, and answers lookups by column
 * id, by position and by control name. The position of a column in the table is the numeric value
 * of its TFieldColumn, so the enum and the list in buildColumns must stay in the same order. Small
 * helpers fill each row with defaults and then add drop-down items or a property editor kind. What
 * changes between normal and report mode is not written into the tables: fieldGridLayout returns
 * it as a separate value.
 */
#include "fields/FieldGridColumns.h"

#include <algorithm>

namespace Fields {
namespace {

using C = TFieldColumn;
using E = TColumnEditor;
using W = TWriteBack;
using V = TCellValueKind;

// The base of every table row. The initialiser is positional, so a member added to or moved within
// TFieldGridColumn must be matched here. Values after writeBack start as no items, no images,
// default drop-down rows, a spin range of 0 to 0, visible, and no property editor.
TFieldGridColumn column(C id, const char *name, int band, const char *caption, E editor,
                        const char *property, V kind, W writeBack)
{
    return TFieldGridColumn{id,     QString::fromLatin1(name),
                            band,   QString::fromLatin1(caption),
                            editor, QString::fromLatin1(property),
                            kind,   writeBack,
                            {},     false,
                            0,      0,
                            0,      false,
                            0};
}

// Check-box columns share one editor, value kind and write-back moment, so only the id, texts,
// band and property vary.
TFieldGridColumn check(C id, const char *name, int band, const char *caption, const char *property)
{
    return column(id, name, band, caption, E::CheckBox, property, V::Boolean, W::Click);
}

// Takes the row by value and returns the altered copy, so calls can be nested inside the table's
// initialiser. A row count of 0 leaves the editor's default height.
TFieldGridColumn withItems(TFieldGridColumn made, QStringList items, bool images, int rows)
{
    made.items = std::move(items);
    made.itemsHaveImages = images;
    made.dropDownRows = rows;
    return made;
}

TFieldGridColumn withPropertyEditor(TFieldGridColumn made, int kind)
{
    made.propertyEditorKind = kind;
    return made;
}

std::vector<TFieldGridColumn> buildColumns()
{
    // The empty first entry lets the user go back to no aggregate.
    const QStringList aggregates{QString(), QStringLiteral("TOTAL"), QStringLiteral("COUNT"),
                                 QStringLiteral("AVERAGE")};
    // There is no empty entry here because the View Tag cell shows the empty tag as "FORMATTED
    // TEXT".
    const QStringList viewTags{QStringLiteral("FORMATTED TEXT"), QStringLiteral("IMAGE")};
    // The empty entry stands for the model's "NO", which the Edit Tag cell shows as empty.
    const QStringList editTags{QString(),
                               QStringLiteral("TEXT"),
                               QStringLiteral("PASSWORD"),
                               QStringLiteral("RADIO"),
                               QStringLiteral("CHECKBOX"),
                               QStringLiteral("SELECT"),
                               QStringLiteral("TEXTAREA"),
                               QStringLiteral("FILE"),
                               QStringLiteral("HIDDEN")};

    // Caption and Page No. are built ahead of the list because they need members that no helper
    // sets.
    TFieldGridColumn caption =
        withPropertyEditor(column(C::colCaption, "colCaption", 1, "Caption", E::TextWithGlyphButton,
                                  "Caption", V::Text, W::ValueChange),
                           2);
    caption.hiddenAtStart = true;
    TFieldGridColumn pageNo = column(C::colPageNo, "colPageNo", 1, "Page No.", E::SpinEdit,
                                     "PageNo", V::Integer, W::ValueChange);
    // Without this the range would stay 0 to 0, as column() leaves it. The minimum remains 0.
    pageNo.spinMaximum = 9999;

    // The order here must follow TFieldColumn entry by entry, since fieldGridColumn uses the enum
    // value as an index. A row inserted in one place only would shift all later lookups:
    // colCaption has value 4 and must be the fifth row. The two operator columns have an empty
    // item list because their choices depend on the focused field and are asked for when the
    // editor opens.
    return {
        column(C::colFieldName, "colFieldName", 0, "Field Name", E::ReadOnly, "Name", V::Text,
               W::Never),
        column(C::colDataType, "colDataType", 1, "Data Type", E::ReadOnly, "", V::Text, W::Never),
        column(C::colSize, "colSize", 1, "Size", E::ReadOnly, "Size", V::Integer, W::Never),
        // Nothing typed here is stored anywhere, so the cell does not offer to edit.
        column(C::colExpression, "colExpression", 1, "Expression", E::ReadOnly, "Expression",
               V::Text, W::Never),
        caption,
        check(C::colPrimaryKey, "colPrimaryKey", 1, "Primary Key", "IsPrimaryKey"),
        pageNo,
        column(C::colAutoUpdateValue, "colAutoUpdateValue", 1, "Auto-Update Value", E::DropDown,
               "AutoUpdateValue", V::Text, W::ValueChangeAndCloseUp),
        check(C::colList, "colList", 2, "List", "ShowOnList"),
        check(C::colExport, "colExport", 2, "Export", "Export"),
        check(C::colSort, "colSort", 2, "Sort", "Sortable"),
        withItems(column(C::colAggregate, "colAggregate", 2, "Aggregate", E::FixedDropDown,
                         "Aggregate", V::Text, W::CloseUp),
                  aggregates, true, 0),
        column(C::colWidth, "colWidth", 2, "Width", E::Text, "ColumnWidth", V::Text,
               W::ValueChange),
        check(C::colWrap, "colWrap", 2, "Wrap", "WrapText"),
        check(C::colQuickSearch, "colQuickSearch", 2, "Quick Search", "QuickSearch"),
        check(C::colExtendedSearch, "colExtendedSearch", 2, "Ext. Search", "ExtendedSearch"),
        check(C::colView, "colView", 3, "View", "ShowOnView"),
        withItems(column(C::colViewTag, "colViewTag", 3, "View Tag", E::FixedDropDown, "ViewTag",
                         V::Text, W::ValueChangeAndCloseUp),
                  viewTags, true, 0),
        check(C::colEdit, "colEdit", 4, "Edit", "ShowOnEdit"),
        withPropertyEditor(column(C::colTitle, "colTitle", 4, "Title", E::TextWithGlyphButton,
                                  "Title", V::Text, W::ValueChange),
                           3),
        check(C::colReadOnly, "colReadOnly", 4, "Read Only", "ReadOnly"),
        withItems(column(C::colEditTag, "colEditTag", 4, "Edit Tag", E::FixedDropDown, "EditTag",
                         V::Text, W::ValueChangeAndCloseUp),
                  editTags, true, 10),
        check(C::colAdd, "colAdd", 5, "Add", "ShowOnAdd"),
        column(C::colDefaultValue, "colDefaultValue", 5, "Default Value", E::Text, "DefaultValue",
               V::Text, W::ValueChange),
        check(C::colMultiUpdate, "colMultiUpdate", 6, "Multi-Update", "MultiUpdate"),
        check(C::colSearch, "colSearch", 7, "Search", "AdvancedSearch"),
        withItems(column(C::colSearchOperator, "colSearchOperator", 7, "Operator", E::FixedDropDown,
                         "SearchOperator", V::Text, W::ValueChange),
                  {}, false, 12),
        column(C::colSearchDefaultValue, "colSearchDefaultValue", 7, "Default Value", E::Text,
               "SearchDefault", V::Text, W::ValueChange),
        withItems(column(C::colSearchOperator2, "colSearchOperator2", 7, "Operator 2",
                         E::FixedDropDown, "SearchOperator2", V::Text, W::ValueChange),
                  {}, false, 12),
        column(C::colSearchDefaultValue2, "colSearchDefaultValue2", 7, "Default Value 2", E::Text,
               "SearchDefault2", V::Text, W::ValueChange),
        column(C::colDetailReport, "colDetailReport", 8, "Detail Report", E::TextWithEllipsisButton,
               "DetailReport", V::Text, W::Button),
        check(C::colDrilldownParameter, "colDrilldownParameter", 8, "Parameter",
              "DrilldownParameter"),
    };
}

} // namespace

// The bands must stay in index order and number at least fieldGridBandCount, because
// fieldGridLayout reads them by position and the columns refer to them by number. The table lives
// until the program ends, so the returned reference stays valid.
const std::vector<TFieldGridBand> &fieldGridBands()
{
    static const std::vector<TFieldGridBand> bands{
        {0, QStringLiteral("Field")},
        {1, QStringLiteral("General")},
        {2, QStringLiteral("List Page")},
        {3, QStringLiteral("View Page")},
        {4, QStringLiteral("Edit Page")},
        {5, QStringLiteral("Add Page")},
        {6, QStringLiteral("Multi-Update Page")},
        {7, QStringLiteral("Advanced Search Page")},
        {8, QStringLiteral("Report (Drilldown)")},
    };
    return bands;
}

const std::vector<TFieldGridColumn> &fieldGridColumns()
{
    // A function-local static is built on the first call and only once, so references to its rows
    // can be kept.
    static const std::vector<TFieldGridColumn> columns = buildColumns();
    return columns;
}

int fieldGridColumnIndex(TFieldColumn column)
{
    return static_cast<int>(column);
}

const TFieldGridColumn &fieldGridColumn(TFieldColumn column)
{
    // at() checks the range, so an enum value without a row throws std::out_of_range instead of
    // reading past the end.
    return fieldGridColumns().at(static_cast<std::size_t>(fieldGridColumnIndex(column)));
}

// Searches by control name, exact in case. Captions would not do as a key, because "Default Value"
// belongs to both colDefaultValue and colSearchDefaultValue. An unknown name gives nullopt.
std::optional<TFieldColumn> fieldGridColumnByName(const QString &name)
{
    const auto &columns = fieldGridColumns();
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [&name](const TFieldGridColumn &c) { return c.name == name; });
    if (found == columns.end())
        return std::nullopt;
    return found->column;
}

QStringList unsupportedFieldGridCaptions()
{
    return {QStringLiteral("Field Name"), QStringLiteral("Data Type"), QStringLiteral("Size")};
}

// The table lists the fixed property "Expression" for this column, so code that fills the cell has
// to ask here to get the custom view's property.
QString expressionProperty(const QString &tblType)
{
    return tblType == QLatin1String("CUSTOMVIEW") ? QStringLiteral("CustomFieldSql")
                                                  : QStringLiteral("Expression");
}

// Every band gets the table's caption and is made visible first; the mode then overrides some of
// them. Both modes assign each varying value, so applying the result also undoes the layout of the
// other mode.
TFieldGridLayout fieldGridLayout(bool reportMode)
{
    TFieldGridLayout layout;
    const auto &bands = fieldGridBands();
    for (std::size_t i = 0; i < layout.bandCaptions.size(); ++i) {
        layout.bandCaptions[i] = bands[i].caption;
        layout.bandVisible[i] = true;
    }
    // Band 2 becomes "Report Page" in report mode and "List Page" otherwise.
    const QString listWord = reportMode ? QStringLiteral("Report") : QStringLiteral("List");
    layout.bandCaptions[2] = listWord + QStringLiteral(" Page");
    layout.bandCaptions[7] = reportMode ? QStringLiteral("Report (Extended Search)")
                                        : QStringLiteral("Advanced Search Page");
    // Bands 3 to 6 are the View, Edit, Add and Multi-Update pages, which a report does not show.
    // Band 8, the drill-down settings, is the reverse and appears in report mode only.
    for (std::size_t band = 3; band <= 6; ++band)
        layout.bandVisible[band] = !reportMode;
    layout.bandVisible[8] = reportMode;
    layout.listColumnCaption = reportMode ? QStringLiteral("Show") : QStringLiteral("List");
    // The same columns are listed in both modes, and modeColumnsVisible says whether to show or
    // hide them. That lets a switch back from report mode restore them.
    layout.modeColumns = {C::colPageNo,    C::colAutoUpdateValue, C::colExport,
                          C::colAggregate, C::colQuickSearch,     C::colSearch};
    layout.modeColumnsVisible = !reportMode;
    return layout;
}

} // namespace Fields
