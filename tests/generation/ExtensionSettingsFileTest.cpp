/*
 * Checks that extension entries and their settings last as long as the project objects they belong
 * to. One test writes settings at project, table, chart and field level plus a tag template, saves
 * them, and reads them through a second root so that nothing can come from memory. The other works
 * without a file and follows the settings through a table rename and a delete. Both start from the
 * same small generated project, and the modified flag is checked along the way, so the order of
 * writes and checks matters.
 */
#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Yields a root with two tables of three fields each. The tests address them by the generated
// names table1, table2, field1 and field2, so changing the counts or the naming breaks them.
std::shared_ptr<Model::Root> demoRoot()
{
    auto root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    Model::ProjectBuilder builder(QStringLiteral("demo"));
    builder.addTables(2, 3);
    root->adoptProject(builder.build());
    return root;
}

} // namespace

// Catches extensions or settings that do not survive a save and reopen, values that come back
// as text instead of their type, and a setting that marks nothing modified.
TEST(ExtensionSettingsFile, EveryLevelAndTypeSurvivesSaveAndReopen)
{
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("demo.qrx"));
    auto root = demoRoot();
    root->AddExtension(QStringLiteral("CAPTCHA"), QStringLiteral("captcha.php"),
                       QStringLiteral("captcha.xml"));
    root->AddExtension(QStringLiteral("PdfExport"), QStringLiteral("pdf.php"),
                       QStringLiteral("pdfexport.xml"));
    // Registered as CAPTCHA but looked up as captcha: names are matched without regard to case,
    // and a new extension starts disabled.
    EXPECT_FALSE(root->Project()->Extensions()->Item(QStringLiteral("captcha"))->Enabled());
    // PdfExport stays disabled, so both states have to survive the file.
    root->Project()->Extensions()->Item(QStringLiteral("CAPTCHA"))->SetEnabled(true);
    root->SetExtensionProjectSetting("CAPTCHA", "length", 6);
    root->SetExtensionProjectSetting("CAPTCHA", "noise", true);
    root->SetExtensionProjectSetting("CAPTCHA", "ratio", 0.25);
    root->SetExtensionProjectSetting("CAPTCHA", "colour", QStringLiteral("#ff0000"));
    // Quotes, angle brackets and a line break are characters that a text file format has to escape
    // to return them unchanged.
    root->SetExtensionProjectSetting("CAPTCHA", "text", QStringLiteral("a \"b\" <c>\nline"));
    // False is stored on purpose: it must come back as false and not as the null that an unset
    // value gives.
    root->SetExtensionTableSetting("CAPTCHA", "table1", "on", false);
    // chartjs is never added as an extension here, so settings must be kept even without an entry
    // in the extension list.
    root->SetExtensionChartSetting("chartjs", "table1", "Chart 1", "legend", true);
    root->SetExtensionFieldSetting("CAPTCHA", "table2", "field1", "step", 15);
    const KTVCodeKey key{"Template", "Field", "EditTemplate", "0", "table1", "field2"};
    root->SetTagTemplateSetting(key, QStringLiteral("<input name=\"{{name}}\">"));
    EXPECT_TRUE(root->Modified());
    ASSERT_TRUE(root->SaveProject(file)) << root->Project()->LastError().toStdString();

    auto reopened = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    reopened->NewProject(QString());
    ASSERT_TRUE(reopened->OpenProject(file, false))
        << reopened->Project()->LastError().toStdString();
    const auto extensions = reopened->Project()->Extensions();
    ASSERT_TRUE(extensions->Contains(QStringLiteral("PdfExport")));
    EXPECT_FALSE(extensions->Item(QStringLiteral("PdfExport"))->Enabled());
    EXPECT_TRUE(extensions->Item(QStringLiteral("CAPTCHA"))->Enabled());
    const struct
    {
        const char *name;
        QVariant value;
    } expected[] = {{"length", 6},
                    {"noise", true},
                    {"ratio", 0.25},
                    {"colour", QStringLiteral("#ff0000")},
                    {"text", QStringLiteral("a \"b\" <c>\nline")}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        const QVariant read = reopened->ExtensionProjectSetting("captcha", e.name);
        // The type is compared separately because QVariant treats equal numbers of different types
        // as equal; 6 and 6.0 would pass the value check alone.
        EXPECT_EQ(read.typeId(), e.value.typeId());
        EXPECT_EQ(read, e.value);
    }
    EXPECT_EQ(reopened->ExtensionTableSetting("CAPTCHA", "table1", "on"), QVariant(false));
    EXPECT_EQ(reopened->ExtensionChartSetting("chartjs", "table1", "Chart 1", "legend"),
              QVariant(true));
    EXPECT_EQ(reopened->ExtensionFieldSetting("CAPTCHA", "table2", "field1", "step"), QVariant(15));
    // Only field1 was given a step, so its neighbour in the same table must still read as null.
    EXPECT_TRUE(reopened->ExtensionFieldSetting("CAPTCHA", "table2", "field2", "step").isNull());
    EXPECT_EQ(reopened->TagTemplateSetting(key), QStringLiteral("<input name=\"{{name}}\">"));
    // Neither opening nor reading may mark the project. The next check relies on this flag still
    // being false, so no write may come before it.
    EXPECT_FALSE(reopened->Modified());

    // A value written again unchanged is no change; a null removes it.
    reopened->SetExtensionProjectSetting("CAPTCHA", "length", 6);
    EXPECT_FALSE(reopened->Modified());
    reopened->SetExtensionProjectSetting("CAPTCHA", "length", QVariant());
    EXPECT_TRUE(reopened->ExtensionProjectSetting("CAPTCHA", "length").isNull());
    EXPECT_TRUE(reopened->Modified());
}

// Catches an object's extension settings left under its old name when it is renamed, or kept
// after it is deleted (a later object of that name would inherit them).
TEST(ExtensionSettingsFile, SettingsFollowARenameAndGoWithTheObject)
{
    auto root = demoRoot();
    root->AddExtension(QStringLiteral("CAPTCHA"), QStringLiteral("captcha.php"),
                       QStringLiteral("captcha.xml"));
    root->SetExtensionTableSetting("CAPTCHA", "table1", "on", true);
    root->SetExtensionFieldSetting("CAPTCHA", "table2", "field1", "step", 15);
    root->SetExtensionProjectSetting("CAPTCHA", "length", 6);

    // Only the table is renamed; the settings are not touched directly, so the move to the new
    // name has to come from the rename itself.
    root->Project()->Database()->Tables()->Rename(QStringLiteral("table1"),
                                                  QStringLiteral("renamed"));
    EXPECT_EQ(root->ExtensionTableSetting("CAPTCHA", "renamed", "on"), QVariant(true));
    EXPECT_TRUE(root->ExtensionTableSetting("CAPTCHA", "table1", "on").isNull());

    root->Project()->Database()->Tables()->Delete(QStringLiteral("table2"));
    // Deleting the table must also take the settings of its fields, not just those stored for the
    // table.
    EXPECT_TRUE(root->ExtensionFieldSetting("CAPTCHA", "table2", "field1", "step").isNull());
    // The project-level value belongs to no table, so it must outlive both the rename and the
    // delete.
    EXPECT_EQ(root->ExtensionProjectSetting("CAPTCHA", "length"), QVariant(6));
}
