/*
 * Checks what importing a saved report project does to the project that receives it. A helper
 * builds a project with a report, its chart and the data keyed by both, and saves it to a
 * temporary folder. The test then imports that file into two targets: one that has a database and
 * one whose database was removed. In both, the report's chart code, phrase and extension setting
 * must arrive. Data of the table "sales" must stay out of the first target, while its extension
 * setting must come along into the second.
 */
#include "model/Charts.h"
#include "model/Extensions.h"
#include "model/Language.h"
#include "model/ProjectBuilder.h"
#include "model/ProjectFile.h"
#include "model/Root.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Model;

namespace {

// Shared by the code that writes the file and the code that checks the result. The keys below
// contain both names, so a different spelling on either side would make the lookups miss.
const QString reportName = QStringLiteral("Sales by month");
const QString chartName = QStringLiteral("Monthly");

// Chart code is found by the object's name together with the chart's name. The same chart name
// under "sales" is therefore a separate entry, which lets the test tell the two objects apart.
KTVCodeKey chartCode(const QString &object)
{
    return {QStringLiteral("Client"),
            QStringLiteral("Chart"),
            QStringLiteral("Config"),
            QString(),
            object,
            chartName};
}

ExtensionSettingKey chartSetting(const QString &object)
{
    return {ExtensionLevel::Chart, QStringLiteral("Gauges"), object, chartName,
            QStringLiteral("needle")};
}

// A table-level setting has no chart, so the chart part of the key stays empty.
ExtensionSettingKey tableSetting(const QString &object)
{
    return {ExtensionLevel::Table, QStringLiteral("Gauges"), object, QString(),
            QStringLiteral("colour")};
}

void setCode(Project &project, const KTVCodeKey &key, const QString &code)
{
    // The key is added first because the next line uses the entry found under it without a check.
    project.customCode().add(key);
    project.customCode().entry(key)->SetCode(code);
}

// A report project whose report has a chart with its code, its phrase and an extension setting,
// beside a table whose data must stay behind.
QString writeReportProject(const QTemporaryDir &folder)
{
    ProjectBuilder builder(QStringLiteral("reports"));
    builder.addField(*builder.addTable(QStringLiteral("sales")), QStringLiteral("month"), 7);
    auto report = builder.addTable(reportName, QStringLiteral("REPORT"));
    report->SetReportKind(QStringLiteral("summary"));
    builder.addField(*report, QStringLiteral("month"), 7)->SetGroupLevel(1);
    report->charts()->append(std::make_shared<Chart>(chartName, std::make_shared<ChangeTracker>()));
    const auto project = builder.build();
    setCode(*project, chartCode(reportName), QStringLiteral("options.legend = false;"));
    // "sales" has no chart in this project; the code is stored under its name just to see whether
    // it leaks into the target. The text is a marker that must not turn up there.
    setCode(*project, chartCode(QStringLiteral("sales")), QStringLiteral("not imported"));
    project->language()->SetChartPhrase(QStringLiteral("en"), reportName, chartName,
                                        QStringLiteral("Caption"), QStringLiteral("Per month"));
    project->language()->SetTablePhrase(QStringLiteral("en"), QStringLiteral("sales"),
                                        QStringLiteral("Caption"), QStringLiteral("not imported"));
    project->extensions()->setSetting(chartSetting(reportName), 12);
    project->extensions()->setSetting(tableSetting(QStringLiteral("sales")), 99);
    const QString path = folder.filePath(QStringLiteral("reports.vrp"));
    // An empty result from save means success. EXPECT is used because the function returns a
    // value, which a gtest ASSERT does not allow; a failed save is reported and the path is still
    // returned.
    EXPECT_TRUE(ProjectFile::save(*project, ProjectFile::Kind::ReportProject, path).isEmpty());
    return path;
}

std::shared_ptr<Root> rootWith(std::shared_ptr<Project> project)
{
    auto root = std::static_pointer_cast<Root>(CoKTV::Create());
    root->adoptProject(std::move(project));
    return root;
}

} // namespace

// Catches an import that brings a report's charts without what the project keys by the report:
// the chart's code, its phrases and its extension settings; and one that lets the data of the
// report project's other objects in, or keeps the replaced report's old code.
TEST(ReportImportTest, ChartsComeWithTheirCodePhrasesAndSettings)
{
    // Removes the folder when it goes out of scope, so it has to live until both imports have read
    // the file.
    QTemporaryDir folder;
    const QString file = writeReportProject(folder);
    ProjectBuilder withDatabase(QStringLiteral("demo"));
    withDatabase.addTable(QStringLiteral("sales"));
    withDatabase.addTable(reportName, QStringLiteral("REPORT"))
        ->SetReportKind(QStringLiteral("summary"));
    // The array is const but the projects behind the pointers are not, so the loop can still
    // prepare them and import into them.
    const struct
    {
        const char *name;
        std::shared_ptr<Project> project;
        bool othersComeAlong;
    } cases[] = {
        {"into a project with its database", withDatabase.build(), false},
        {"into a project without a database", ProjectBuilder(QStringLiteral("x")).build(), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.othersComeAlong) {
            // Both entries exist before the import. The report's "old code" has to be replaced,
            // and the "own code" of "sales" has to survive.
            setCode(*c.project, chartCode(reportName), QStringLiteral("old code"));
            setCode(*c.project, chartCode(QStringLiteral("sales")), QStringLiteral("own code"));
        } else {
            // Turns the second target into a project without a database, the case in which the
            // other objects' settings are expected too.
            c.project->removeDatabase();
        }
        const auto root = rootWith(c.project);
        // A fatal check: after a failed import the lookups below would say nothing useful, so the
        // test stops and prints the project's last error.
        ASSERT_TRUE(root->ImportProject(file)) << root->Project()->LastError().toStdString();
        const Project &project = *c.project;
        // Must hold before the next line, which dereferences the entry.
        ASSERT_TRUE(project.HasCustomCode(chartCode(reportName)));
        EXPECT_EQ(project.GetCustomCode(chartCode(reportName))->Code(),
                  QStringLiteral("options.legend = false;"));
        EXPECT_EQ(project.language()->ChartPhrase(QStringLiteral("en"), reportName, chartName,
                                                  QStringLiteral("Caption")),
                  QStringLiteral("Per month"));
        EXPECT_EQ(project.extensions()->setting(chartSetting(reportName)), QVariant(12));
        const auto sales = QStringLiteral("sales");
        if (c.othersComeAlong) {
            EXPECT_EQ(project.extensions()->setting(tableSetting(sales)), QVariant(99));
            continue;
        }
        EXPECT_EQ(project.GetCustomCode(chartCode(sales))->Code(), QStringLiteral("own code"));
        EXPECT_TRUE(project.language()
                        ->TablePhrase(QStringLiteral("en"), sales, QStringLiteral("Caption"))
                        .isEmpty());
        // An invalid QVariant means that no value is stored under the key, which differs from a
        // stored 0.
        EXPECT_FALSE(project.extensions()->setting(tableSetting(sales)).isValid());
    }
}
