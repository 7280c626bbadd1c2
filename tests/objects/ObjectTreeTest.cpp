#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "objects/ObjectKindList.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectTreeNodes.h"
#include "objects/ObjectTreeRoles.h"
#include "platform/SettingsStore.h"
#include "tests/objects/ObjectTreeFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace ObjectTree;

// Catches a node that answers a role it was never given, loses its icon when only its image is
// named, lets the image win over an icon set on it, or changes a role in a tree without the
// view hearing of it (the state box and its hot form would not be drawn anew).
TEST(ObjectTreeNodeTest, RolesLiveInTheNodeAndTheViewHearsOfChanges)
{
    QTreeWidget tree;
    QTreeWidgetItem *node =
        makeNode(nrObject, QStringLiteral("orders"), Objects::fieldImage, QStringLiteral("orders"));
    tree.addTopLevelItem(node);
    EXPECT_EQ(node->text(0), QStringLiteral("orders"));
    EXPECT_EQ(node->data(0, RoleNode), QVariant(int(nrObject)));
    EXPECT_EQ(node->data(0, RoleObject), QVariant(QStringLiteral("orders")));
    EXPECT_EQ(node->data(0, RoleState), QVariant(-1));
    for (int unset : {RoleField, RoleError, RoleKindCode})
        EXPECT_FALSE(node->data(0, unset).isValid()) << unset;
    EXPECT_FALSE(node->data(1, RoleNode).isValid());
    EXPECT_EQ(node->icon(0).cacheKey(), imageIcon(Objects::fieldImage).cacheKey());

    int changes = 0;
    QObject::connect(tree.model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    setStateIcon(node, Objects::stateGenerated);
    EXPECT_EQ(node->data(0, RoleState), QVariant(int(Objects::stateGenerated)));
    EXPECT_GE(changes, 1);
    const int afterState = changes;
    node->setData(0, RoleState, int(Objects::stateGenerated));
    EXPECT_EQ(changes, afterState) << "an unchanged value is no change";
    node->setData(0, RoleImage, Objects::keyFieldImage);
    EXPECT_GT(changes, afterState);
    EXPECT_EQ(node->icon(0).cacheKey(), imageIcon(Objects::keyFieldImage).cacheKey());
    const QIcon own = imageIcon(Objects::databaseImage);
    node->setIcon(0, own);
    EXPECT_EQ(node->icon(0).cacheKey(), own.cacheKey());
}

// Catches categories out of order, missing images, objects filed under the wrong category
// (a table named "Views" taken for the category), or field nodes with the wrong key image.
TEST_F(ObjectTreeTest, RootAndCategoriesInOrderWithImages)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 3);
    auto views = builder.addTable(QStringLiteral("Views"));
    builder.addField(*views, QStringLiteral("id"), 3)->SetIsPrimaryKey(true);
    builder.addTable(QStringLiteral("v1"), QStringLiteral("VIEW"));
    builder.addTable(QStringLiteral("cv"), QStringLiteral("CUSTOMVIEW"));
    builder.addTable(QStringLiteral("r1"), QStringLiteral("REPORT"))
        ->SetReportKind(QStringLiteral("summary"));
    builder.addTable(QStringLiteral("file1"), QStringLiteral("REPORT"))
        ->SetReportKind(QStringLiteral("custom"));
    builder.addTable(QStringLiteral("lt"), QStringLiteral("LINKTABLE"));
    open(builder);

    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    EXPECT_EQ(rootNode()->text(0), QStringLiteral("shop"));
    EXPECT_EQ(rootNode()->data(0, RoleImage).toInt(), 4);
    const struct
    {
        const char *text;
        int image;
        const char *object;
        int objectImage;
    } expected[] = {{"Tables", 34, "table1", 20},        {"Views", 35, "v1", 27},
                    {"Custom Views", 70, "cv", 71},      {"Reports", 68, "r1", 69},
                    {"Custom Files", 119, "file1", 120}, {"Linked Tables", 121, "lt", 122}};
    ASSERT_EQ(rootNode()->childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(category(i)->text(0), QString::fromUtf8(expected[i].text));
        EXPECT_EQ(category(i)->data(0, RoleNode).toInt(), int(nrCategory));
        EXPECT_EQ(category(i)->data(0, RoleImage).toInt(), expected[i].image);
        QTreeWidgetItem *node = child(category(i), QString::fromUtf8(expected[i].object));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->data(0, RoleImage).toInt(), expected[i].objectImage);
        EXPECT_EQ(node->data(0, RoleState).toInt(), 1);
    }
    QTreeWidgetItem *viewsTable = child(category(0), QStringLiteral("Views"));
    ASSERT_NE(viewsTable, nullptr);
    EXPECT_EQ(viewsTable->data(0, RoleNode).toInt(), int(nrObject));
    ASSERT_EQ(viewsTable->childCount(), 1);
    EXPECT_EQ(viewsTable->child(0)->data(0, RoleImage).toInt(), 38);
    EXPECT_EQ(child(category(0), QStringLiteral("table1"))->child(1)->data(0, RoleImage).toInt(),
              8);
    EXPECT_EQ(form->ObjectKindList().count(), 7);
}

