/*
 * Checks how a report's field list and error text follow its source object when the model root
 * synchronizes it. The fixture builds a source table and a summary report that disagree on
 * purpose, then hands the project to a root. Each test changes the source or the report, calls
 * SynchronizeReport by name and reads the result through the pointers the fixture kept.
 */
#include "model/Database.h"
#include "model/ProjectBuilder.h"
#include "tests/objects/ObjectsTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ReportSyncTest : ::testing::Test
{
    void SetUp() override
    {
        auto source = builder.addTable(QStringLiteral("orders"));
        builder.addField(*source, QStringLiteral("id"), 3);
        builder.addField(*source, QStringLiteral("total"), 6);
        // Differs from "total" in case and also in type, 202 against 6, so a mix-up of the two
        // shows in the type checks.
        builder.addField(*source, QStringLiteral("Total"), 202, 10);
        report = builder.addTable(QStringLiteral("sales"), QStringLiteral("REPORT"));
        report->SetReportKind(QStringLiteral("summary"));
        report->SetSourceObject(QStringLiteral("orders"));
        // "id" exists in the source and carries a group level to preserve, while "gone" has no
        // counterpart there and must disappear.
        builder.addField(*report, QStringLiteral("id"), 3)->SetGroupLevel(1);
        builder.addField(*report, QStringLiteral("gone"), 3);
        root = ObjectsTest::rootWith(builder);
    }
    QStringList reportFields() const
    {
        QStringList names;
        // Item() counts from 1, so the loop includes Count() itself.
        for (int i = 1; i <= report->Fields()->Count(); ++i)
            names << report->Fields()->Item(i)->Name();
        return names;
    }
    std::shared_ptr<Model::Table> table(const char *name) const
    {
        return root->project()->database()->tables()->table(QString::fromUtf8(name));
    }

    Model::ProjectBuilder builder;
    std::shared_ptr<Model::Table> report;
    std::shared_ptr<Model::Root> root;
};

// Catches a refresh that loses a kept field's settings, keeps a field the source lost, or
// merges the source's "total" and "Total".
TEST_F(ReportSyncTest, FieldsFollowTheSourceAndKeepTheirSettings)
{
    root->SynchronizeReport(QStringLiteral("sales"));
    EXPECT_TRUE(report->ErrorText().isEmpty());
    EXPECT_EQ(reportFields(), (QStringList{"id", "total", "Total"}));
    EXPECT_EQ(report->Fields()->ItemByName(QStringLiteral("id"))->GroupLevel(), 1);
    EXPECT_EQ(report->Fields()->ItemByName(QStringLiteral("Total"))->AdoType(), 202);
    EXPECT_EQ(report->Fields()->ItemByName(QStringLiteral("total"))->AdoType(), 6);
}

// Catches a report whose source went missing or broke left without an error, an error that
// stays after the source is back, or a custom file asked for a source it never has.
TEST_F(ReportSyncTest, MissingOrInvalidSourceSetsTheErrorText)
{
    report->SetSourceObject(QStringLiteral("no such"));
    // The report is named "sales", so this also requires the lookup to accept a name in another
    // case.
    root->SynchronizeReport(QStringLiteral("SALES"));
    EXPECT_FALSE(report->ErrorText().isEmpty());
    EXPECT_TRUE(report->ErrorText().contains(QStringLiteral("no such")));
    EXPECT_EQ(reportFields(), (QStringList{"id", "gone"}))
        << "fields stay while the source is missing";

    report->SetSourceObject(QStringLiteral("orders"));
    // Here the source is found but is itself in error, and its text must reach the report's error.
    table("orders")->setErrorText(QStringLiteral("dropped"));
    root->SynchronizeReport(QStringLiteral("sales"));
    EXPECT_TRUE(report->ErrorText().contains(QStringLiteral("dropped")));

    // Only the source's error is cleared by hand; the report's own must go through the next
    // synchronization.
    table("orders")->setErrorText({});
    root->SynchronizeReport(QStringLiteral("sales"));
    EXPECT_TRUE(report->ErrorText().isEmpty());

    // Added straight to the root's tables because the builder's project has already been handed
    // over. No source object is set.
    auto file = root->project()->database()->tables()->add(QStringLiteral("page"),
                                                           QStringLiteral("REPORT"));
    file->SetReportKind(QStringLiteral("custom"));
    root->SynchronizeReport(QStringLiteral("page"));
    EXPECT_TRUE(file->ErrorText().isEmpty());
}

} // namespace
