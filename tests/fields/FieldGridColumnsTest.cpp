/*
 * Checks the table that describes the field grid: the order, band, caption, editor, model property
 * and write-back moment of its columns, and the layout for table and report mode. The first test
 * walks the whole table and proves that enumerator, position and name lead to the same column. The
 * later tests rely on that lookup to reach single columns by enumerator and compare their details.
 * The last test compares the two layouts, which differ in captions and in visible bands.
 */
#include "fields/FieldGridColumns.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Fields::TFieldColumn;

// Catches a column out of order against its enumerator (handlers address cells by position),
// a duplicated name, or a column in a band left of its predecessor's.
TEST(FieldGridColumns, ThirtyTwoColumnsInBandOrder)
{
    const auto &columns = Fields::fieldGridColumns();
    // A wrong size ends the test here, since the loop and the name count below would only repeat
    // the same failure.
    ASSERT_EQ(columns.size(), std::size_t(Fields::fieldGridColumnCount));
    QSet<QString> names;
    // Holds the band of the previous column. Bands may repeat or rise but not fall: 1, 1, 2
    // passes, while 2 followed by 1 fails.
    int band = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].name.toStdString());
        // The enumerator must equal the position in the table. Inserting a column therefore means
        // adding its enumerator at the same place, or each later column fails here.
        EXPECT_EQ(Fields::fieldGridColumnIndex(columns[i].column), int(i));
        EXPECT_GE(columns[i].band, band);
        band = columns[i].band;
        names.insert(columns[i].name);
        EXPECT_EQ(Fields::fieldGridColumnByName(columns[i].name), columns[i].column);
    }
    // A set keeps equal names once, so two columns sharing a name make it smaller than the column
    // count.
    EXPECT_EQ(names.size(), Fields::fieldGridColumnCount);
    // An unknown name gives an empty optional, not some default column, so callers have to test
    // the result before using it.
    EXPECT_FALSE(Fields::fieldGridColumnByName(QStringLiteral("colNothing")).has_value());
}

// One expected row of the column table. Text is kept as plain characters and converted when
// compared.
struct ColumnCase
{
    TFieldColumn column;
    int band;
    const char *caption;
    Fields::TColumnEditor editor;
    const char *property;
    Fields::TWriteBack writeBack;
};