// Catches a custom view or linked table in error shown without its error image, hint or greyed
// node, or a table given the error hint.
TEST_F(ObjectTreeTest, ErrorsGiveImageHintAndGreyedLinkedTables)
{
    Model::ProjectBuilder builder;
    builder.addTable(QStringLiteral("cv"), QStringLiteral("CUSTOMVIEW"))
        ->setErrorText(QStringLiteral("bad SQL"));
    builder.addTable(QStringLiteral("lt"), QStringLiteral("LINKTABLE"))
        ->setErrorText(QStringLiteral("gone"));
    builder.addTable(QStringLiteral("t"))->setErrorText(QStringLiteral("odd"));
    open(builder);
    QTreeWidgetItem *cv = child(category(2), QStringLiteral("cv"));
    EXPECT_EQ(cv->data(0, RoleImage).toInt(), 79);
    EXPECT_EQ(cv->toolTip(0), QStringLiteral("Error: bad SQL"));
    QTreeWidgetItem *lt = child(category(5), QStringLiteral("lt"));
    EXPECT_FALSE(lt->isDisabled()) << "greyed, yet it can be clicked";
    EXPECT_TRUE(lt->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(lt->foreground(0).color(),
              QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(lt->toolTip(0), QStringLiteral("Error: gone"));
    EXPECT_TRUE(child(category(0), QStringLiteral("t"))->toolTip(0).isEmpty());

    click(cv);
    EXPECT_EQ(form->StatusPanelText(2), QStringLiteral("cv"));
    EXPECT_EQ(form->StatusPanelImage(2), 71);
    click(lt);
    EXPECT_EQ(tree()->currentItem(), lt);
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("lt"));
}

// Catches a search box that is not wired to its timer: typing into it never brings the object
// found to the top of the tree. The node is scrolled to, not selected.
TEST_F(ObjectTreeTest, TypingInTheSearchBoxBringsTheFoundObjectToTheTop)
{
    Model::ProjectBuilder builder;
    builder.addTables(60, 2);
    open(builder);
    form->resize(1000, 500);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTreeWidgetItem *selected = tree()->currentItem();
    QTreeWidgetItem *target = child(category(0), QStringLiteral("table30"));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(tree()->itemAt(QPoint(4, 2)), target);
    QTest::keyClicks(form->edSearchTreeView, QStringLiteral("TABLE30"));
    EXPECT_TRUE(form->timer(QStringLiteral("SearchTreeViewTimer"))->isActive());
    QTest::qWait(500);
    EXPECT_EQ(tree()->itemAt(QPoint(4, 2)), target)
        << tree()->itemAt(QPoint(4, 2))->text(0).toStdString();
    EXPECT_EQ(tree()->currentItem(), selected);
}

// Catches the object's Table tab missing, shown as an empty page for an object, or left shown
// with the tables grid.
TEST_F(ObjectTreeTest, AnObjectShowsItsTableTabOnlyWithContent)
{
    Model::ProjectBuilder builder;
    builder.addTables(2, 2);
    open(builder);
    ASSERT_NE(form->TabTable, nullptr);
    QTabWidget *pages = form->PageControl1;
    EXPECT_EQ(pages->tabText(pages->indexOf(form->TabTable)), QStringLiteral("Table"));
    EXPECT_LT(pages->indexOf(form->TabTable), pages->indexOf(form->TabEvents));
    click(child(category(0), QStringLiteral("table1")));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(form->TabTable)));
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(form->TabEvents)));
    auto *content = new QWidget(form->TabTable);
    click(child(category(0), QStringLiteral("table2")));
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(form->TabTable)));
    delete content;
    click(category(0));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(form->TabTable)));
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(form->TabTables)));
}

