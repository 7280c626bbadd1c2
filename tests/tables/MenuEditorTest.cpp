// The menu items of the model and the menu editor: its load and save rules through its rows,
// and its dialog's commands through the dialog and the message box's test hook.
#include "ui/DialogService.h"
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "model/MenuItems.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/SettingsStore.h"
#include "tables/MenuEditorRows.h"
#include "tables/frmDbTree.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Tables::TTreeRows;

// Acts on the dialog once its event loop runs, then closes it with OK or Cancel.
void whenShown(std::function<void(TfrmDbTree &)> act, int attempts = 100)
{
    QTimer::singleShot(10, [act, attempts] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TfrmDbTree *>(widget); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        if (attempts > 0)
            whenShown(act, attempts - 1);
        else
            ADD_FAILURE() << "the menu editor was not shown";
    });
}

KTVMenuItemValues custom(int id, const QString &text, int parentId = -1)
{
    KTVMenuItemValues v;
    v.id = id;
    v.text = text;
    v.parentId = parentId;
    v.customUrl = true;
    v.url = QStringLiteral("https://example.org/") + text;
    v.anonymous = 8;
    v.displayOrder = 1000 + id;
    return v;
}

int rowWithText(const TTreeRows &rows, const QString &text)
{
    for (int i = 0; i < rows.count(); ++i)
        if (rows.value(i, QStringLiteral("Text")).toString() == text)
            return i;
    return -1;
}

KTVMenuItemPtr itemWithText(const KTVPtr &root, const QString &text)
{
    const auto menus = root->Menus();
    for (int i = 1; i <= menus->Count(); ++i)
        if (menus->Item(i)->Text() == text)
            return menus->Item(i);
    return {};
}

// A store that refuses to add the item with one key, as a failing model would.
class TRefusingStore : public Tables::TModelMenuStore
{
public:
    TRefusingStore(KTVPtr root, int refused) : TModelMenuStore(std::move(root)), m_refused(refused)
    {}
    bool add(const KTVMenuItemValues &values) override
    {
        return values.id != m_refused && TModelMenuStore::add(values);
    }

private:
    int m_refused;
};

class MenuEditorTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        DialogService::clearQueue();
        Model::ProjectBuilder builder(QStringLiteral("menus"));
        builder.addTables(3, 2, QStringLiteral("menu_t"));
        builder.project()
            ->database()
            ->tables()
            ->table(QStringLiteral("menu_t1"))
            ->SetTblCaption(QStringLiteral("Orders"));
        builder.project()->database()->SetDbName(QStringLiteral("built"));
        root = std::static_pointer_cast<Model::Root>(form->ROOT());
        root->adoptProject(builder.build());
        form->SetPROJECT(root->Project());
        project = root->project();
    }
    void TearDown() override
    {
        DialogService::clearQueue();
        TMainWindowTest::TearDown();
    }

    // Opens the editor, acts on its rows and dialog, and closes it with OK or Cancel.
    void runEditor(const std::function<void(TfrmDbTree &)> &act, bool ok = true)
    {
        whenShown([&, act, ok](TfrmDbTree &dialog) {
            act(dialog);
            if (ok)
                dialog.accept();
            else
                dialog.reject();
        });
        form->action(QStringLiteral("dxBarBtnMenuEditor"))->trigger();
    }

    QString writeReport(const QString &name, const QString &rootAttributes,
                        const QString &body = {})
    {
        const QString path = settings.filePath(name);
        TestEnvironment::writeText(
            path, QStringLiteral("<?xml version=\"1.0\"?>\n<") + rootAttributes +
                      QStringLiteral(">") + body + QStringLiteral("</") +
                      rootAttributes.section(QLatin1Char(' '), 0, 0) + QStringLiteral(">\n"));
        return path;
    }

    std::shared_ptr<Model::Root> root;
    std::shared_ptr<Model::Project> project;
};

// ---- the model

