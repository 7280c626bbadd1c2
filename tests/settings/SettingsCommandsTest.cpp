// The settings sheet as its commands run it on the main window: Advanced Settings, Languages,
// the Multi-language switch and Locale Settings, and the sheet's own search, check images and
// close check. Dialogs are answered through their own accept and reject.
#include "app/MainForm.h"

#include "ui/DialogService.h"
#include "ui/MessageService.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kBase = buildTreePath(VARNISTO_BASE_FOLDER);
using TestEnvironment::readText;
using TestEnvironment::writeText;

// Runs act on the settings sheet once it is shown.
void whenSheetShown(std::function<void(TfrmSetting &)> act, int attempts = 100)
{
    QTimer::singleShot(10, [act, attempts] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *sheet = qobject_cast<TfrmSetting *>(widget); sheet && sheet->isVisible()) {
                act(*sheet);
                return;
            }
        if (attempts > 0)
            whenSheetShown(act, attempts - 1);
        else
            ADD_FAILURE() << "the settings sheet was not shown";
    });
}

// Every file below the folders that holds the text.
QStringList filesHolding(const QStringList &folders, const QByteArray &text)
{
    QStringList found;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                found << file.fileName();
        }
    }
    return found;
}

class SettingsCommandsTest : public TProgramSettingsTest
{
protected:
    void SetUp() override
    {
        DialogService::clearQueue();
        TProgramSettingsTest::SetUp();
    }
    void TearDown() override
    {
        TProgramSettingsTest::TearDown();
        DialogService::clearQueue();
    }
    static void openNewProject(TMainForm &form)
    {
        form.ROOT()->NewProject(QStringLiteral("demo"));
        form.SetPROJECT(form.ROOT()->Project());
    }
    // A base folder of the test's own with the shipped sheets, languages and locales.
    QString ownBaseFolder()
    {
        for (const char *name :
             {"src/settings.xml", "src/locale.xml", "src/phpcodebase.xml", "languages/en-US.xml",
              "languages/de-DE.xml", "languages/fr-FR.xml", "locales/de-DE.json",
              "locales/en-US.json"}) {
            QDir().mkpath(QFileInfo(base.filePath(name)).absolutePath());
            QFile::copy(kBase + '/' + name, base.filePath(name));
        }
        useBaseFolder(base.path());
        return base.path() + '/';
    }
    QTemporaryDir base;
};

} // namespace

// Catches a secret of Advanced Settings reaching the settings store or the project file in
// clear, or shown in clear in the sheet.
TEST_F(SettingsCommandsTest, AdvancedSettingsKeepNoSecretInClear)
{
    TMainForm form;
    openNewProject(form);
    QTemporaryDir projects;
    const QString projectFile = projects.filePath("shop.qrx");
    ASSERT_TRUE(form.ROOT()->SaveProject(projectFile));
    form.SetProjectFile(projectFile);
    QString shownKey;
    whenSheetShown([&](TfrmSetting &sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Advanced Settings");
        EXPECT_EQ(sheet.Help, "tools.htm#custom");
        sheet.vgSetting->setValue("TeamEncryptionKey", "team-key-8c1f");
        sheet.vgSetting->setValue("GitPassword", "git-pass-77d0");
        sheet.vgSetting->setValue("MaxProjectBackupCount", "");
        sheet.vgSetting->setValue("PackageRegistryUrl", "https://registry.test");
        sheet.vgSetting->setValue("GitUserName", "ann");
        shownKey = sheet.vgSetting->displayedText("GitPassword");
        sheet.accept();
    });
    form.dxBarBtnCustomSettingsClick();
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    EXPECT_FALSE(shownKey.contains("git-pass"));
    EXPECT_EQ(form.ROOT()->Setting("GitUserName").toString(), "ann");
    EXPECT_EQ(form.ROOT()->Setting("GitPassword").toString(), "git-pass-77d0");
    EXPECT_EQ(TSettingsStore::program().readString("Settings\\General", "PackageRegistryUrl"),
              "https://registry.test");
    EXPECT_FALSE(
        TSettingsStore::program().valueExists("Settings\\General", "MaxProjectBackupCount"));
    ASSERT_TRUE(form.ROOT()->SaveProject(projectFile));
    const QStringList folders{settings.path(), projects.path()};
    EXPECT_TRUE(filesHolding(folders, "team-key-8c1f").isEmpty());
    EXPECT_TRUE(filesHolding(folders, "git-pass-77d0").isEmpty());

    // The key is read back (unsealed) the next time the sheet opens.
    QString reread;
    whenSheetShown([&](TfrmSetting &sheet) {
        reread = sheet.rowValue("TeamEncryptionKey");
        sheet.reject();
    });
    form.dxBarBtnCustomSettingsClick();
    EXPECT_EQ(reread, "team-key-8c1f");
}