// Catches GetFld2 and GetFld5 of the main window listing other fields than the lookup fields
// with a fixed choice and the fields of the registration page.
TEST_F(ObjectTreeTest, GetFld2AndGetFld5ListTheirFields)
{
    Model::ProjectBuilder builder;
    auto table = builder.addTable(QStringLiteral("people"));
    builder.addField(*table, QStringLiteral("id"), 3);
    auto country = builder.addField(*table, QStringLiteral("country"), 202, 20);
    country->SetLookupKind(QStringLiteral("Table"));
    country->SetLinkTable(QStringLiteral("countries"));
    country->SetEditTag(QStringLiteral("SELECT"));
    auto typed = builder.addField(*table, QStringLiteral("typed"), 202, 20);
    typed->SetLookupKind(QStringLiteral("Table"));
    typed->SetLinkTable(QStringLiteral("countries"));
    typed->SetEditTag(QStringLiteral("TEXT"));
    builder.addField(*table, QStringLiteral("email"), 202, 80)->SetOnRegisterPage(true);
    open(builder);
    const auto names = [](const QList<std::pair<QString, QVariant>> &list) {
        QStringList texts;
        for (const auto &entry : list)
            texts << entry.first;
        return texts;
    };
    QList<std::pair<QString, QVariant>> list;
    form->GetFld2(QStringLiteral("people"), list);
    EXPECT_EQ(names(list), (QStringList{QString(), QStringLiteral("country")}));
    form->GetFld5(QStringLiteral("people"), list);
    EXPECT_EQ(names(list), (QStringList{QString(), QStringLiteral("email")}));
}

// Catches the tree's rebuild leaving the Connect button usable while it runs (its lookup found
// nothing), or not giving it back afterwards.
TEST_F(ObjectTreeTest, ConnectWaitsWhileTheTreeIsBuilt)
{
    Model::ProjectBuilder builder;
    builder.addTables(200, 1);
    open(builder);
    form->TabDatabaseShow();
    ASSERT_NE(form->BtnConnect, nullptr);
    form->BtnConnect->setEnabled(true);
    bool seen = false;
    bool enabledMeanwhile = true;
    QTimer::singleShot(0, form.get(), [&] {
        seen = true;
        enabledMeanwhile = form->BtnConnect->isEnabled();
    });
    form->BrowseData();
    ASSERT_TRUE(seen) << "the rebuild lets pending events run";
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(form->BtnConnect->isEnabled());
}

// Catches a database file's name shown in another case than the file system's ("LIBRARY.DB"
// for library.db), as the connection leaves it in the database's name.
TEST_F(ObjectTreeTest, DatabaseFileNameKeepsItsCase)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 1);
    open(builder);
    const KTVDatabasePtr db = form->PROJECT()->Database();
    db->SetDbType(QStringLiteral("SQLITE"));
    db->SetDbName(QStringLiteral("LIBRARY.DB"));
    db->SetDbPhyPath(QStringLiteral("/srv/data/library.db"));
    form->BrowseData();
    EXPECT_EQ(rootNode()->text(0), QStringLiteral("library.db"));
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("library.db"));
}

// Catches a click that does not make the object current, a field node that selects a field of
// another object ("Äpfel" against "äpfel"), or a status bar that does not follow.
TEST_F(ObjectTreeTest, ClickingObjectsAndFieldsMakesThemCurrent)
{
    Model::ProjectBuilder builder;
    auto upper = builder.addTable(QStringLiteral("Äpfel"));
    builder.addField(*upper, QStringLiteral("sorte"), 202, 20)->SetIsPrimaryKey(true);
    builder.addField(*upper, QStringLiteral("preis"), 6);
    auto lower = builder.addTable(QStringLiteral("äpfel"));
    builder.addField(*lower, QStringLiteral("kiste"), 3);
    open(builder);

    QTreeWidgetItem *upperNode = child(category(0), QStringLiteral("Äpfel"));
    QTreeWidgetItem *lowerNode = child(category(0), QStringLiteral("äpfel"));
    ASSERT_NE(upperNode, nullptr);
    ASSERT_NE(lowerNode, nullptr);

    click(lowerNode);
    EXPECT_EQ(tables()->CurrentName(), QStringLiteral("äpfel"));
    EXPECT_EQ(form->StatusPanelText(1), QStringLiteral("shop"));
    EXPECT_EQ(form->StatusPanelText(2), QStringLiteral("äpfel"));
    EXPECT_EQ(form->StatusPanelImage(2), 20);
    EXPECT_EQ(lowerNode->child(0)->text(0), QStringLiteral("kiste"));

    click(upperNode->child(1));
    EXPECT_EQ(tables()->CurrentName(), QStringLiteral("Äpfel"));
    ASSERT_NE(form->GetCurrentField(), nullptr);
    EXPECT_EQ(form->GetCurrentField()->Name(), QStringLiteral("preis"));
    EXPECT_EQ(form->StatusPanelText(3), QStringLiteral("preis"));
    EXPECT_EQ(form->StatusPanelImage(3), 8);

    click(upperNode->child(0));
    EXPECT_EQ(form->StatusPanelText(3), QStringLiteral("sorte"));
    EXPECT_EQ(form->StatusPanelImage(3), 38);
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsGrids);

    click(rootNode());
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);
}

