// The Table-specific Options grid, the "Multi-Page" dialog and the copy-settings sheets in the
// main window, on projects built in memory: rows per kind, the greyed categories under global
// settings, messages 40 and 41, the copy question, the page labels and the two copy commands.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "fields/frmMultiPage.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/PropertyGrid.h"
#include "settings/frmSetting.h"
#include "tests/tables/TableGridTest.h"
#include "tests/main/ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class TableSpecificOptionsTest : public TTableGridTest
{
protected:
    void SetUp() override
    {
        TTableGridTest::SetUp();
        Model::ProjectBuilder builder;
        builder.addTables(2, 3);
        auto nokey = builder.addTable(QStringLiteral("nokey"));
        builder.addField(*nokey, QStringLiteral("a"), 202, 50);
        auto copyFrom = builder.addTable(QStringLiteral("copy_from"));
        builder.addField(*copyFrom, QStringLiteral("ID"), 3);
        builder.addField(*copyFrom, QStringLiteral("Name"), 202, 50);
        auto copyTo = builder.addTable(QStringLiteral("copy_to"));
        builder.addField(*copyTo, QStringLiteral("id"), 3);
        builder.addField(*copyTo, QStringLiteral("note"), 202, 50);
        builder.addTable(QStringLiteral("r1"), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("summary"));
        builder.addTable(QStringLiteral("d1"), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("dashboard"));
        builder.addTable(QStringLiteral("cf1"), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("custom"));
        openProject(builder);
    }

    TPropertyGrid &grid() const { return *form->vgTableOptions; }
    bool shown(const QString &row) const
    {
        const QString category = grid().categoryOf(row);
        return grid().isRowVisible(row) && (category.isEmpty() || grid().isRowVisible(category));
    }
    void choose(const QString &row, const QString &text)
    {
        auto *combo = qobject_cast<QComboBox *>(grid().editor(row));
        ASSERT_TRUE(combo);
        combo->setCurrentIndex(-1);
        combo->setCurrentText(text);
    }
    void tick(const QString &row, bool on)
    {
        auto *check = grid().editor(row)->findChild<QCheckBox *>();
        if (!check)
            check = qobject_cast<QCheckBox *>(grid().editor(row));
        ASSERT_TRUE(check);
        if (check->isChecked() != on)
            check->click();
    }
};

// Catches "Sort type" and "Export type" left under the list page of a summary report,
// "Selected records" offered on a report, CSV shown on a report, and a dashboard grid that
// can be edited.
TEST_F(TableSpecificOptionsTest, RowsFollowTheKindOfTheObject)
{
    select("table1");
    EXPECT_TRUE(grid().isEnabled());
    EXPECT_EQ(grid().categoryOf("vgrSortType"), "catTsoListPage");
    const QStringList rows = grid().childRows("catTsoListPage");
    EXPECT_EQ(rows.indexOf("vgrSortType"), rows.indexOf("vgrMultiDelete") + 1);
    EXPECT_TRUE(shown("vgrExportCSV"));
    EXPECT_FALSE(shown("vgrGroupPerPage"));

    select("r1");
    EXPECT_EQ(grid().categoryOf("vgrSortType"), "catReports");
    EXPECT_EQ(grid().categoryOf("vgrExportType"), "catReports");
    EXPECT_TRUE(shown("vgrGroupPerPage"));
    EXPECT_FALSE(shown("vgrRecPerPage"));
    EXPECT_FALSE(shown("vgrExportCSV"));
    EXPECT_TRUE(grid().isNull("vgrExportXML"));
    auto *exportType = qobject_cast<QComboBox *>(grid().editor("vgrExportType"));
    ASSERT_TRUE(exportType);
    EXPECT_EQ(exportType->findText("Selected records"), -1);

    select("d1");
    EXPECT_FALSE(grid().isEnabled());
    EXPECT_TRUE(shown("vgrTableOptionsUseGlobal"));
    for (const char *category : {"catPaging", "catExport", "catTsoListPage", "catReports"})
        EXPECT_FALSE(grid().isRowVisible(category)) << category;
}