// Every object gets one item (its caption, else its name) at the top level when the project
// is opened, without counting a change; the item follows a rename and goes with the object.
TEST_F(MenuEditorTest, ObjectItemsFollowTheObjects)
{
    const auto menus = root->Menus();
    ASSERT_EQ(menus->Count(), 3);
    EXPECT_FALSE(root->Modified());
    EXPECT_EQ(menus->Item(1)->Text(), QStringLiteral("Orders"));
    EXPECT_EQ(menus->Item(2)->Text(), QStringLiteral("menu_t2"));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(menus->Item(i)->Url(), QStringLiteral("menu_t") + QString::number(i));
        EXPECT_TRUE(menus->Item(i)->Show());
        EXPECT_FALSE(menus->Item(i)->CustomUrl());
        EXPECT_EQ(menus->Item(i)->ParentId(), -1);
    }
    const auto tables = project->Database()->Tables();
    ASSERT_TRUE(tables->Rename(QStringLiteral("menu_t2"), QStringLiteral("menu_orders")));
    EXPECT_EQ(root->Menus()->Item(2)->Url(), QStringLiteral("menu_orders"));
    EXPECT_EQ(root->Menus()->Count(), 3);
    ASSERT_TRUE(tables->Delete(QStringLiteral("menu_t3")));
    EXPECT_EQ(root->Menus()->Count(), 2);
    project->database()->tables()->add(QStringLiteral("menu_new"), QStringLiteral("VIEW"));
    ASSERT_EQ(root->Menus()->Count(), 3);
    EXPECT_EQ(root->Menus()->Item(3)->Url(), QStringLiteral("menu_new"));
}

// Save and reopen keep every field of an item; a file without items gets one per object.
TEST_F(MenuEditorTest, ProjectFileKeepsEveryItemField)
{
    KTVMenuItemValues v;
    v.id = 40;
    v.text = QStringLiteral("Über \"<&>\"");
    v.parentId = 1;
    v.group = true;
    v.source = QStringLiteral("{SRC}");
    v.extUrl = QStringLiteral("ext");
    v.anonymous = 72;
    v.security = QStringLiteral("sec");
    v.url = QStringLiteral("a.php?x=\"1\"&y=<2>");
    v.customUrl = true;
    v.level = 1;
    v.show = false;
    v.displayOrder = 300;
    v.iconClass = QStringLiteral("fas fa-star");
    v.navbar = true;
    ASSERT_TRUE(project->AddMenuItem(v));
    project->menus()->add(custom(41, QStringLiteral("chart")), QStringLiteral("Chart"));
    const QString file = settings.filePath(QStringLiteral("menus.qrx"));
    ASSERT_TRUE(root->SaveProject(file)) << project->LastError().toStdString();

    auto reopened = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    ASSERT_TRUE(reopened->OpenProject(file, false));
    const auto item = reopened->project()->menus()->byId(40);
    ASSERT_TRUE(item);
    const KTVMenuItemValues &r = item->values();
    EXPECT_EQ(r.text, v.text);
    EXPECT_EQ(r.parentId, v.parentId);
    EXPECT_EQ(r.group, v.group);
    EXPECT_EQ(r.source, v.source);
    EXPECT_EQ(r.extUrl, v.extUrl);
    EXPECT_EQ(r.anonymous, v.anonymous);
    EXPECT_EQ(r.security, v.security);
    EXPECT_EQ(r.url, v.url);
    EXPECT_EQ(r.customUrl, v.customUrl);
    EXPECT_EQ(r.level, v.level);
    EXPECT_EQ(r.show, v.show);
    EXPECT_EQ(r.displayOrder, v.displayOrder);
    EXPECT_EQ(r.iconClass, v.iconClass);
    EXPECT_EQ(r.navbar, v.navbar);
    EXPECT_EQ(reopened->project()->menus()->byId(41)->Type(), QStringLiteral("Chart"));
    EXPECT_EQ(reopened->Menus()->Count(), 5);
    EXPECT_FALSE(reopened->Modified());

    QString text = TestEnvironment::readText(file);
    text.remove(QRegularExpression(QStringLiteral("<MenuItem [^>]*/>")));
    TestEnvironment::writeText(file, text);
    auto bare = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    ASSERT_TRUE(bare->OpenProject(file, false));
    EXPECT_EQ(bare->Menus()->Count(), 3);
    EXPECT_FALSE(bare->Modified());
}

