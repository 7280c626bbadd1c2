// The multi-language property editor's dialog: its questions, storing, find, reset, export and
// import, driven through its own handlers under the offscreen platform.
#include "settings/frmCaptions.h"

#include "ui/DialogService.h"
#include "ui/MessageService.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/SettingsStore.h"
#include "tests/main/BuildTreePath.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kLanguages = buildTreePath(VARNISTO_BASE_FOLDER "/languages/");

class CaptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageService::clearTest();
        DialogService::clearQueue();
        TSettingsStore::setProgramFile(folder.filePath(QStringLiteral("17.0.ini")));
        TfrmCaptions::findText().clear();
        root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
        Model::ProjectBuilder builder(QStringLiteral("dialog"));
        builder.addTables(2, 2);
        auto customers = builder.addTable(QStringLiteral("customers"));
        builder.addField(*customers, QStringLiteral("CustomerName"), 202, 50);
        builder.addField(*customers, QStringLiteral("CustomerCity"), 202, 50);
        for (const char *name : {"table1", "table2", "customers"})
            builder.project()
                ->database()
                ->tables()
                ->table(QString::fromLatin1(name))
                ->SetTblCaption(QStringLiteral("Caption of ") + QString::fromLatin1(name));
        root->adoptProject(builder.build());
        root->Project()->SetMultiLanguage(true);
        root->Project()->SetLanguages(QStringLiteral("en-US.xml,de-DE.xml"));
        root->Project()->SetDefaultLanguage(QStringLiteral("en-US.xml"));
    }
    void TearDown() override
    {
        MessageService::clearTest();
        DialogService::clearQueue();
    }

    std::unique_ptr<TfrmCaptions> open(int kind)
    {
        auto dialog = std::make_unique<TfrmCaptions>(
            nullptr, root, Settings::GetLanguageFiles(kLanguages, root->Project().get()).files,
            kLanguages);
        dialog->selectKind(kind);
        return dialog;
    }
    static QTreeWidgetItem *row(TfrmCaptions &dialog, const QString &caption)
    {
        const auto found =
            dialog.grid()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    KTVLanguage &language() { return *root->Project()->Language(); }

    QTemporaryDir folder;
    std::shared_ptr<Model::Root> root;
};

// Catches columns that do not follow the chosen languages, and a question asked on close when
// nothing changed.
TEST_F(CaptionsDialogTest, ClosingUntouchedAsksNothing)
{
    auto dialog = open(1);
    EXPECT_EQ(dialog->windowTitle(), "Multi-Language Property Editor (Table Captions)");
    QTreeWidgetItem *header = dialog->grid()->headerItem();
    ASSERT_EQ(dialog->grid()->columnCount(), 3);
    EXPECT_EQ(header->text(0), "Table");
    EXPECT_EQ(header->text(1), "German");
    EXPECT_EQ(header->text(2), "English");
    QTreeWidgetItem *table1 = row(*dialog, "table1");
    ASSERT_NE(table1, nullptr);
    EXPECT_EQ(table1->text(1), "Caption of table1");
    dialog->reject();
    EXPECT_TRUE(MessageService::shown().isEmpty());
    EXPECT_FALSE(language().HasTablePhrases("TblCaption"));
}

// Catches a switch of kinds that stores without asking, stores only the edited cell on Yes, or
// keeps the edit on No.
TEST_F(CaptionsDialogTest, SwitchingKindsAsksAndYesStoresEveryCell)
{
    auto dialog = open(1);
    row(*dialog, "table1")->setText(1, "Tabelle eins");
    MessageService::testQueue().push(TQueuedAnswer(mrYes));
    dialog->selectKind(2);
    ASSERT_EQ(MessageService::shownTexts(), QStringList{"Save the changes for Table Captions?"});
    EXPECT_EQ(language().TablePhrase("de-DE", "table1", "TblCaption"), "Tabelle eins");
    EXPECT_EQ(language().TablePhrase("en-US", "customers", "TblCaption"), "Caption of customers");
    EXPECT_EQ(dialog->windowTitle(), "Multi-Language Property Editor (Field Captions)");

    MessageService::clearTest();
    row(*dialog, "CustomerName")->setText(1, "Kundenname");
    MessageService::testQueue().push(TQueuedAnswer(mrNo));
    dialog->selectKind(3);
    EXPECT_EQ(MessageService::shownTexts(), QStringList{"Save the changes for Field Captions?"});
    EXPECT_FALSE(language().HasFieldPhrases("FldCaption"));

    MessageService::clearTest();
    dialog->selectKind(1);
    EXPECT_EQ(row(*dialog, "table1")->text(1), "Tabelle eins");
    EXPECT_TRUE(MessageService::shown().isEmpty());
    // Table Captions, the first kind listed, now has phrases: it is drawn in bold.
    EXPECT_TRUE(dialog->kindsList()->topLevelItem(0)->font(0).bold());
}