// Catches the caption column of Advanced Settings cut at a fixed width: each caption, with its
// indentation, fits the column by its own font, and the values keep their room beside it.
TEST_F(SettingsCommandsTest, AdvancedSettingsCaptionsFitTheirColumn)
{
    TMainForm form;
    openNewProject(form);
    QString longest;
    int needed = 0;
    int column = 0;
    int values = 0;
    whenSheetShown([&](TfrmSetting &sheet) {
        TPropertyGrid &grid = *sheet.vgSetting;
        for (QTreeWidgetItemIterator it(&grid); *it; ++it) {
            if ((*it)->isFirstColumnSpanned())
                continue;
            int depth = 1;
            for (QTreeWidgetItem *parent = (*it)->parent(); parent; parent = parent->parent())
                ++depth;
            const int width = QFontMetrics((*it)->font(0)).horizontalAdvance((*it)->text(0)) +
                              depth * grid.indentation();
            if (width > needed) {
                needed = width;
                longest = (*it)->text(0);
            }
        }
        column = grid.header()->sectionSize(0);
        values = grid.viewport()->width() - column;
        sheet.reject();
    });
    form.dxBarBtnCustomSettingsClick();
    ASSERT_FALSE(longest.isEmpty());
    EXPECT_GE(column, needed) << longest.toStdString();
    EXPECT_GE(values, 200);
}

// Catches the rows of a closed project being written, and a node folder without node passing.
TEST_F(SettingsCommandsTest, AdvancedSettingsNodeFolderAndClosedProject)
{
    TMainForm form;
    openNewProject(form);
    const QString nodeFolder = form.NodeFolder();
    whenSheetShown([](TfrmSetting &sheet) {
        sheet.vgSetting->setValue("NodePath", "/no/such/folder/");
        sheet.accept();
    });
    form.dxBarBtnCustomSettingsClick();
    EXPECT_EQ(shownTexts(), QStringList{"node.exe (>= 12.13) not found in /no/such/folder."});
    EXPECT_EQ(form.NodeFolder(), nodeFolder);
    EXPECT_EQ(form.ROOT()->Setting("NodePath").toString(), "/no/such/folder/");

    form.ROOT()->ClearProject();
    form.SetPROJECT(form.ROOT()->Project());
    MessageService::clearTest();
    whenSheetShown([](TfrmSetting &sheet) {
        sheet.vgSetting->setValue("NodePath", "/other/");
        sheet.vgSetting->setValue("ConnectTimeout", "30");
        sheet.accept();
    });
    form.dxBarBtnCustomSettingsClick();
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(TSettingsStore::program().readInteger("Settings\\General", "ConnectTimeout", 0), 30);
    EXPECT_TRUE(form.ROOT()->Setting("NodePath").toString().isEmpty());
}

TEST_F(SettingsCommandsTest, MissingDefinitionSaysSo)
{
    TSettingsStore::program().writeString("Settings", "ConfigFile", "/no/such/settings.xml");
    TMainForm form;
    MessageService::clearTest();
    form.dxBarBtnCustomSettingsClick();
    EXPECT_EQ(shownTexts(), QStringList{"File /no/such/settings.xml not found."});
}

