// The Code tab on the main window: the events tree from a catalogue of the test's own, the
// filter by object kind, the event editor's storing, clearing and completion, and the busy
// flag's hold on both trees.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "generation/frmCodeRepository.h"
#include "platform/CodeEditor.h"
#include "tests/main/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const char *const kCatalogue = R"(<?xml version="1.0"?>
<varnisto.codebase>
  <customscripts type="Server" desc="Server Events">
    <scriptcode type="Table" desc="Table-Specific">
      <scripts for="Table" id="table"><script name="Row_Inserting"/></scripts>
      <scripts for="Summary Report" id="summary"><script name="Report_Selecting"/><script name="Other"/></scripts>
    </scriptcode>
    <scriptcode type="Global" desc="Global">
      <scripts for="All Pages" id="all"><script name="Page_Loading"/></scripts>
    </scriptcode>
  </customscripts>
  <customscripts type="Client" desc="Client Scripts">
    <scriptcode type="Global" desc="Global">
      <scripts for="All Pages" id="all"><script name="Global Code"/></scripts>
    </scriptcode>
  </customscripts>
  <Code ScriptType="Server" CodeType="Table" Name="Row_Inserting" Language="PHP">default code</Code>
</varnisto.codebase>)";

// A model whose store fails, as a model reporting an error would.
class TFailingProject : public Model::Project
{
public:
    bool AddCustomCode(const KTVCodeKey &) override { throw KTVError(QStringLiteral("refused")); }
};

class EventsEditorTest : public TProgramSettingsTest
{
protected:
    void SetUp() override
    {
        TProgramSettingsTest::SetUp();
        TestEnvironment::writeText(base.filePath(QStringLiteral("src/phpcodebase.xml")),
                                   QString::fromUtf8(kCatalogue));
        TestEnvironment::writeText(base.filePath(QStringLiteral("code/server.xml")),
                                   QStringLiteral("<qv-code name=\"S\" type=\"Log\" for=\"Server\">"
                                                  "<script>// s</script><code>log();</code>"
                                                  "</qv-code>"));
        TestEnvironment::writeText(base.filePath(QStringLiteral("code/client.xml")),
                                   QStringLiteral("<qv-code name=\"C\" for=\"Client\"/>"));
        useBaseFolder(base.path());
        form = std::make_unique<TMainForm>();
        MessageService::clearTest();
        Model::ProjectBuilder builder;
        builder.project()->database()->SetDbName(QStringLiteral("shop"));
        auto customers = builder.addTable(QStringLiteral("customers"));
        const struct
        {
            const char *name, *var;
        } fields[] = {{"id", "xcust"},
                      {"CustomerID", "CustomerID"},
                      {"name", "Name"},
                      {"c2", "_customer"},
                      {"c3", "cus"}};
        for (const auto &f : fields)
            builder.addField(*customers, QString::fromLatin1(f.name), 3)
                ->SetFldVar(QString::fromLatin1(f.var));
        builder.addTable(QStringLiteral("orders"));
        builder.addTable(QStringLiteral("sales"), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("summary"));
        auto root = std::static_pointer_cast<Model::Root>(form->ROOT());
        root->adoptProject(builder.build());
        form->SetPROJECT(root->Project());
        form->BrowseData();
    }
    void TearDown() override
    {
        form.reset();
        TProgramSettingsTest::TearDown();
    }