// Catches a move to another object that loses the Fields tab shown before.
TEST_F(ObjectTreeTest, MovingToAnotherObjectKeepsTheTabShown)
{
    Model::ProjectBuilder builder;
    builder.addTables(2, 2);
    open(builder);
    click(child(category(0), QStringLiteral("table1")));
    form->PageControl1->setCurrentWidget(form->TabEvents);
    click(child(category(0), QStringLiteral("table2")));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabEvents);
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabTables)));
    click(category(0));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabTables);
}

// Catches "Show Loaded Tables Only" ignored under dynamic loading, or applied without it.
TEST_F(ObjectTreeTest, ShowLoadedTablesOnlyFiltersTheTree)
{
    Model::ProjectBuilder builder;
    builder.addTables(3, 1);
    builder.project()->database()->tables()->table(QStringLiteral("table2"))->setLoaded(false);
    open(builder);
    form->ROOT()->SetSetting(QStringLiteral("ShowLoadedTablesOnly"), QStringLiteral("True"));
    form->BrowseData();
    EXPECT_EQ(category(0)->childCount(), 3) << "dynamic loading is off";

    form->PROJECT()->SetDynamicLoad(true);
    form->BrowseData();
    EXPECT_EQ(category(0)->childCount(), 2);
    EXPECT_EQ(child(category(0), QStringLiteral("table2")), nullptr);
    EXPECT_EQ(form->ObjectKindList().indexOf(QStringLiteral("table2")), -1);
    EXPECT_EQ(form->LoadedTables(false), QStringLiteral("table1\ntable3\n"));

    form->dxBarBtnShowLoadedTablesOnlyClick(false);
    EXPECT_EQ(category(0)->childCount(), 3);
}

// Catches a right click that flips "generate" while it opens the popup, or a left click on
// the state box that leaves the model or the icon unchanged.
TEST_F(ObjectTreeTest, LeftClickOnTheStateBoxFlipsGenerate)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 1);
    open(builder);
    form->show();
    QTreeWidgetItem *node = child(category(0), QStringLiteral("table1"));
    tree()->scrollToItem(node);
    const QRect box = form->stateIconRect(node);
    ASSERT_FALSE(box.isEmpty());
    const KTVTablePtr table = tables()->ItemByName(QStringLiteral("table1"));

    QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, box.center());
    EXPECT_TRUE(table->TblGen());
    EXPECT_EQ(node->data(0, RoleState).toInt(), 1);

    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(table->TblGen());
    EXPECT_EQ(node->data(0, RoleState).toInt(), 2);
    EXPECT_EQ(node->checkState(0), Qt::Unchecked);

    const QRect text = tree()->visualItemRect(node);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                      QPoint(text.right() - 2, text.center().y()));
    EXPECT_FALSE(table->TblGen()) << "a click beside the box";
}

// Catches panels 2 and 3 showing something for a database without objects.
TEST_F(ObjectTreeTest, NoObjectsGivesEmptyObjectPanels)
{
    Model::ProjectBuilder builder;
    open(builder);
    EXPECT_EQ(rootNode()->childCount(), 6);
    click(category(0));
    EXPECT_EQ(form->StatusPanelText(1), QStringLiteral("shop"));
    EXPECT_TRUE(form->StatusPanelText(2).isEmpty());
    EXPECT_EQ(form->StatusPanelImage(2), -1);
    EXPECT_TRUE(form->StatusPanelText(3).isEmpty());
    EXPECT_EQ(form->StatusPanelImage(3), -1);
}

} // namespace