// The Languages sheet: ticked files become the project's languages; none ticked is refused by
// the close check; a multi-language project's default follows the chosen files.
TEST_F(SettingsCommandsTest, LanguagesCommand)
{
    ownBaseFolder();
    TMainForm form;
    MessageService::clearTest();
    openNewProject(form);
    form.PROJECT()->SetMultiLanguage(true);
    form.PROJECT()->SetDefaultLanguage("en-US.xml");
    QStringList captions;
    whenSheetShown([&](TfrmSetting &sheet) {
        for (const QString &name : sheet.editorRowNames())
            captions << sheet.vgSetting->caption(name);
        for (const QString &name : sheet.editorRowNames())
            sheet.vgSetting->setValue(name, "False");
        sheet.accept(); // refused: nothing ticked
        EXPECT_TRUE(sheet.isVisible());
        sheet.vgSetting->setValue("_0", "True");
        sheet.vgSetting->setValue("_2", "True");
        sheet.accept();
    });
    form.dxBarBtnLangClick();
    EXPECT_EQ(captions, (QStringList{"Deutsch", "English", "Français"}));
    EXPECT_EQ(shownTexts(), QStringList{"No languages are selected."});
    EXPECT_EQ(form.PROJECT()->Languages(), "de-DE.xml,fr-FR.xml");
    EXPECT_EQ(form.PROJECT()->DefaultLanguage(), "de-DE.xml");
}

// Ticking Multi-language sets utf-8 and says so; clearing it keeps the character set; the
// default language list offers the chosen files only, and a deleted default is replaced.
TEST_F(SettingsCommandsTest, MultiLanguageSwitchAndDefaultLanguage)
{
    const QString folder = ownBaseFolder();
    TMainForm form;
    MessageService::clearTest();
    openNewProject(form);
    form.PROJECT()->SetCharset("iso-8859-1");
    form.PROJECT()->SetLanguages("fr-FR.xml,de-DE.xml");
    form.PROJECT()->SetDefaultLanguage("gone.xml");
    form.chkMultiLang->setChecked(true);
    EXPECT_TRUE(form.PROJECT()->MultiLanguage());
    EXPECT_EQ(form.PROJECT()->Charset(), "utf-8");
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(shownTexts().at(0).startsWith("Note that data stored in your database"));
    EXPECT_EQ(form.PROJECT()->DefaultLanguage(), "de-DE.xml"); // the first listed
    QStringList entries;
    for (int i = 0; i < form.cbDefLang->count(); ++i)
        entries << form.cbDefLang->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Deutsch", "Français"}));
    form.chkMultiLang->setChecked(false);
    EXPECT_FALSE(form.PROJECT()->MultiLanguage());
    EXPECT_EQ(form.PROJECT()->Charset(), "utf-8");
    form.cbDefLangDropDown();
    EXPECT_EQ(form.cbDefLang->count(), 3); // every readable file when not multi-language

    // A single language file forces itself on the project.
    for (const char *name : {"de-DE.xml", "fr-FR.xml"})
        QFile::remove(folder + "languages/" + name);
    form.GetLanguageFiles();
    EXPECT_EQ(form.PROJECT()->Languages(), "en-US.xml");
    EXPECT_EQ(form.PROJECT()->DefaultLanguage(), "en-US.xml");
}

