// The model's output pages from the shipped page manifest: which object kinds get which pages,
// manifests from before the page kinds, and selections that name files the manifest dropped.
#include "model/OutputPages.h"

#include "model/ProjectBuilder.h"
#include "tests/main/BuildTreePath.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString shippedManifest = buildTreePath(VARNISTO_TEMPLATE_SOURCE "/pages.json");

Model::PageManifest manifestFrom(const QByteArray &json)
{
    QString error;
    const auto manifest = Model::OutputPages::parseManifest(json, &error);
    EXPECT_TRUE(manifest) << error.toStdString();
    return manifest.value_or(Model::PageManifest{});
}

Model::PageManifest shipped()
{
    QFile file(shippedManifest);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << shippedManifest.toStdString();
    return manifestFrom(file.readAll());
}

// An object with a key field and a text field, every page option on.
std::shared_ptr<Model::Table> addObject(Model::ProjectBuilder &builder, const QString &name,
                                        const QString &type, bool withKey)
{
    const auto table = builder.addTable(name, type);
    if (withKey) {
        builder.addField(*table, QStringLiteral("id"), 3)->SetIsPrimaryKey(true);
        table->SetPrimaryKey(QStringLiteral("id"));
    }
    builder.addField(*table, QStringLiteral("name"), 202, 40);
    table->SetTblGen(true);
    for (const char *option : {"TblView", "TblAdd", "TblEdit", "TblDelete", "TblCopy"})
        table->SetProperty(QLatin1String(option), true);
    return table;
}

QStringList pageIds(const Model::Table &table)
{
    QStringList ids;
    const auto pages = table.outputPages();
    for (int i = 1; i <= pages->Count(); ++i)
        ids << pages->Item(i)->Id();
    return ids;
}

struct KindCase
{
    const char *name;
    const char *type;
    bool withKey;
    QStringList pages;
};

// Catches a view offered add, edit and delete pages (which would write to a view), and a table
// losing pages it gets.
TEST(OutputPagesTest, EachObjectKindGetsOnlyItsPages)
{
    const KindCase cases[] = {
        {"table with a key", "TABLE", true, {"list", "view", "add", "edit", "delete"}},
        {"table without a key", "TABLE", false, {"list", "add"}},
        {"view with a key", "VIEW", true, {"list", "view"}},
        {"view without a key", "VIEW", false, {"list"}},
    };
    const Model::PageManifest manifest = shipped();
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.name);
        Model::ProjectBuilder builder(QStringLiteral("kinds"));
        const auto object =
            addObject(builder, QStringLiteral("thing"), QLatin1String(c.type), c.withKey);
        const auto project = builder.build();
        Model::OutputPages::update(*project, manifest);
        EXPECT_EQ(pageIds(*object), c.pages);
    }
}

struct ReportCase
{
    const char *name;
    const char *reportKind;
    const char *sourceType;
    bool showReport;
    QStringList pages;
};

// Catches a report given the table pages (which it never gets), a crosstab offered the summary
// page instead of its own, a report on a source the generator cannot read offered the summary
// page, and the summary page ignoring "ShowReport".
TEST(OutputPagesTest, ASummaryReportGetsItsSummaryPageOnly)
{
    const ReportCase cases[] = {
        {"summary report on a table", "summary", "TABLE", true, {"summary"}},
        {"summary report on a view", "summary", "VIEW", true, {"summary"}},
        {"summary report not shown", "summary", "TABLE", false, {}},
        {"summary report on a custom view", "summary", "CUSTOMVIEW", true, {}},
        {"crosstab report", "crosstab", "TABLE", true, {"crosstab"}},
        {"crosstab report not shown", "crosstab", "TABLE", false, {}},
    };
    const Model::PageManifest manifest = shipped();
    for (const ReportCase &c : cases) {
        SCOPED_TRACE(c.name);
        Model::ProjectBuilder builder(QStringLiteral("reports"));
        addObject(builder, QStringLiteral("orders"), QLatin1String(c.sourceType), true);
        const auto report =
            addObject(builder, QStringLiteral("Sales"), QStringLiteral("REPORT"), true);
        report->SetReportKind(QLatin1String(c.reportKind));
        report->SetSourceObject(QStringLiteral("orders"));
        report->SetShowReport(c.showReport);
        const auto project = builder.build();
        Model::OutputPages::update(*project, manifest);
        EXPECT_EQ(pageIds(*report), c.pages);
        if (!c.pages.isEmpty()) {
            EXPECT_EQ(report->outputPages()->Item(1)->FileName(),
                      QStringLiteral("Sales") + c.pages.first() + QStringLiteral(".php"));
        }
    }
}