    QTreeWidgetItem *objectNode(const QString &name) const
    {
        QTreeWidgetItem *root = form->TreeView1()->topLevelItem(0);
        for (int c = 0; root && c < root->childCount(); ++c)
            for (int i = 0; i < root->child(c)->childCount(); ++i)
                if (root->child(c)->child(i)->text(0) == name)
                    return root->child(c)->child(i);
        return nullptr;
    }
    void selectObject(const QString &name) const
    {
        form->TreeView1()->setCurrentItem(objectNode(name));
        QCoreApplication::sendPostedEvents();
    }
    QTreeWidgetItem *tableGroup() const { return form->tvEvents()->topLevelItem(0)->child(0); }
    QStringList tableGroupTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tableGroup()->childCount(); ++i)
            texts << tableGroup()->child(i)->text(0);
        return texts;
    }
    KTVCodeKey rowInsertingKey(const QString &table) const
    {
        return {QStringLiteral("Server"),
                QStringLiteral("Table"),
                QStringLiteral("Row_Inserting"),
                QStringLiteral("table"),
                table,
                {}};
    }
    // The table-specific group selected, then the object: the events tree descends to the leaf.
    void selectCustomersLeaf() const
    {
        form->tvEvents()->setCurrentItem(tableGroup());
        selectObject(QStringLiteral("customers"));
    }
    void type(const QString &text) const
    {
        form->smEvent()->selectAll();
        form->smEvent()->replaceSelectedText(text);
    }

    // Lets the real timer run out (250 ms), as typing and pausing does.
    static void waitForTimeout(QTimer *timer)
    {
        QElapsedTimer clock;
        clock.start();
        while (timer->isActive() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QTemporaryDir base;
    std::unique_ptr<TMainForm> form;
};

// Catches a tree missing a level, a leaf without its event, or an editor left writable before a
// leaf is chosen.
TEST_F(EventsEditorTest, TreeFromTheCatalogue)
{
    QTreeWidget *tree = form->tvEvents();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *top = tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("Server Events"));
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(1)->child(0)->child(0)->text(0), QStringLiteral("Page_Loading"));
    const Generation::TCustomScript *event = form->EventOf(top->child(1)->child(0)->child(0));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->ScriptCodeType, QStringLiteral("Global"));
    EXPECT_EQ(event->ScriptID, QStringLiteral("all"));
    EXPECT_EQ(tree->currentItem(), top);
    EXPECT_TRUE(form->smEvent()->isReadOnly());
    EXPECT_FALSE(form->action(QStringLiteral("dxBarBtnClear"))->isEnabled());
}

// Catches a filter that keeps the other kind's groups, rebuilds for the same kind (losing the
// selection), or leaves no selection when the selected node went away.
TEST_F(EventsEditorTest, FilterByObjectKind)
{
    form->tvEvents()->setCurrentItem(tableGroup());
    selectObject(QStringLiteral("customers"));
    EXPECT_EQ(tableGroupTexts(), QStringList{QStringLiteral("Table")});
    EXPECT_EQ(form->EventsTreeTag(), 1);
    // The single-child descent reached the leaf and showed its default.
    QTreeWidgetItem *leaf = tableGroup()->child(0)->child(0);
    EXPECT_EQ(form->tvEvents()->currentItem(), leaf);
    EXPECT_EQ(form->smEvent()->text(), QStringLiteral("default code"));
    EXPECT_FALSE(form->smEvent()->isReadOnly());

    selectObject(QStringLiteral("orders"));
    EXPECT_EQ(tableGroup()->child(0)->child(0), leaf) << "same kind: nodes kept";
    EXPECT_EQ(form->tvEvents()->currentItem(), leaf);

    selectObject(QStringLiteral("sales"));
    EXPECT_EQ(tableGroupTexts(), QStringList{QStringLiteral("Summary Report")});
    EXPECT_EQ(form->EventsTreeTag(), 7);
    EXPECT_EQ(form->tvEvents()->currentItem(), form->tvEvents()->topLevelItem(0));
}

// Catches a selection that makes the Code tab's tree (the first click on an object would pay
// for it), or a tree made later that shows the groups of every kind instead of the current one's.
TEST_F(EventsEditorTest, TreeMadeAfterSelectionsIsFilteredForTheCurrentObject)
{
    selectObject(QStringLiteral("customers"));
    selectObject(QStringLiteral("sales"));
    EXPECT_EQ(form->findChild<QTreeWidget *>(QStringLiteral("tvEvents")), nullptr);
    EXPECT_EQ(tableGroupTexts(), QStringList{QStringLiteral("Summary Report")});
    EXPECT_EQ(form->EventsTreeTag(), 7);
    EXPECT_EQ(form->tvEvents()->currentItem(), form->tvEvents()->topLevelItem(0));
}