// Catches global settings that leave the categories editable or expanded, a question asked
// when the options already equal the project's, and a "No" that still copies.
TEST_F(TableSpecificOptionsTest, UseGlobalSettingsGreysAndCopies)
{
    select("table1");
    const KTVTablePtr table = object("table1");
    EXPECT_TRUE(table->TableOptionsUseGlobal());
    EXPECT_EQ(grid().value("vgrTableOptionsUseGlobal"), "True");
    for (const char *category :
         {"catPaging", "catExport", "catTsoListPage", "catViewPage", "catEditPage"}) {
        EXPECT_FALSE(grid().isRowEnabled(category)) << category;
        EXPECT_FALSE(grid().isRowEnabled(grid().childRows(category).value(0))) << category;
    }
    EXPECT_EQ(grid().displayedText("vgrPagerStyle"), "");

    form->vgTableOptionsEditValueChanged("vgrTableOptionsUseGlobal", "False");
    EXPECT_EQ(MessageService::shownTexts().size(), 1); // own 0 per page differs from 20
    EXPECT_FALSE(table->TableOptionsUseGlobal());
    EXPECT_EQ(table->RecPerPage(), 0); // no answer queued: closed, nothing copied
    EXPECT_TRUE(grid().isRowEnabled("vgrRecPerPage"));

    MessageService::clearTest();
    form->vgTableOptionsEditValueChanged("vgrTableOptionsUseGlobal", "True");
    MessageService::testQueue().push(TQueuedAnswer(mrYes));
    form->vgTableOptionsEditValueChanged("vgrTableOptionsUseGlobal", "False");
    EXPECT_EQ(table->RecPerPage(), 20);
    EXPECT_EQ(grid().value("vgrPagerStyle"), "NumericPage");
    EXPECT_EQ(grid().value("vgrRecPerPage"), "20");

    MessageService::clearTest();
    form->vgTableOptionsEditValueChanged("vgrTableOptionsUseGlobal", "True");
    form->vgTableOptionsEditValueChanged("vgrTableOptionsUseGlobal", "False");
    EXPECT_TRUE(MessageService::shown().isEmpty()); // equal now: nothing asked
}

// Catches "Selected records" stored without a key, message 40 shown once only or after it was
// switched off, message 41 on unticking, and blanks kept in the page sizes.
TEST_F(TableSpecificOptionsTest, EditsAreStoredWithTheirRules)
{
    select("nokey");
    form->vgTableOptionsEditValueChanged("vgrTableOptionsUseGlobal", "False");
    MessageService::clearTest();
    const KTVTablePtr table = object("nokey");
    for (int round = 0; round < 2; ++round) {
        choose("vgrExportType", "Selected records");
        EXPECT_EQ(table->ExportType(), "PAGE");
        EXPECT_EQ(grid().value("vgrExportType"), "Current page");
    }
    EXPECT_EQ(MessageService::shown().size(), 2);
    MessageService::testQueue().push(TQueuedAnswer(mrOk, true));
    choose("vgrExportType", "Selected records");
    choose("vgrExportType", "Selected records");
    EXPECT_EQ(MessageService::shown().size(), 3);
    EXPECT_EQ(table->ExportType(), "PAGE");

    MessageService::clearTest();
    tick("vgrExportPDF", true);
    EXPECT_TRUE(table->ExportPDF());
    tick("vgrExportPDF", false);
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(MessageService::shownTexts().value(0).contains("PDF Export extension"));

    form->vgTableOptionsEditValueChanged("vgrPageSizes", "10, 20, 50");
    EXPECT_EQ(table->PageSizes(), "10,20,50");
    form->vgTableOptionsEditValueChanged("vgrSortType", "None");
    EXPECT_EQ(table->SortType(), 0);
    form->vgTableOptionsEditValueChanged("vgrPagerStyle", "NextPrev");
    EXPECT_EQ(table->PagerStyle(), 2);
    form->vgTableOptionsEditValueChanged("vgrPagerStyle", "");
    EXPECT_EQ(table->PagerStyle(), 2);
    form->vgTableOptionsEditValueChanged("vgrMultiColumn", "3");
    EXPECT_EQ(table->MultiColumn(), 3);
    form->guard([&] { form->vgTableOptionsEditValueChanged("vgrMultiColumn", "x"); });
    EXPECT_EQ(table->MultiColumn(), 3);
    select("nokey");
    EXPECT_EQ(grid().value("vgrExportType"), "Current page");
    EXPECT_EQ(grid().value("vgrSortType"), "None");

    select("r1");
    object("r1")->SetTableOptionsUseGlobal(false);
    form->vgTableOptionsEditValueChanged("vgrExportPrint", "True");
    EXPECT_TRUE(object("r1")->ExportHTML()); // "Print" on a report writes HTML too
}

