// The chart fields dialog under the offscreen platform, on an object the model made.
#include "reports/frmChartFields.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using Reports::TChartType;

// Feeds the dialog a real model: a built project is adopted by the root, and the dialog gets that
// project's database. The dialog is declared after m_root and is therefore destroyed before the
// model it was given.
class ChartFieldsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Model::ProjectBuilder builder;
        const auto orders = builder.addTable(QStringLiteral("orders"));
        // Five fields of which the tests expect only Amount (type 5) and Quantity (type 3) to
        // count as numeric; types 202, 7 and 203 must stay out of the value field list.
        builder.addField(*orders, QStringLiteral("Region"), 202, 40);
        builder.addField(*orders, QStringLiteral("Amount"), 5);
        builder.addField(*orders, QStringLiteral("OrderDate"), 7);
        builder.addField(*orders, QStringLiteral("Quantity"), 3);
        builder.addField(*orders, QStringLiteral("Note"), 203);
        // The cast is unchecked, so it relies on CoKTV::Create() handing back a Model::Root;
        // adoptProject is called on that type.
        m_root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
        m_root->adoptProject(builder.build());
        m_help.clear();
        // Help requests land in m_help instead of opening a page, which lets a test read the
        // requested topic.
        dialog = std::make_unique<TfrmChartFields>(m_root->Project()->Database(),
                                                   [this](const QString &page) { m_help = page; });
    }
    QTreeWidget &list() const { return *dialog->findChild<QTreeWidget *>("tlFields"); }
    static QStringList items(QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    std::shared_ptr<Model::Root> m_root;
    std::unique_ptr<TfrmChartFields> dialog;
    QString m_help;
};

// Catches rows per numeric field instead of per field, and text fields offered.
TEST_F(ChartFieldsDialogTest, RowsPerFieldAndNumericFieldList)
{
    dialog->SetMode(TChartType::ctMultiSeries);
    dialog->SetTableName(QStringLiteral("orders"));
    // One row per table field, numeric or not: five fields give five rows although only two fields
    // can be chosen in them.
    ASSERT_EQ(dialog->rowCount(), 5);
    EXPECT_EQ(list().topLevelItem(4)->text(0), "Series 5");
    // The leading empty entry lets a row stay without a field; the numeric fields follow in table
    // order.
    EXPECT_EQ(items(dialog->fieldEditor(0)), (QStringList{"", "Amount", "Quantity"}));
    EXPECT_EQ(items(dialog->summaryEditor(0)), (QStringList{"SUM", "AVG", "COUNT", "MIN", "MAX"}));
    EXPECT_TRUE(list().isColumnHidden(TfrmChartFields::colYAxis));
    EXPECT_TRUE(list().isColumnHidden(TfrmChartFields::colRenderAs));
    EXPECT_TRUE(list().isColumnHidden(TfrmChartFields::colID));
    EXPECT_EQ(dialog->windowTitle(), "Multi-Series Chart");
}

// Catches the column rules of the combination mode and the defaults of a chosen field.
TEST_F(ChartFieldsDialogTest, CombinationColumnsAndFieldDefaults)
{
    // With type 4031 the combination mode shows both optional columns; the switch to 4021 below
    // takes the axis column away again.
    dialog->SetChartType(4031);
    dialog->SetMode(TChartType::ctCombination);
    dialog->SetTableName(QStringLiteral("orders"));
    dialog->SetReportName(QStringLiteral("Sales"));
    EXPECT_EQ(dialog->windowTitle(), "Multi-Series Combination Chart - Sales");
    EXPECT_FALSE(list().isColumnHidden(TfrmChartFields::colYAxis));
    EXPECT_FALSE(list().isColumnHidden(TfrmChartFields::colRenderAs));
    EXPECT_EQ(items(dialog->renderAsEditor(0)), (QStringList{"Column", "Line", "Area"}));
    // Index 0 is the empty entry, so index 1 picks Amount. That choice alone must fill in SUM and
    // axis 1, while the render type stays empty in the row read back.
    dialog->fieldEditor(1)->setCurrentIndex(1);
    EXPECT_EQ(dialog->summaryEditor(1)->currentText(), "SUM");
    EXPECT_EQ(dialog->yAxisEditor(1)->value(), 1);
    EXPECT_EQ(dialog->rows().at(1), (Reports::TChartSeriesRow{"Amount", "SUM", "1", ""}));

    // Changing the type on a dialog already filled must refresh it at once: the axis column
    // disappears and "Area" leaves the render choices, with no new call to SetMode or
    // SetTableName.
    dialog->SetChartType(4021);
    EXPECT_TRUE(list().isColumnHidden(TfrmChartFields::colYAxis));
    EXPECT_EQ(items(dialog->renderAsEditor(0)), (QStringList{"Column", "Line"}));
}

// Catches a stored text value field dropped from its row, and the help topic not opened.
TEST_F(ChartFieldsDialogTest, StoredTextFieldIsKeptAndHelpOpens)
{
    dialog->SetMode(TChartType::ctMultiSeries);
    dialog->SetTableName(QStringLiteral("orders"));
    // Region is a text field, so it is not among the normal choices. It is appended to the list of
    // row 0, which stores it, and must not leak into row 1, whose Amount is already offered.
    dialog->setRows({{"Region", "COUNT", "", ""}, {"Amount", "", "", ""}});
    EXPECT_EQ(items(dialog->fieldEditor(0)), (QStringList{"", "Amount", "Quantity", "Region"}));
    EXPECT_EQ(items(dialog->fieldEditor(1)), (QStringList{"", "Amount", "Quantity"}));
    EXPECT_EQ(dialog->rows().at(0).field, "Region");
    EXPECT_EQ(dialog->rows().at(0).summary, "COUNT");
    dialog->SetHelpTopic(QStringLiteral("chartsetup.htm"));
    // Emitting the button box's signal stands in for a click on Help; the topic set before it has
    // to reach the callback unchanged.
    emit dialog->findChild<QDialogButtonBox *>("buttonBox")->helpRequested();
    EXPECT_EQ(m_help, "chartsetup.htm");
}

} // namespace