// Catches a group node that leaves the editor writable or the toolbar enabled.
TEST_F(EventsEditorTest, ReadOnlyFollowsTheNodeKind)
{
    selectCustomersLeaf();
    EXPECT_TRUE(form->action(QStringLiteral("dxBarBtnClear"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("dxBarBtnUndo"))->isEnabled()) << "nothing to undo";
    type(QStringLiteral("typed"));
    EXPECT_TRUE(form->action(QStringLiteral("dxBarBtnUndo"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("dxBarBtnRedo"))->isEnabled());
    form->tvEvents()->setCurrentItem(tableGroup());
    EXPECT_TRUE(form->smEvent()->isReadOnly());
    EXPECT_TRUE(form->smEvent()->text().isEmpty());
    EXPECT_FALSE(form->action(QStringLiteral("dxBarBtnClear"))->isEnabled());
    form->tvEvents()->setCurrentItem(tableGroup()->child(0)->child(0));
    EXPECT_FALSE(form->smEvent()->isReadOnly());
}

// Catches a store that waits for nothing or never happens on focus-out, and a text equal to
// the default that stays stored and bold.
TEST_F(EventsEditorTest, StoresOnTimerAndFocusOut)
{
    selectCustomersLeaf();
    QTreeWidgetItem *leaf = form->tvEvents()->currentItem();
    type(QStringLiteral("mine"));
    QTimer *timer = form->timer(QStringLiteral("Timer3"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(form->PROJECT()->HasCustomCode(rowInsertingKey(QStringLiteral("customers"))));
    waitForTimeout(timer);
    EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(form->PROJECT()->HasCustomCode(rowInsertingKey(QStringLiteral("customers"))));
    EXPECT_TRUE(leaf->font(0).bold());
    EXPECT_TRUE(form->smEvent()->isModified()) << "a timer store keeps the mark";

    type(QStringLiteral("mine, again"));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(form->smEvent(), &out);
    EXPECT_EQ(form->PROJECT()->GetCustomCode(rowInsertingKey(QStringLiteral("customers")))->Code(),
              QStringLiteral("mine, again"));
    EXPECT_FALSE(form->smEvent()->isModified());

    // Another object of the same kind has no code of its own: the same leaf is not bold there.
    form->tvEvents()->setCurrentItem(tableGroup());
    selectObject(QStringLiteral("orders"));
    EXPECT_FALSE(leaf->font(0).bold());
    form->tvEvents()->setCurrentItem(tableGroup());
    selectObject(QStringLiteral("customers"));
    EXPECT_TRUE(leaf->font(0).bold());

    type(QStringLiteral("  default\n code "));
    waitForTimeout(timer);
    EXPECT_FALSE(form->PROJECT()->HasCustomCode(rowInsertingKey(QStringLiteral("customers"))));
    EXPECT_FALSE(leaf->font(0).bold());
}

// Catches a Clear that acts when the user answered No, and one that keeps the entry on Yes.
TEST_F(EventsEditorTest, ClearAsksFirst)
{
    selectCustomersLeaf();
    type(QStringLiteral("mine"));
    waitForTimeout(form->timer(QStringLiteral("Timer3")));
    MessageService::testQueue().push(TQueuedAnswer(mrNo));
    form->action(QStringLiteral("dxBarBtnClear"))->trigger();
    EXPECT_EQ(form->smEvent()->text(), QStringLiteral("mine"));
    EXPECT_TRUE(form->PROJECT()->HasCustomCode(rowInsertingKey(QStringLiteral("customers"))));
    EXPECT_EQ(MessageService::shownTexts(),
              QStringList{QStringLiteral("Are you sure you want to clear? This action cannot be "
                                         "undone.")});
    MessageService::testQueue().push(TQueuedAnswer(mrYes));
    form->action(QStringLiteral("dxBarBtnClear"))->trigger();
    EXPECT_EQ(form->smEvent()->text(), QStringLiteral("default code"));
    EXPECT_FALSE(form->PROJECT()->HasCustomCode(rowInsertingKey(QStringLiteral("customers"))));
    EXPECT_FALSE(form->EventBusy());
}

// Catches a failing store that leaves the flag set, which would freeze both trees for good.
TEST_F(EventsEditorTest, FailingModelResetsTheBusyFlag)
{
    selectCustomersLeaf();
    form->SetPROJECT(std::make_shared<TFailingProject>());
    type(QStringLiteral("mine"));
    waitForTimeout(form->timer(QStringLiteral("Timer3")));
    EXPECT_EQ(MessageService::shownTexts(), QStringList{QStringLiteral("refused")});
    EXPECT_FALSE(form->EventBusy());
}

// Catches an object tree that moves on while code is being stored.
TEST_F(EventsEditorTest, BusyFlagHoldsTheObjectTree)
{
    selectCustomersLeaf();
    type(QStringLiteral("typed for customers"));
    form->smEvent()->setProperty("tag", 1);
    selectObject(QStringLiteral("orders"));
    EXPECT_EQ(form->smEvent()->text(), QStringLiteral("typed for customers"));
    EXPECT_EQ(form->PROJECT()->Database()->Tables()->CurrentName(), QStringLiteral("customers"));
    form->smEvent()->setProperty("tag", 0);
    selectObject(QStringLiteral("orders"));
    EXPECT_EQ(form->PROJECT()->Database()->Tables()->CurrentName(), QStringLiteral("orders"));
}

// Catches a click on another object that the busy flag refuses but whose highlight stays: the
// tree must go on showing the object whose code is being stored.
TEST_F(EventsEditorTest, BusyFlagKeepsTheTreesHighlightOnAClick)
{
    selectCustomersLeaf();
    QTreeWidget *tree = form->TreeView1();
    QTreeWidgetItem *customers = objectNode(QStringLiteral("customers"));
    QTreeWidgetItem *orders = objectNode(QStringLiteral("orders"));
    form->show();
    tree->scrollToItem(orders);
    form->smEvent()->setProperty("tag", 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(orders).center());
    QCoreApplication::processEvents();
    form->smEvent()->setProperty("tag", 0);
    EXPECT_EQ(form->PROJECT()->Database()->Tables()->CurrentName(), QStringLiteral("customers"));
    EXPECT_EQ(tree->currentItem(), customers);
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem *>{customers});
}

// Catches completion offering fields that do not begin with the word (or "_" and the word), or
// out of field order.
TEST_F(EventsEditorTest, CompletionOffersMatchingFieldVariables)
{
    EXPECT_EQ(Generation::completionEntries({QStringLiteral("xcust"), QStringLiteral("CustomerID"),
                                             QStringLiteral("Name"), QStringLiteral("_customer"),
                                             QStringLiteral("cus")},
                                            QStringLiteral("cust")),
              QStringList({QStringLiteral("{{{CustomerID}}}"), QStringLiteral("{{{_customer}}}")}));
    selectCustomersLeaf();
    type(QStringLiteral("cust"));
    form->smEvent()->setCursorPosition(0, 4);
    form->smEventFillCompletionList();
    EXPECT_TRUE(form->smEvent()->isListActive());
}

// Catches a Word wrap button that is not stored or does not wrap the editor.
TEST_F(EventsEditorTest, WordWrapIsStoredAndWraps)
{
    selectCustomersLeaf();
    QAction *wrap = form->action(QStringLiteral("dxBarBtnWordWrap"));
    ASSERT_FALSE(wrap->isChecked());
    wrap->trigger();
    EXPECT_EQ(form->smEvent()->wrapMode(), QsciScintilla::WrapWord);
    EXPECT_TRUE(TSettingsStore::program().readBool(QStringLiteral("Settings/General"),
                                                   QStringLiteral("WordWrap"), false));
    wrap->trigger();
    EXPECT_EQ(form->smEvent()->wrapMode(), QsciScintilla::WrapNone);
    EXPECT_FALSE(TSettingsStore::program().readBool(QStringLiteral("Settings/General"),
                                                    QStringLiteral("WordWrap"), true));
}

// Catches a repository that keeps the old kind's snippets, reloads for the same kind, uses the
// clipboard, or inserts in more than one undo step.
TEST_F(EventsEditorTest, RepositoryFollowsTheEventAndInsertsAtTheCaret)
{
    selectCustomersLeaf();
    form->action(QStringLiteral("dxBarBtnCodeRepository"))->trigger();
    TfrmCodeRepository *repository = form->CodeRepository();
    ASSERT_NE(repository, nullptr);
    EXPECT_TRUE(repository->isVisible());
    EXPECT_EQ(repository->CodeType(), 0);
    ASSERT_EQ(repository->Snippets().size(), 1u);
    EXPECT_EQ(repository->Snippets()[0].Name, QStringLiteral("S"));

    QApplication::clipboard()->setText(QStringLiteral("the user's clipboard"));
    type(QStringLiteral("before after"));
    form->smEvent()->setCursorPosition(0, 7);
    repository->selectSnippet(0);
    EXPECT_TRUE(repository->Add());
    EXPECT_EQ(form->smEvent()->text(), QStringLiteral("before // s\nlog();after"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's clipboard"));
    form->smEvent()->undo();
    EXPECT_EQ(form->smEvent()->text(), QStringLiteral("before after"));

    // Another server event keeps the list; a client script reloads it with the client snippets.
    const auto *before = repository->Snippets().data();
    form->tvEvents()->setCurrentItem(
        form->tvEvents()->topLevelItem(0)->child(1)->child(0)->child(0));
    EXPECT_EQ(repository->Snippets().data(), before);
    form->tvEvents()->setCurrentItem(
        form->tvEvents()->topLevelItem(1)->child(0)->child(0)->child(0));
    EXPECT_EQ(repository->CodeType(), 1);
    ASSERT_EQ(repository->Snippets().size(), 1u);
    EXPECT_EQ(repository->Snippets()[0].Name, QStringLiteral("C"));
    repository->close();
}

} // namespace

namespace {

// Catches a broken catalogue that stops start-up unnamed, or leaves half a tree.
TEST(EventsCatalogueStartUp, BrokenCatalogueIsNamedAndTheTreeStaysEmpty)
{
    QTemporaryDir settings;
    QTemporaryDir base;
    MessageService::clearTest();
    TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
    TestEnvironment::writeText(base.filePath(QStringLiteral("src/phpcodebase.xml")),
                               QStringLiteral("<varnisto.codebase><customscripts>"));
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"), base.path());
    TMainForm form;
    EXPECT_EQ(MessageService::shownTexts().filter(QStringLiteral("phpcodebase.xml")).size(), 1)
        << MessageService::shownTexts().join('\n').toStdString();
    ASSERT_NE(form.tvEvents(), nullptr);
    EXPECT_EQ(form.tvEvents()->topLevelItemCount(), 0);
    EXPECT_TRUE(form.smEvent()->isReadOnly());
    MessageService::clearTest();
}

} // namespace

namespace {

// The Code tab's tree and editor wait for the tab: made at its first show or when first asked
// for, as the start made them before.
class EventsPageOnDemandTest : public TProgramSettingsTest
{
protected:
    void SetUp() override
    {
        TProgramSettingsTest::SetUp();
        TestEnvironment::writeText(base.filePath(QStringLiteral("src/phpcodebase.xml")),
                                   QString::fromUtf8(kCatalogue));
        useBaseFolder(base.path());
        form = std::make_unique<TMainForm>();
    }
    void TearDown() override
    {
        form.reset();
        TProgramSettingsTest::TearDown();
    }
    // The tree as the start used to leave it: every node open, the first top node current.
    void expectTreeAsAtStart()
    {
        QTreeWidget *tree = form->findChild<QTreeWidget *>(QStringLiteral("tvEvents"));
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Server Events"));
        EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Client Scripts"));
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
        EXPECT_TRUE(tree->topLevelItem(0)->child(0)->child(0)->isExpanded());
        auto *editor = form->findChild<TCodeEditor *>(QStringLiteral("smEvent"));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isReadOnly());
        EXPECT_TRUE(editor->text().isEmpty());
        EXPECT_EQ(form->EditorBar->parentWidget(), editor->parentWidget())
            << "the Editor bar stands above the editor";
    }

    QTemporaryDir base;
    std::unique_ptr<TMainForm> form;
};

// Catches a start that still makes the tree and the editor, or one that stops reading the
// catalogue or placing the Editor bar (whose place the stored window layout depends on).
TEST_F(EventsPageOnDemandTest, StartReadsTheCatalogueAndMakesNeitherTreeNorEditor)
{
    EXPECT_EQ(form->findChild<QTreeWidget *>(QStringLiteral("tvEvents")), nullptr);
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("smEvent")), nullptr);
    EXPECT_EQ(form->EventsCatalogueData().sides.size(), 2u);
    EXPECT_NE(form->EditorBar->parentWidget(), form.get())
        << "the Editor bar is not among the window's toolbars";
    for (const char *name : {"dxBarBtnUndo", "dxBarBtnClear", "dxBarBtnCodeRepository"})
        EXPECT_FALSE(form->action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_EQ(form->SelectedEvent(), nullptr);
}

// Catches a Code tab that shows empty, or a tree that differs from the one the start made.
TEST_F(EventsPageOnDemandTest, FirstShowOfTheCodeTabMakesTheTree)
{
    form->show();
    form->pcMain->setCurrentWidget(form->tsGrids);
    form->PageControl1->setCurrentWidget(form->TabEvents);
    QCoreApplication::sendPostedEvents();
    expectTreeAsAtStart();
}

// Catches a caller that reaches the tree before the tab was ever shown and gets nothing.
TEST_F(EventsPageOnDemandTest, AskingForTheTreeMakesItWithoutTheTab)
{
    ASSERT_NE(form->tvEvents(), nullptr);
    expectTreeAsAtStart();
    EXPECT_FALSE(form->TabEvents->isVisible());
}

} // namespace