// Catches a caption, band, editor, model property or write-back moment that drifted.
TEST(FieldGridColumns, ColumnsCarryTheirEditorsAndProperties)
{
    using E = Fields::TColumnEditor;
    using W = Fields::TWriteBack;
    // Each editor kind appears with the moment its value reaches the model: read-only cells never
    // write, check boxes write on a click and the ellipsis button on its press. Drop-downs differ:
    // Aggregate writes on close-up alone, while View Tag and Auto-Update Value also write on a
    // value change. Caption and property may differ as well, as with Search, which is stored in
    // AdvancedSearch.
    const ColumnCase cases[] = {
        {TFieldColumn::colFieldName, 0, "Field Name", E::ReadOnly, "Name", W::Never},
        {TFieldColumn::colExpression, 1, "Expression", E::ReadOnly, "Expression", W::Never},
        {TFieldColumn::colCaption, 1, "Caption", E::TextWithGlyphButton, "Caption", W::ValueChange},
        {TFieldColumn::colPageNo, 1, "Page No.", E::SpinEdit, "PageNo", W::ValueChange},
        {TFieldColumn::colAutoUpdateValue, 1, "Auto-Update Value", E::DropDown, "AutoUpdateValue",
         W::ValueChangeAndCloseUp},
        {TFieldColumn::colAggregate, 2, "Aggregate", E::FixedDropDown, "Aggregate", W::CloseUp},
        {TFieldColumn::colExtendedSearch, 2, "Ext. Search", E::CheckBox, "ExtendedSearch",
         W::Click},
        {TFieldColumn::colViewTag, 3, "View Tag", E::FixedDropDown, "ViewTag",
         W::ValueChangeAndCloseUp},
        {TFieldColumn::colReadOnly, 4, "Read Only", E::CheckBox, "ReadOnly", W::Click},
        {TFieldColumn::colDefaultValue, 5, "Default Value", E::Text, "DefaultValue",
         W::ValueChange},
        {TFieldColumn::colMultiUpdate, 6, "Multi-Update", E::CheckBox, "MultiUpdate", W::Click},
        {TFieldColumn::colSearch, 7, "Search", E::CheckBox, "AdvancedSearch", W::Click},
        {TFieldColumn::colSearchDefaultValue2, 7, "Default Value 2", E::Text, "SearchDefault2",
         W::ValueChange},
        {TFieldColumn::colDetailReport, 8, "Detail Report", E::TextWithEllipsisButton,
         "DetailReport", W::Button},
        {TFieldColumn::colDrilldownParameter, 8, "Parameter", E::CheckBox, "DrilldownParameter",
         W::Click},
    };
    for (const ColumnCase &c : cases) {
        const auto &column = Fields::fieldGridColumn(c.column);
        // The column name labels a failure, because the rows carry no name of their own.
        SCOPED_TRACE(column.name.toStdString());
        EXPECT_EQ(column.band, c.band);
        EXPECT_EQ(column.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(column.editor, c.editor);
        EXPECT_EQ(column.modelProperty, QString::fromLatin1(c.property));
        EXPECT_EQ(column.writeBack, c.writeBack);
    }
}

// Catches the drop-down items, their row counts, the spin range, the property editor kinds or
// the Caption column shown at start-up.
TEST(FieldGridColumns, EditorDetails)
{
    const auto &editTag = Fields::fieldGridColumn(TFieldColumn::colEditTag);
    // The leading empty item lets a user clear the tag. The outer parentheses are needed because
    // the preprocessor would otherwise split the macro arguments at the commas inside the braces.
    EXPECT_EQ(editTag.items, (QStringList{QString(), "TEXT", "PASSWORD", "RADIO", "CHECKBOX",
                                          "SELECT", "TEXTAREA", "FILE", "HIDDEN"}));
    // The row count is a setting of its own and not the number of items: the list above has nine
    // entries and room for ten.
    EXPECT_EQ(editTag.dropDownRows, 10);
    EXPECT_EQ(Fields::fieldGridColumn(TFieldColumn::colAggregate).items,
              (QStringList{QString(), "TOTAL", "COUNT", "AVERAGE"}));
    EXPECT_EQ(Fields::fieldGridColumn(TFieldColumn::colSearchOperator2).dropDownRows, 12);
    const auto &pageNo = Fields::fieldGridColumn(TFieldColumn::colPageNo);
    EXPECT_EQ(pageNo.spinMinimum, 0);
    EXPECT_EQ(pageNo.spinMaximum, 9999);
    EXPECT_TRUE(Fields::fieldGridColumn(TFieldColumn::colCaption).hiddenAtStart);
    EXPECT_EQ(Fields::fieldGridColumn(TFieldColumn::colCaption).propertyEditorKind, 2);
    EXPECT_EQ(Fields::fieldGridColumn(TFieldColumn::colTitle).propertyEditorKind, 3);
    // The property behind the Expression column depends on the table type. The column table names
    // Expression, so code that writes this value has to ask here first or it would miss
    // CustomFieldSql for a custom view.
    EXPECT_EQ(Fields::expressionProperty(QStringLiteral("CUSTOMVIEW")),
              QStringLiteral("CustomFieldSql"));
    EXPECT_EQ(Fields::expressionProperty(QStringLiteral("TABLE")), QStringLiteral("Expression"));
}

// Catches report mode leaving a band or caption of the table layout behind, or the table
// layout not restored afterwards.
TEST(FieldGridLayout, ReportModeAgainstTableMode)
{
    // Report mode is asked for first, so a layout function that kept changes between calls would
    // show them in the table layout below.
    const auto report = Fields::fieldGridLayout(true);
    EXPECT_EQ(report.bandCaptions[2], QStringLiteral("Report Page"));
    EXPECT_EQ(report.bandCaptions[7], QStringLiteral("Report (Extended Search)"));
    EXPECT_EQ(report.listColumnCaption, QStringLiteral("Show"));
    // These bands hold columns such as View Tag, Read Only, Default Value and Multi-Update, which
    // a report has no use for.
    for (int band : {3, 4, 5, 6})
        EXPECT_FALSE(report.bandVisible[std::size_t(band)]) << band;
    EXPECT_TRUE(report.bandVisible[8]);
    // One flag covers all six columns listed in modeColumns, so they are shown or hidden together.
    EXPECT_FALSE(report.modeColumnsVisible);
    EXPECT_EQ(report.modeColumns.size(), 6u);

    const auto table = Fields::fieldGridLayout(false);
    EXPECT_EQ(table.bandCaptions[2], QStringLiteral("List Page"));
    EXPECT_EQ(table.bandCaptions[7], QStringLiteral("Advanced Search Page"));
    EXPECT_EQ(table.listColumnCaption, QStringLiteral("List"));
    for (int band = 0; band < 8; ++band)
        EXPECT_TRUE(table.bandVisible[std::size_t(band)]) << band;
    // Band 8 holds Detail Report and the drill-down Parameter. It is the reverse of bands 3 to 6:
    // hidden for tables and shown for reports, which is why the loop above stops before it.
    EXPECT_FALSE(table.bandVisible[8]);
    EXPECT_TRUE(table.modeColumnsVisible);
}

} // namespace