// Locale Settings: with a project open only the model keeps the edited text; without one the
// chosen file is rewritten, keeping the sheet's rows in their order.
TEST_F(SettingsCommandsTest, LocaleSettingsCommand)
{
    const QString folder = ownBaseFolder();
    const QString file = folder + "locales/de-DE.json";
    const QString original = readText(file);
    TMainForm form;
    MessageService::clearTest();
    openNewProject(form);
    QString caption;
    whenSheetShown([&](TfrmSetting &sheet) {
        caption = sheet.windowTitle();
        EXPECT_EQ(sheet.rowValue("decimal_point"), ",");
        EXPECT_EQ(sheet.rowValue("use_grouping"), "True");
        sheet.vgSetting->setValue("currency_symbol", "EUR \"x\"");
        sheet.accept();
    });
    DialogService::queueAnswer(file);
    form.dxBarBtnLocaleClick();
    EXPECT_EQ(caption, "Locale Settings - de-DE.json");
    EXPECT_EQ(readText(file), original);
    const QString kept = form.ROOT()->LocaleJson("de-DE");
    EXPECT_TRUE(kept.startsWith(R"({"decimal_point":",","thousands_sep":".")"))
        << kept.toStdString();
    EXPECT_TRUE(kept.contains(R"("currency_symbol":"EUR \"x\"")"));
    EXPECT_TRUE(kept.contains(R"("use_grouping":1)"));

    form.ROOT()->ClearProject();
    form.SetPROJECT(form.ROOT()->Project());
    writeText(file, R"({"decimals":"3","extra":true,"decimal_point":null})");
    whenSheetShown([](TfrmSetting &sheet) {
        EXPECT_EQ(sheet.rowValue("decimal_point"), "");
        sheet.accept();
    });
    DialogService::queueAnswer(file);
    form.dxBarBtnLocaleClick();
    const QString written = readText(file);
    EXPECT_TRUE(written.startsWith(R"({"decimal_point":null,"thousands_sep":null,"decimals":3,)"))
        << written.toStdString();
    EXPECT_FALSE(written.contains("extra"));
}

// The sheet itself: search keeps category rows, check-box images follow edits and clicks,
// JSON rows keep their order.
TEST_F(SettingsCommandsTest, SheetSearchImagesAndJson)
{
    QWidget owner;
    TfrmSetting sheet(&owner);
    ASSERT_TRUE(sheet.edSearch);
    sheet.LoadFromFile(kBase + "/src/settings.xml", true);
    EXPECT_EQ(sheet.gridTag(), 1);
    sheet.edSearch->setEditText(" node ");
    sheet.runSearch();
    EXPECT_EQ(sheet.vgSetting->searchText(), "node");
    EXPECT_TRUE(sheet.Button->isEnabled());
    EXPECT_EQ(sheet.vgSetting->search("node"),
              (QStringList{"NodePath", "NodeMaxOldSpaceSize", "NodeGarbageCollection"}));
    EXPECT_EQ(sheet.rowImage("NodePath"), 0);
    emit sheet.vgSetting->rowImageClicked("NodePath");
    EXPECT_EQ(sheet.rowImage("NodePath"), 1);
    emit sheet.vgSetting->rowValueChanged("GitUserName", "x");
    EXPECT_EQ(sheet.rowImage("GitUserName"), 1);
    emit sheet.vgSetting->rowValueChanged("GitUserName", "");
    EXPECT_EQ(sheet.rowImage("GitUserName"), 0);

    TfrmSetting ownerless;
    EXPECT_FALSE(ownerless.edSearch);
    ownerless.LoadFromJson(R"({"zeta/pkg":"^1.0","alpha/pkg":"^2.0"})");
    ownerless.LoadFromJson("[1]");
    const QStringList rows = ownerless.editorRowNames();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(ownerless.vgSetting->caption(rows.at(0)), "zeta/pkg");
    EXPECT_EQ(ownerless.rowValue(rows.at(1)), "^2.0");
}

// Catches a Composer Packages sheet whose row menu has no "&Delete", a delete that ignores the
// answer, and one that removes another row than the one right-clicked.
TEST_F(SettingsCommandsTest, PackageSheetRowMenuDeletesTheRightClickedRow)
{
    TMainForm form;
    openNewProject(form);
    form.PROJECT()->SetComposerPackages(
        QStringLiteral("{\"zeta/last\":\"^1.0\",\"alpha/first\":\"1.2\",\"mid/dle\":\"2.*\"}"));
    const auto rightClick = [](TfrmSetting &sheet, const QString &row) {
        TPropertyGrid &grid = *sheet.vgSetting;
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(&grid); *it; ++it)
            if (grid.rowNameOf(*it) == row)
                item = *it;
        const QRect cell = grid.visualItemRect(item);
        emit grid.customContextMenuRequested(cell.center());
        EXPECT_TRUE(sheet.SettingsPopupMenu->isVisible());
        QAction *remove = nullptr;
        for (QAction *command : sheet.SettingsPopupMenu->actions())
            if (command->text() == QStringLiteral("&Delete"))
                remove = command;
        EXPECT_TRUE(remove) << "no \"&Delete\" in the row menu";
        sheet.SettingsPopupMenu->close();
        return remove;
    };
    bool shown = false;
    whenSheetShown([&](TfrmSetting &sheet) {
        shown = true;
        const QStringList rows = sheet.editorRowNames();
        ASSERT_EQ(rows.size(), 3);
        QAction *remove = rightClick(sheet, rows[1]);
        ASSERT_TRUE(remove);
        MessageService::testQueue().push(TQueuedAnswer(mrNo));
        remove->trigger();
        EXPECT_EQ(sheet.editorRowNames().size(), 3);
        MessageService::testQueue().push(TQueuedAnswer(mrYes));
        rightClick(sheet, rows[1])->trigger();
        EXPECT_EQ(shownTexts(), QStringList(2, "Are you sure you want to delete current row?"));
        sheet.accept();
    });
    form.action(QStringLiteral("dxBarBtnAddPackage"))->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(form.PROJECT()->ComposerPackages(),
              QStringLiteral("{\"zeta/last\":\"^1.0\",\"mid/dle\":\"2.*\"}"));
}