// Catches a find that skips rows under collapsed parents, and Next or Previous moving the focus
// when there is no further match.
TEST_F(CaptionsDialogTest, FindReachesCollapsedRows)
{
    auto dialog = open(2);
    dialog->miFullCollapseClick();
    dialog->miFindCurChange("name");
    ASSERT_NE(dialog->grid()->currentItem(), nullptr);
    EXPECT_EQ(dialog->grid()->currentItem()->text(0), "CustomerName");
    dialog->miNextClick();
    EXPECT_EQ(dialog->grid()->currentItem()->text(0), "CustomerName");
    dialog->miFindCurChange("customer");
    EXPECT_EQ(dialog->grid()->currentItem()->text(0), "customers");
    dialog->miNextClick();
    EXPECT_EQ(dialog->grid()->currentItem()->text(0), "CustomerName");
    dialog->miNextClick();
    EXPECT_EQ(dialog->grid()->currentItem()->text(0), "CustomerCity");
    dialog->miPrevClick();
    EXPECT_EQ(dialog->grid()->currentItem()->text(0), "CustomerName");
    dialog->miFindCurChange("");
    EXPECT_EQ(dialog->grid()->currentItem(), nullptr);
    dialog->miFindCurChange("cust");
    dialog->reject();
    // The find text lasts for the run.
    auto again = open(2);
    EXPECT_EQ(TfrmCaptions::findText(), "cust");
}

// Catches Reset asking with the wrong buttons or leaving the grid on the removed phrases.
TEST_F(CaptionsDialogTest, ResetRemovesTheKindsPhrases)
{
    language().SetTablePhrase("de-DE", "table1", "TblCaption", "Weg");
    auto dialog = open(1);
    EXPECT_EQ(row(*dialog, "table1")->text(1), "Weg");
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    dialog->miResetClick();
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().at(0).text,
              "Reset all unicode phrases for 'Table Captions'? This action cannot be undone.");
    EXPECT_EQ(MessageService::shown().at(0).buttons.size(), 2);
    EXPECT_FALSE(language().HasTablePhrases("TblCaption"));
    EXPECT_EQ(row(*dialog, "table1")->text(1), "Caption of table1");
}

// Catches an export under the typed extension, an import that is not read back, and the missing
// file's message worded otherwise.
TEST_F(CaptionsDialogTest, ExportAndImport)
{
    auto dialog = open(1);
    row(*dialog, "table2")->setText(1, "Zwei");
    MessageService::testQueue().push(TQueuedAnswer(mrYes));
    DialogService::queueAnswer(folder.filePath("phrases.txt"));
    dialog->miExportClick();
    ASSERT_TRUE(QFileInfo::exists(folder.filePath("phrases.xml")));
    language().ResetTablePhrases("TblCaption");

    MessageService::clearTest();
    const QString missing = folder.filePath("none.xml");
    DialogService::queueAnswer(missing);
    dialog->miImportClick();
    EXPECT_EQ(MessageService::shownTexts(),
              QStringList{QStringLiteral("File ") + missing + QStringLiteral(" does not exists.")});

    DialogService::queueAnswer(folder.filePath("phrases.xml"));
    dialog->miImportClick();
    EXPECT_EQ(language().TablePhrase("de-DE", "table2", "TblCaption"), "Zwei");
    EXPECT_EQ(row(*dialog, "table2")->text(1), "Zwei");
}

// Catches a single-language project showing every language, and cells editable without phrases.
TEST_F(CaptionsDialogTest, SingleLanguageShowsTheDefaultOnly)
{
    root->Project()->SetMultiLanguage(false);
    auto dialog = open(2);
    ASSERT_EQ(dialog->grid()->columnCount(), 2);
    EXPECT_EQ(dialog->grid()->headerItem()->text(1), "English");
    QTreeWidgetItem *table = row(*dialog, "customers");
    EXPECT_FALSE(table->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(row(*dialog, "CustomerName")->flags() & Qt::ItemIsEditable);
    root->Project()->SetMultiLanguage(true);
    root->Project()->SetLanguages(QString());
    auto none = open(2);
    EXPECT_EQ(none->grid()->columnCount(), 1);
}

} // namespace