// The import marks the items with the file's ProjID, or "Rubricand" without one; importing
// the same file again replaces its items; a file of another kind is refused with LastError.
TEST_F(MenuEditorTest, ImportMarksTheItemsWithTheSourceId)
{
    const QString fixtures = buildTreePath(VARNISTO_FIXTURES);
    ASSERT_TRUE(root->ImportMenuItems(fixtures + QStringLiteral("/report-v13.vrp")))
        << root->LastError().toStdString();
    ASSERT_TRUE(root->ImportMenuItems(fixtures + QStringLiteral("/report-v13.vrp")));
    EXPECT_EQ(root->Menus()->Count(), 4);
    EXPECT_EQ(itemWithText(root, QStringLiteral("Sales by month"))->Source(),
              QStringLiteral("Rubricand"));
    EXPECT_TRUE(root->Modified());
    const QString project = settings.filePath(QStringLiteral("plain.qrx"));
    ASSERT_TRUE(root->SaveProject(project));
    EXPECT_FALSE(root->ImportMenuItems(project));
    EXPECT_FALSE(root->LastError().isEmpty());
    EXPECT_TRUE(root->Menus()->DeleteImported(QStringLiteral("Rubricand")));
    EXPECT_EQ(root->Menus()->Count(), 3);
}

// ---- the load and the save of the rows

// The Anonymous load rule: custom and imported items by their own bit 8, object items by the
// object's permission, 0 for an object that is gone.
TEST_F(MenuEditorTest, LoadTakesAnonymousByTheItemsKind)
{
    project->Database()->TableByName(QStringLiteral("menu_t1"))->SetAnonymousPermission(8 | 64);
    project->Database()->TableByName(QStringLiteral("menu_t2"))->SetAnonymousPermission(64 | 1);
    KTVMenuItemValues customItem = custom(20, QStringLiteral("custom"));
    customItem.anonymous = 8 | 1;
    KTVMenuItemValues imported = custom(21, QStringLiteral("imported"));
    imported.customUrl = false;
    imported.source = QStringLiteral("R");
    imported.anonymous = 1;
    KTVMenuItemValues missing;
    missing.id = 22;
    missing.text = QStringLiteral("missing");
    missing.url = QStringLiteral("menu_gone");
    missing.anonymous = 8;
    for (const auto &v : {customItem, imported, missing})
        ASSERT_TRUE(project->AddMenuItem(v));
    TTreeRows rows(Tables::Menu::fieldNames());
    Tables::TModelMenuStore store(root);
    int newId = 0;
    Tables::Menu::load(rows, store, newId);
    struct Case
    {
        const char *text;
        int anonymous;
    };
    for (const Case &c : {Case{"Orders", 8}, Case{"menu_t2", 0}, Case{"menu_t3", 0},
                          Case{"custom", 8}, Case{"imported", 0}, Case{"missing", 0}}) {
        SCOPED_TRACE(c.text);
        const int row = rowWithText(rows, QString::fromUtf8(c.text));
        ASSERT_GE(row, 0);
        EXPECT_EQ(rows.value(row, QStringLiteral("Anonymous")).toInt(), c.anonymous);
    }
    EXPECT_EQ(newId, 23);
}

