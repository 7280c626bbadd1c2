// The Table-specific Options, multi-page and copy-settings rules without widgets, on projects
// built in memory: the page-label codec, page counts, the comparison with the project's
// options and the copy of them, the row conversions, and what the model's copies carry.
#include "core/PageLabels.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "tables/CopySettingsRules.h"
#include "tables/MultiPageRules.h"
#include "tables/TableSpecificRows.h"

#include <gtest/gtest.h>

namespace {

using namespace Tables;

std::shared_ptr<Model::Root> rootWith(Model::ProjectBuilder &builder)
{
    auto root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    root->adoptProject(builder.build());
    return root;
}

KTVTablePtr objectOf(const KTVPtr &root, const QString &name)
{
    return root->Project()->Database()->TableByName(name);
}

// Catches a splitter that keeps blanks inside an unquoted label, loses doubled quotes or a
// "|" inside quotes, or a writer whose text does not read back as the same labels.
TEST(PageLabelCodec, SplitsAndJoinsByTheFormatsRule)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList labels;
    } cases[] = {
        {"quoted label with a blank", R"(Customer|"Order details")", {"Customer", "Order details"}},
        {"a blank ends an unquoted label", "a b|c", {"a", "b", "c"}},
        {"bar inside quotes", R"("x|y")", {"x|y"}},
        {"empty text", "", {}},
        {"doubled quotes", R"("say ""hi""")", {R"(say "hi")"}},
        {"empty label kept in the middle", "a||b", {"a", "", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitPageLabels(c.text), c.labels);
        if (!c.labels.isEmpty()) {
            EXPECT_EQ(splitPageLabels(joinPageLabels(c.labels)), c.labels);
        }
    }
    EXPECT_EQ(joinPageLabels({"Customer", "Order details", "Page 3"}),
              R"(Customer|"Order details"|"Page 3")");
    EXPECT_EQ(joinPageLabels({"a,b", "c"}, QLatin1Char(',')), R"("a,b",c)");
}

// Catches the model reading "TblPageCaption" + n with a splitter of its own.
TEST(PageLabelCodec, ModelKeyGivesTheSameLabel)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 2);
    auto root = rootWith(builder);
    const KTVTablePtr table = objectOf(root, "table1");
    table->SetMultiPageLabels(R"(Customer|"Order details")");
    EXPECT_EQ(table->Property("TblPageCaption2").toString(), "Order details");
    table->SetMultiPageLabels("a b|c");
    EXPECT_EQ(table->Property("TblPageCaption2").toString(), "b");
    EXPECT_EQ(table->Property("TblPageCaption4").toString(), "");
    EXPECT_EQ(table->MultiPageLabels(), "a b|c"); // stored unchanged
}

// Catches a page count that drops every page once one number is too large, and a
// multi-page test that counts pages instead of distinct numbers.
TEST(MultiPage, PageCountAndMultiPageTest)
{
    struct Case
    {
        const char *name;
        QList<int> pages;
        int count;
        bool multi;
    } cases[] = {
        {"0, 1, 2", {0, 1, 2}, 2, true},
        {"3, 3, 3", {3, 3, 3}, 3, false},
        {"1 and 5 of two fields", {1, 5}, 1, true},
        {"negative counts as 0", {-2, 1}, 1, true},
        {"no fields", {}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageCountOf(c.pages), c.count);
        EXPECT_EQ(isMultiPageOf(c.pages), c.multi);
    }
}

// Catches defaults that do not stand in for missing or empty labels, labels beyond the page
// count kept, and a row that shows a single page.
TEST(MultiPage, LabelsForThePages)
{
    const QString stored = R"(Customer|"Order details")";
    EXPECT_EQ(pageLabelsFor(stored, 3), QStringList({"Customer", "Order details", "Page 3"}));
    EXPECT_EQ(joinPageLabels(pageLabelsFor(stored, 3)), R"(Customer|"Order details"|"Page 3")");
    EXPECT_EQ(pageLabelsFor("a||b|c", 2), QStringList({"a", "Page 2"}));
    EXPECT_EQ(pageLabelsRowText(stored, 3), R"(Customer,"Order details","Page 3")");
    EXPECT_EQ(pageLabelsRowText(stored, 1), "");
    EXPECT_EQ(pageLabelsRowText("", 3), R"("Page 1","Page 2","Page 3")");
}

// Catches conversions that store a value for unknown text or show a wrong caption.
TEST(TableSpecificRows, Conversions)
{
    EXPECT_EQ(pagerStyleCaption(0), "");
    EXPECT_EQ(pagerStyleCaption(1), "NumericPage");
    EXPECT_EQ(pagerStyleCaption(2), "NextPrev");
    EXPECT_EQ(pagerStyleOfCaption("NextPrev"), 2);
    EXPECT_FALSE(pagerStyleOfCaption("").has_value());
    EXPECT_EQ(sortTypeCaption(0), "None");
    EXPECT_EQ(sortTypeCaption(7), "Single column");
    EXPECT_EQ(sortTypeOfCaption("Multiple column"), 2);
    EXPECT_EQ(sortTypeOfCaption("whatever"), 1);
    EXPECT_EQ(exportTypeCaption("PAGE"), "Current page");
    EXPECT_EQ(exportTypeCaption("page"), "");
    EXPECT_EQ(exportTypeOfCaption("Current page"), "PAGE");
    EXPECT_EQ(exportTypeOfCaption("x"), "");
    EXPECT_EQ(exportTypeItems(false), QStringList({"All pages", "Current page"}));
    EXPECT_EQ(pageSizesText("10, 20, 50"), "10,20,50");
}

// Catches a comparison that misses one of the compared options, and one that compares the
// inline-delete option, which the copy carries but the comparison leaves out.
TEST(TableSpecificRows, EqualGlobalComparesEachOption)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 2);
    auto root = rootWith(builder);
    const KTVProjectPtr project = root->Project();
    const KTVTablePtr table = objectOf(root, "table1");
    EXPECT_EQ(comparedTwins().size(), 28);
    copyGlobalTableOptions(*table, *project, true);
    ASSERT_TRUE(TableOptionsEqualGlobal(*table, *project));
    for (const TGlobalTwin &twin : comparedTwins()) {
        SCOPED_TRACE(twin.tableOption.toStdString());
        const QVariant before = table->Property(twin.tableOption);
        QVariant changed;
        switch (before.typeId()) {
        case QMetaType::Bool:
            changed = !before.toBool();
            break;
        case QMetaType::Int:
            changed = before.toInt() + 3;
            break;
        default:
            changed = before.toString() + QStringLiteral("x");
        }
        table->SetProperty(twin.tableOption, changed);
        EXPECT_FALSE(TableOptionsEqualGlobal(*table, *project));
        table->SetProperty(twin.tableOption, before);
    }
    table->SetTblInlineDelete(!project->InlineDelete());
    EXPECT_TRUE(TableOptionsEqualGlobal(*table, *project));
    table->SetExportType("page"); // texts compare case-sensitively
    project->SetExportType("PAGE");
    EXPECT_FALSE(TableOptionsEqualGlobal(*table, *project));
}

// Catches a copy out of the designed order, "SELECTED" copied onto a table without a key, and
// XML or CSV copied onto a report.
TEST(TableSpecificRows, CopyOrderAndItsSpecialCases)
{
    const QStringList order = globalCopyOrder();
    EXPECT_EQ(order.mid(0, 12),
              QStringList({"RecPerPage", "PageSizes", "PagerStyle", "GroupPerPage",
                           "GroupPageSizes", "TopPager", "BottomPager", "MultiDelete",
                           "MultiColumn", "SortType", "LinksOnLeft", "TblInlineDelete"}));
    EXPECT_EQ(order.mid(12, 5), QStringList({"ExportPrint", "ExportWord", "ExportExcel",
                                             "ExportEmail", "ExportType"}));
    EXPECT_EQ(order.mid(order.size() - 4),
              QStringList({"ExportPDF", "ExportHTML", "ExportXML", "ExportCSV"}));

    Model::ProjectBuilder builder;
    builder.addTable("nokey")->SetExportCSV(false);
    builder.addTable("rpt", "REPORT")->SetReportKind("summary");
    auto root = rootWith(builder);
    const KTVProjectPtr project = root->Project();
    project->SetExportType("SELECTED");
    project->SetExportXml(true);
    project->SetExportCsv(true);
    project->SetInlineDelete(true);
    project->SetRecordsPerPage(33);
    const KTVTablePtr nokey = objectOf(root, "nokey");
    copyGlobalTableOptions(*nokey, *project, false);
    EXPECT_EQ(nokey->ExportType(), "PAGE");
    EXPECT_TRUE(nokey->ExportCSV());
    EXPECT_TRUE(nokey->TblInlineDelete());
    EXPECT_EQ(nokey->RecPerPage(), 33);
    const KTVTablePtr report = objectOf(root, "rpt");
    report->SetExportXML(true);
    copyGlobalTableOptions(*report, *project, true);
    EXPECT_FALSE(report->ExportXML());
    EXPECT_FALSE(report->ExportCSV());
    EXPECT_EQ(report->ExportType(), "SELECTED");
}

// Catches defaults that leave a new object on its own empty options or the project's lists
// without paging.
TEST(TableSpecificRows, DefaultsKeepTheProjectsPaging)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 1);
    auto root = rootWith(builder);
    EXPECT_TRUE(objectOf(root, "table1")->TableOptionsUseGlobal());
    const KTVProjectPtr project = root->Project();
    EXPECT_EQ(project->RecordsPerPage(), 20);
    EXPECT_EQ(project->PagerStyle(), 1);
    EXPECT_TRUE(project->PagingAtBottom());
    EXPECT_FALSE(project->PagingAtTop());
    EXPECT_EQ(project->SortType(), 1);
}

// Catches pairing that needs the exact case, pairs a field with another of a similar name, or
// sends rows without a caption.
TEST(CopySettingsRules, PairsByNameIgnoringCase)
{
    const QStringList source{"", "ID", "Name", "name2"};
    EXPECT_EQ(pairedSourceField("id", source), "ID");
    EXPECT_EQ(pairedSourceField("NAME", source), "Name");
    EXPECT_EQ(pairedSourceField("nam", source), "");
    EXPECT_EQ(pairedSourceField("", source), "");
    EXPECT_EQ(copySheetObjects("a\nb\n"), QStringList({"", "a", "b"}));
    const QList<TFieldCopy> copies = fieldCopies({{"id", "ID"}, {"", "x"}, {"note", ""}});
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies.at(0).sourceField, "ID");
    EXPECT_EQ(copies.at(1).targetField, "note");
    EXPECT_EQ(copies.at(1).sourceField, "");
}

// Catches a table copy that overwrites the target's identity, key list, order or TblDefault,
// or misses the page labels, return pages and options; and a field copy that moves the
// target field or its key flag, or copies from an empty source field.
TEST(CopySettingsRules, ModelCopiesCarryTheSettingsOnly)
{
    Model::ProjectBuilder builder;
    builder.addTables(2, 3);
    builder.addTable("rpt", "REPORT")->SetReportKind("summary");
    auto root = rootWith(builder);
    const KTVTablePtr source = objectOf(root, "table1");
    const KTVTablePtr target = objectOf(root, "table2");
    source->SetTblDefault(true);
    source->SetPrimaryKey("other");
    source->SetTblCaption("Cap");
    source->SetMultiPageLabels("A|B");
    source->SetReturnOnAdd("_VIEW");
    source->SetRecPerPage(7);
    source->SetTableOptionsUseGlobal(false);
    source->SetTblOrder(9);
    const int targetOrder = target->TblOrder();
    const QString targetKey = target->PrimaryKey();
    EXPECT_TRUE(root->CopyTableSettings("table1", "table2", true));
    EXPECT_EQ(target->TblCaption(), "Cap");
    EXPECT_EQ(target->MultiPageLabels(), "A|B");
    EXPECT_EQ(target->ReturnOnAdd(), "_VIEW");
    EXPECT_EQ(target->RecPerPage(), 7);
    EXPECT_FALSE(target->TableOptionsUseGlobal());
    EXPECT_FALSE(target->TblDefault());
    EXPECT_EQ(target->PrimaryKey(), targetKey);
    EXPECT_EQ(target->TblOrder(), targetOrder);
    EXPECT_EQ(target->TblType(), "TABLE");
    EXPECT_TRUE(root->CopyTableSettings("rpt", "table2", true));
    EXPECT_EQ(target->ReportKind(), ""); // the kind stays
    EXPECT_FALSE(root->CopyTableSettings("table1", "nothing", true));
    EXPECT_FALSE(root->CopyTableSettings("table1", "TABLE1", true));

    const KTVFieldPtr from = source->Fields()->ItemByName("table1_f2");
    const KTVFieldPtr to = target->Fields()->ItemByName("table2_f1");
    from->SetCaption("Copied");
    from->SetRequired(true);
    const int position = to->Position();
    EXPECT_TRUE(root->CopyFieldSettings("table1", "table1_f2", "table2", "table2_f1"));
    EXPECT_EQ(to->Caption(), "Copied");
    EXPECT_TRUE(to->Required());
    EXPECT_TRUE(to->IsPrimaryKey());
    EXPECT_EQ(to->Position(), position);
    EXPECT_EQ(to->Name(), "table2_f1");
    to->SetCaption("Mine");
    EXPECT_FALSE(root->CopyFieldSettings("table1", "", "table2", "table2_f1"));
    EXPECT_EQ(to->Caption(), "Mine");
}

} // namespace