// Catches a dialog that drops the default labels, keeps labels beyond the page count on OK,
// or changes the labels on Cancel.
TEST_F(TableSpecificOptionsTest, MultiPageDialogEditsTheLabels)
{
    const KTVTablePtr table = object("table1");
    const QStringList fields{"table1_f1", "table1_f2", "table1_f3"};
    for (int i = 0; i < fields.size(); ++i)
        table->Fields()->ItemByName(fields.at(i))->SetPageNo(i + 1);
    table->SetMultiPageLabels(R"(Customer|"Order details"|x|y)");
    select("table1");
    EXPECT_EQ(form->GetPageCount(table), 3);
    EXPECT_TRUE(form->IsMultiPage(table));
    EXPECT_EQ(form->vgTable->value("vgrMultiPageLabels"), R"(Customer,"Order details",x)");

    table->SetMultiPageLabels(R"(Customer|"Order details")");
    {
        TModalAnswer<TfrmMultiPage> answer([](TfrmMultiPage &dialog) { dialog.reject(); });
        form->vgrMultiPageLabelsEditPropertiesButtonClick(0);
        EXPECT_TRUE(answer.seen());
    }
    EXPECT_EQ(table->MultiPageLabels(), R"(Customer|"Order details")");
    QString title;
    QStringList captions;
    {
        TModalAnswer<TfrmMultiPage> answer([&](TfrmMultiPage &dialog) {
            title = dialog.windowTitle();
            captions = dialog.captions();
            dialog.accept();
        });
        form->vgrMultiPageLabelsEditPropertiesButtonClick(0);
    }
    EXPECT_EQ(title, "Multi-Page - table1");
    EXPECT_EQ(captions, QStringList({"Customer", "Order details", "Page 3"}));
    EXPECT_EQ(table->MultiPageLabels(), R"(Customer|"Order details"|"Page 3")");
    EXPECT_EQ(form->vgTable->value("vgrMultiPageLabels"), R"(Customer,"Order details","Page 3")");
}

// Catches custom files offered for field copying, target rows that are not paired by name
// ignoring case, a sheet that closes with the same object twice, and the Fields tab left on
// the old object.
TEST_F(TableSpecificOptionsTest, CopyFieldSettingsPairsAndChecks)
{
    object("copy_from")->Fields()->ItemByName("ID")->SetCaption("Identifier");
    form->PageControl1->setCurrentWidget(form->TabFields);
    select("table1");
    QStringList offered, pairedRows, pairedValues;
    QStringList refusals;
    bool stayedOpen = false;
    TModalAnswer<TfrmSetting> answer([&](TfrmSetting &sheet) {
        auto *source = qobject_cast<QComboBox *>(sheet.vgSetting->editor("rSourceTable"));
        auto *target = qobject_cast<QComboBox *>(sheet.vgSetting->editor("rTargetTable"));
        for (int i = 0; i < source->count(); ++i)
            offered << source->itemText(i);
        MessageService::testQueue().push(TQueuedAnswer(mrOk));
        sheet.accept(); // nothing chosen
        source->setCurrentText("copy_to");
        target->setCurrentText("copy_to");
        MessageService::testQueue().push(TQueuedAnswer(mrOk));
        sheet.accept(); // the same object
        stayedOpen = sheet.isVisible();
        refusals = MessageService::shownTexts();
        source->setCurrentText("copy_from");
        for (const QString &row : sheet.vgSetting->childRows("rTargetTable")) {
            pairedRows << sheet.vgSetting->caption(row);
            pairedValues << sheet.vgSetting->value(row);
        }
        sheet.accept();
    });
    form->dxBarBtnCopyFieldSettingsClick();
    ASSERT_TRUE(answer.seen());
    EXPECT_TRUE(offered.contains("copy_from"));
    EXPECT_FALSE(offered.contains("cf1"));
    EXPECT_EQ(offered.value(0), "");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(refusals,
              QStringList({"Missing source table.",
                           "Source table and target table should not be the same table."}));
    EXPECT_EQ(pairedRows, QStringList({"id", "note"}));
    EXPECT_EQ(pairedValues, QStringList({"ID", ""}));
    EXPECT_EQ(object("copy_to")->Fields()->ItemByName("id")->Caption(), "Identifier");
    EXPECT_EQ(form->PROJECT()->Database()->Tables()->CurrentName(), "copy_to");
}

// Catches custom files left out of the table copy, a copy that runs without both objects, and
// a target whose grids are not refreshed.
TEST_F(TableSpecificOptionsTest, CopyTableSettingsChecksAndRefreshes)
{
    object("table1")->SetTblCaption("First");
    select("table2");
    QStringList offered;
    QStringList refusals;
    TModalAnswer<TfrmSetting> answer([&](TfrmSetting &sheet) {
        auto *source = qobject_cast<QComboBox *>(sheet.vgSetting->editor("rSourceTable"));
        auto *target = qobject_cast<QComboBox *>(sheet.vgSetting->editor("rTargetTable"));
        for (int i = 0; i < source->count(); ++i)
            offered << source->itemText(i);
        source->setCurrentText("table1");
        MessageService::testQueue().push(TQueuedAnswer(mrOk));
        sheet.accept();
        refusals = MessageService::shownTexts();
        EXPECT_TRUE(sheet.vgSetting->childRows("rTargetTable").isEmpty());
        target->setCurrentText("table2");
        sheet.accept();
    });
    form->dxBarBtnCopyTableSettingsClick();
    ASSERT_TRUE(answer.seen());
    EXPECT_TRUE(offered.contains("cf1"));
    EXPECT_EQ(refusals, QStringList({"Missing target table."}));
    EXPECT_EQ(object("table2")->TblCaption(), "First");
    EXPECT_EQ(form->vgTable->value("vgrTblCaption"), "First");
}

} // namespace