// A new row: the Part's defaults and a key above every key, the hidden chart items' too.
TEST_F(MenuEditorTest, NewRowTakesAKeyAboveTheChartItems)
{
    project->menus()->add(custom(50, QStringLiteral("chart")), QStringLiteral("Chart"));
    runEditor([&](TfrmDbTree &dialog) {
        EXPECT_EQ(form->tblMenu().count(), 3); // chart items stay out while the flag is off
        dialog.focusRow(0);
        dialog.miAddClick();
    });
    const auto item = project->menus()->byId(51);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Text(), QStringLiteral("New Menu Item"));
    EXPECT_TRUE(item->CustomUrl());
    EXPECT_TRUE(item->Show());
    EXPECT_EQ(item->Anonymous(), 8);
    EXPECT_EQ(item->ParentId(), -1);
    EXPECT_EQ(project->menus()->byId(50)->Text(), QStringLiteral("chart"));
}

// Deletion: a row gone from the editor goes from the model; a chart item stays while the flag
// is off, and goes when the flag is on and its row was deleted.
TEST_F(MenuEditorTest, SaveDeletesWithTheChartRule)
{
    ASSERT_TRUE(project->AddMenuItem(custom(30, QStringLiteral("doomed"))));
    project->menus()->add(custom(31, QStringLiteral("chart")), QStringLiteral("Chart"));
    runEditor([&](TfrmDbTree &dialog) {
        dialog.focusRow(rowWithText(form->tblMenu(), QStringLiteral("doomed")));
        dialog.miDeleteClick();
    });
    EXPECT_FALSE(project->MenuItemExists(30));
    EXPECT_TRUE(project->MenuItemExists(31));

    project->SetChartMenuItems(true);
    runEditor([&](TfrmDbTree &dialog) {
        EXPECT_EQ(form->tblMenu().count(), 4);
        form->tblMenu().setValue(rowWithText(form->tblMenu(), QStringLiteral("chart")),
                                 QStringLiteral("Type"), QString());
        dialog.focusRow(rowWithText(form->tblMenu(), QStringLiteral("chart")));
        dialog.miDeleteClick();
    });
    EXPECT_FALSE(project->MenuItemExists(31));
}

// Update or add, and on OK the anonymous bits 8 and 64 of the object set or cleared with
// the other bits kept.
TEST_F(MenuEditorTest, SaveUpdatesAddsAndSetsTheAnonymousBits)
{
    const auto t1 = project->Database()->TableByName(QStringLiteral("menu_t1"));
    const auto t2 = project->Database()->TableByName(QStringLiteral("menu_t2"));
    t1->SetAnonymousPermission(8 | 64 | 1);
    t2->SetAnonymousPermission(2);
    runEditor([&](TfrmDbTree &) {
        auto &rows = form->tblMenu();
        rows.setValue(rowWithText(rows, QStringLiteral("Orders")), QStringLiteral("Anonymous"), 0);
        rows.setValue(rowWithText(rows, QStringLiteral("menu_t2")), QStringLiteral("Anonymous"), 8);
        rows.setValue(rowWithText(rows, QStringLiteral("menu_t3")), QStringLiteral("Text"),
                      QStringLiteral("Third"));
    });
    EXPECT_EQ(t1->AnonymousPermission(), 1);
    EXPECT_EQ(t2->AnonymousPermission(), 2 | 8 | 64);
    EXPECT_TRUE(itemWithText(root, QStringLiteral("Third")));
    EXPECT_EQ(root->Menus()->Count(), 3);
}

// Cancel leaves the model as it was.
TEST_F(MenuEditorTest, CancelLeavesTheModel)
{
    runEditor(
        [&](TfrmDbTree &dialog) {
            dialog.focusRow(0);
            dialog.miAddClick();
            form->tblMenu().setValue(0, QStringLiteral("Text"), QStringLiteral("changed"));
            dialog.miMoveDownClick();
        },
        false);
    EXPECT_EQ(root->Menus()->Count(), 3);
    EXPECT_EQ(root->Menus()->Item(1)->Text(), QStringLiteral("Orders"));
    EXPECT_FALSE(root->Modified());
}

