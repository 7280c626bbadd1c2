// The Filter Editor and the sort-only report wizard through their own handlers, offscreen.
#include "platform/SettingsStore.h"
#include "reports/frmRptWiz.h"
#include "tables/SQLBuilderForm.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

std::string text(const QString &value)
{
    return value.toStdString();
}

class TableDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSettingsStore::setProgramFile(m_settings.filePath(QStringLiteral("17.0.ini")));
    }
    QTemporaryDir m_settings;
};

// Catches a drop at the start that is no PHP string, a drop that takes more than one undo
// step, the caret left before the token, and the root or no selection inserting a name.
TEST_F(TableDialogsTest, FilterEditorDropsQuotedFields)
{
    TSQLBuilderForm dialog;
    EXPECT_EQ(text(dialog.windowTitle()), "Filter Editor");
    EXPECT_GE(dialog.minimumWidth(), 524);
    dialog.SetTableName(QStringLiteral("orders"));
    dialog.SetQuotes({QStringLiteral("`"), QStringLiteral("`")});
    dialog.SetFields({}, {QStringLiteral("State"), QStringLiteral("a\"b")}, {});
    QTreeWidget *tree = dialog.fieldTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(text(root->text(0)), "orders");
    ASSERT_EQ(root->childCount(), 2);

    dialog.dropSelectedField(0); // nothing selected
    tree->setCurrentItem(root);
    dialog.dropSelectedField(0); // the object itself
    EXPECT_EQ(text(dialog.editor()->toPlainText()), "");

    tree->setCurrentItem(root->child(1));
    dialog.dropSelectedField(0);
    EXPECT_EQ(text(dialog.editor()->toPlainText()), "\"`a\\\"b`\"");
    const QString first = dialog.editor()->toPlainText();
    EXPECT_EQ(dialog.editor()->textCursor().position(), first.size());

    dialog.editor()->moveCursor(QTextCursor::End);
    dialog.editor()->insertPlainText(QStringLiteral(" . \" = 'CA'\""));
    tree->setCurrentItem(root->child(0));
    dialog.dropSelectedField(int(first.size()) + 4);
    EXPECT_EQ(text(dialog.editor()->toPlainText()), "\"`a\\\"b`\" . \"`State` = 'CA'\"");
    EXPECT_EQ(dialog.editor()->textCursor().position(), first.size() + 4 + 7);
    dialog.editor()->undo();
    EXPECT_EQ(text(dialog.editor()->toPlainText()), "\"`a\\\"b`\" . \" = 'CA'\"");

    dialog.SetText(QStringLiteral("\r\n  \"a\"\r\n . \"b\"  \r\n"));
    EXPECT_EQ(text(dialog.Result()), "\"a\"\r\n . \"b\"");
}

// Catches the report pages shown in sort-only mode, a grouped field offered for sorting, a
// field chosen in another box offered again, and the list read back in another form.
TEST_F(TableDialogsTest, SortOnlyWizardListsAndReadsBack)
{
    TfrmRptWiz wizard;
    wizard.SetSortOnly(true);
    EXPECT_EQ(text(wizard.windowTitle()), "Sort");
    auto *pages = wizard.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->count(), 1);
    EXPECT_EQ(text(pages->tabText(0)), "Sort Order");
    EXPECT_FALSE(pages->tabBar()->isVisibleTo(&wizard));

    for (const char *name : {"region", "a=b", "e f", "amount"})
        wizard.SelectedFields().append({QString::fromLatin1(name), 202});
    wizard.SetGroupFields(QStringLiteral("region=256"));
    wizard.SetSortFields(QStringLiteral("AMOUNT=2,region=1,a&#61;b=1"));
    wizard.showSortPage();
    QStringList items;
    for (int i = 0; i < wizard.sortBox(1)->count(); ++i)
        items << wizard.sortBox(1)->itemText(i);
    EXPECT_EQ(items, QStringList({"", "a=b", "e f", "amount"}));
    EXPECT_EQ(text(wizard.sortBox(1)->currentText()), "amount");
    EXPECT_EQ(wizard.orderCode(1), 2);
    EXPECT_EQ(text(wizard.orderButton(1)->text()), "descending");
    EXPECT_EQ(text(wizard.sortBox(2)->currentText()), "a=b");
    EXPECT_EQ(wizard.orderCode(2), 1);
    EXPECT_EQ(text(wizard.sortBox(3)->currentText()), "");

    EXPECT_EQ(wizard.dropDownItems(3), QStringList({"", "e f"}));
    EXPECT_EQ(wizard.dropDownItems(1), QStringList({"", "e f", "amount"}));

    wizard.orderButton(1)->click();
    EXPECT_EQ(wizard.orderCode(1), 1);
    wizard.sortBox(3)->setCurrentIndex(wizard.sortBox(3)->findText(QStringLiteral("e f")));
    wizard.leaveSortPage();
    EXPECT_EQ(text(wizard.SortFields()), "amount=1,a&#61;b=1,\"e f=1\"");
}

} // namespace