// Catches a report whose own part is off left without the page its shown charts are drawn on,
// and a hidden chart giving it one.
TEST(OutputPagesTest, AReportOfChartsAloneKeepsItsPage)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "a shown chart" : "a hidden chart");
        Model::ProjectBuilder builder(QStringLiteral("reports"));
        addObject(builder, QStringLiteral("orders"), QStringLiteral("TABLE"), true);
        const auto report =
            addObject(builder, QStringLiteral("Sales"), QStringLiteral("REPORT"), true);
        report->SetReportKind(QStringLiteral("summary"));
        report->SetSourceObject(QStringLiteral("orders"));
        report->SetShowReport(false);
        report->charts()->add(QStringLiteral("Chart1"))->SetShow(shown);
        const auto project = builder.build();
        Model::OutputPages::update(*project, shipped());
        EXPECT_EQ(pageIds(*report).contains(QStringLiteral("summary")), shown);
    }
}

// Catches a dashboard left without its page: it has no fields, so no field is ticked to show.
TEST(OutputPagesTest, ADashboardWithoutFieldsGetsItsPage)
{
    Model::ProjectBuilder builder(QStringLiteral("reports"));
    const auto dashboard = builder.addTable(QStringLiteral("Overview"), QStringLiteral("REPORT"));
    dashboard->SetTblGen(true);
    dashboard->SetReportKind(QStringLiteral("dashboard"));
    const auto project = builder.build();
    Model::OutputPages::update(*project, shipped());
    EXPECT_EQ(pageIds(*dashboard), QStringList{QStringLiteral("dashboard")});
}

// Catches a manifest without "Kinds" (an older template package) giving no pages at all, and a
// page kind list that is ignored.
TEST(OutputPagesTest, PageKindsComeFromTheManifest)
{
    const Model::PageManifest manifest = manifestFrom(R"({"ObjectPages": [
        {"Id": "list", "Kind": "list", "Fields": "onList"},
        {"Id": "add", "Kind": "add", "Fields": "onAdd", "Kinds": ["view"]},
        {"Id": "summary", "Kind": "summary", "Fields": "onList", "Kinds": ["REPORT"]}],
        "OtherFiles": []})");
    Model::ProjectBuilder builder(QStringLiteral("kinds"));
    const auto table = addObject(builder, QStringLiteral("orders"), QStringLiteral("TABLE"), true);
    const auto view = addObject(builder, QStringLiteral("totals"), QStringLiteral("VIEW"), true);
    const auto project = builder.build();
    Model::OutputPages::update(*project, manifest);
    EXPECT_EQ(pageIds(*table), QStringList{QStringLiteral("list")});
    EXPECT_EQ(pageIds(*view), (QStringList{QStringLiteral("list"), QStringLiteral("add")}));
}

// Catches a project whose saved selection names files the manifest no longer lists (older
// packages had a common, header and footer file) failing or bringing them back.
TEST(OutputPagesTest, SelectionOfDroppedFilesIsIgnored)
{
    Model::ProjectBuilder builder(QStringLiteral("old"));
    const auto orders = addObject(builder, QStringLiteral("orders"), QStringLiteral("TABLE"), true);
    const auto project = builder.build();
    project->SetOtherFilesSelection(QStringLiteral("common=0,header=3,footer=1,index=0"));
    orders->SetOutputSelection(QStringLiteral("list=3,search=1"));
    Model::OutputPages::update(*project, shipped());

    const auto files = project->otherFiles();
    for (const char *gone : {"common", "header", "footer"})
        EXPECT_FALSE(files->ItemById(QLatin1String(gone))) << gone;
    ASSERT_TRUE(files->ItemById(QStringLiteral("index")));
    EXPECT_FALSE(files->ItemById(QStringLiteral("index"))->Output());
    ASSERT_TRUE(files->ItemById(QStringLiteral("config")));
    EXPECT_TRUE(files->ItemById(QStringLiteral("config"))->Output());
    EXPECT_FALSE(orders->outputPages()->ItemById(QStringLiteral("search")));
    EXPECT_TRUE(orders->outputPages()->ItemById(QStringLiteral("list"))->NoHeaderFooter());
}

} // namespace