// A refused add: the other rows are written and one error names the item not written.
TEST_F(MenuEditorTest, SaveNamesTheItemItCouldNotWrite)
{
    form->setMenuStoreFactory([this] { return std::make_unique<TRefusingStore>(root, 4); });
    runEditor([&](TfrmDbTree &dialog) {
        dialog.focusRow(0);
        dialog.miAddClick(); // key 4, refused
        dialog.miAddClick(); // key 5
    });
    EXPECT_FALSE(project->MenuItemExists(4));
    EXPECT_TRUE(project->MenuItemExists(5));
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().contains(QStringLiteral("\"New Menu Item\"")))
        << shownTexts().first().toStdString();
    EXPECT_FALSE(shownTexts().first().contains(QStringLiteral("(2)")));
}

// With no database the command does nothing.
TEST_F(MenuEditorTest, WithoutDatabaseNothingHappens)
{
    root->CloseDatabase();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TfrmDbTree *>(widget); dialog && dialog->isVisible()) {
                shown = true;
                dialog->reject();
            }
    });
    form->dxBarBtnMenuEditorClick();
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(shownTexts().isEmpty());
}

// "Show checked items only" is kept as "FilterMenuItems" and comes back at the next opening.
TEST_F(MenuEditorTest, FilterSurvivesTheNextOpening)
{
    runEditor([&](TfrmDbTree &dialog) {
        form->tblMenu().setValue(1, QStringLiteral("Show"), false);
        dialog.action(QStringLiteral("miFilter"))->setChecked(true);
        dialog.miFilterClick();
    });
    EXPECT_TRUE(TSettingsStore::program().readBool(QStringLiteral("Settings\\General"),
                                                   QStringLiteral("FilterMenuItems"), false));
    form.reset();
    form = std::make_unique<TMainForm>();
    root = std::static_pointer_cast<Model::Root>(form->ROOT());
    root->adoptProject(project);
    form->SetPROJECT(project);
    runEditor([&](TfrmDbTree &dialog) {
        EXPECT_TRUE(dialog.action(QStringLiteral("miFilter"))->isChecked());
        EXPECT_TRUE(form->tblMenu().checkedOnly());
        EXPECT_EQ(form->tblMenu().treeOrder().size(), 2u);
    });
}

// ---- import and delete imported

struct ImportCase
{
    const char *name;
    const char *root;
    const char *expected; // the first message shown, "" for none but the confirmation
};

class MenuImportCheckTest : public MenuEditorTest, public ::testing::WithParamInterface<ImportCase>
{
};