// Catches the folder edits keeping a hover protocol of their own: the mouse over either edit
// puts its hint into status panel 5 through the window's one hint rule, a move over the same
// edit while the hint shows changes nothing, and the hint comes back after the timer cleared it.
TEST_F(SettingsCommandsTest, FolderEditsShowTheirHintsThroughTheHoverRule)
{
    TMainForm form;
    openNewProject(form);
    QTimer *timer = form.timer(QStringLiteral("Timer1"));
    const auto hover = [](QWidget *edit) {
        QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), QPointF(4, 4), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &move);
    };
    const QString upload =
        QStringLiteral("This path should be relative to project folder, e.g. \"uploads/\"");
    const QString logs = QStringLiteral(
        "This path should be a subfolder relative to project folder, e.g. \"logs/\"");
    hover(form.edUploadPath);
    EXPECT_EQ(form.StatusPanelText(4), upload);
    EXPECT_TRUE(timer->isActive());
    form.SetStatusPanel(4, QStringLiteral("other"));
    hover(form.edUploadPath); // the hint is still on: nothing changes
    EXPECT_EQ(form.StatusPanelText(4), QStringLiteral("other"));
    hover(form.edAuditTrailFolder);
    EXPECT_EQ(form.StatusPanelText(4), logs);
    // A control of the fields page takes over, and the edit takes it back after it.
    form.ShowHoverHint(form.tlFields, QStringLiteral("fields"));
    EXPECT_EQ(form.StatusPanelText(4), QStringLiteral("fields"));
    form.ShowHoverHint(form.tlFields, QStringLiteral("fields again"));
    EXPECT_EQ(form.StatusPanelText(4), QStringLiteral("fields"));
    hover(form.edAuditTrailFolder);
    EXPECT_EQ(form.StatusPanelText(4), logs);
    form.Timer1Timer();
    EXPECT_EQ(form.StatusPanelText(4), QString());
    hover(form.edAuditTrailFolder);
    EXPECT_EQ(form.StatusPanelText(4), logs);
    EXPECT_TRUE(timer->isActive());
}