// The checks read our format: the root element, then the leading number of ProgramVersion;
// FormatVersion has no say.
TEST_P(MenuImportCheckTest, ChecksTheFile)
{
    const ImportCase &c = GetParam();
    const QString path = writeReport(QStringLiteral("check.vrp"), QString::fromUtf8(c.root));
    runEditor(
        [&](TfrmDbTree &dialog) {
            dialog.SetRelatedProject(path);
            MessageService::testQueue().push(TQueuedAnswer(mrYes));
            form->miImportClick(dialog);
        },
        false);
    const QStringList texts = shownTexts();
    ASSERT_GE(texts.size(), 1);
    EXPECT_EQ(texts.first(), QStringLiteral("Import from ") + path + QLatin1Char('?'));
    const QString expected = QString::fromUtf8(c.expected);
    if (expected.isEmpty())
        EXPECT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    else if (expected == QLatin1String("*"))
        EXPECT_FALSE(texts.value(1).contains(QStringLiteral("is required")))
            << texts.join(QLatin1Char('|')).toStdString();
    else
        EXPECT_EQ(texts.value(1), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuImportCheckTest,
    ::testing::Values(
        ImportCase{"OtherRoot", "Project Version=\"12.0.0\"", "Unknown file."},
        ImportCase{"Release11", "VarnistoReportProject FormatVersion=\"1\" ProgramVersion=\"11.9\"",
                   "Rubricand 12.0 project (or later) is required."},
        ImportCase{"Release12", "VarnistoReportProject FormatVersion=\"1\" ProgramVersion=\"12\"",
                   ""},
        ImportCase{"Release12Beta",
                   "VarnistoReportProject FormatVersion=\"1\" ProgramVersion=\"12.0.0beta\"", ""},
        ImportCase{"Release13", "VarnistoReportProject FormatVersion=\"1\" ProgramVersion=\"13\"",
                   ""},
        ImportCase{"FormatTenRelease11",
                   "VarnistoReportProject FormatVersion=\"10\" ProgramVersion=\"11.9\"",
                   "Rubricand 12.0 project (or later) is required."},
        ImportCase{"FormatTenRelease12",
                   "VarnistoReportProject FormatVersion=\"10\" ProgramVersion=\"12.0\"", "*"}),
    [](const auto &info) { return std::string(info.param.name); });

// A chosen file that does not exist is named in the error.
TEST_F(MenuEditorTest, ImportOfAMissingFileSaysSo)
{
    const QString path = settings.filePath(QStringLiteral("gone.vrp"));
    runEditor(
        [&](TfrmDbTree &dialog) {
            DialogService::queueAnswer(path);
            form->miImportClick(dialog);
        },
        false);
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("File ") + path + QStringLiteral(" does not exists.")});
}

// The fixture's items come in under its ProjID, the rows hidden by the filter are saved first
// and stay, and delete imported takes the fixture's items out again.
TEST_F(MenuEditorTest, ImportKeepsHiddenRowsAndDeleteImportedRemovesTheItems)
{
    const QString fixture = buildTreePath(VARNISTO_FIXTURES) + QStringLiteral("/report-v12.vrp");
    runEditor([&](TfrmDbTree &dialog) {
        auto &rows = form->tblMenu();
        const int added = rows.add(QStringLiteral("Menu Item"), 0, false);
        rows.setValue(added, QStringLiteral("Show"), false);
        dialog.action(QStringLiteral("miFilter"))->setChecked(true);
        dialog.miFilterClick();
        dialog.SetRelatedProject(fixture);
        MessageService::testQueue().push(TQueuedAnswer(mrYes));
        form->miImportClick(dialog);
        EXPECT_GE(rowWithText(rows, QStringLiteral("New Menu Item")), 0);
    });
    ASSERT_EQ(shownTexts().size(), 1) << shownTexts().join(QLatin1Char('|')).toStdString();
    const auto sales = itemWithText(root, QStringLiteral("Sales"));
    const auto byMonth = itemWithText(root, QStringLiteral("Sales by month"));
    ASSERT_TRUE(sales);
    ASSERT_TRUE(byMonth);
    EXPECT_EQ(sales->Source(), QStringLiteral("{6A1D0C7E-9B44-4C1A-8D1E-0B5F6A7C2E11}"));
    EXPECT_EQ(byMonth->ParentId(), sales->Id());
    EXPECT_GT(sales->Id(), 4);
    EXPECT_TRUE(itemWithText(root, QStringLiteral("New Menu Item")));

    MessageService::clearTest();
    runEditor([&](TfrmDbTree &dialog) {
        dialog.SetRelatedProject(fixture);
        MessageService::testQueue().push(TQueuedAnswer(mrYes));
        form->miDeleteImportClick(dialog);
        EXPECT_LT(rowWithText(form->tblMenu(), QStringLiteral("Sales")), 0);
    });
    EXPECT_FALSE(itemWithText(root, QStringLiteral("Sales")));
    EXPECT_FALSE(itemWithText(root, QStringLiteral("Sales by month")));
    EXPECT_TRUE(itemWithText(root, QStringLiteral("New Menu Item")));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Delete imported menu items?")});
}

} // namespace
