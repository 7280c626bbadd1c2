#include "app/MainForm.h"

#include "model/ProjectBuilder.h"
#include "objects/ObjectKinds.h"
#include "platform/BandedTreeGrid.h"
#include "platform/DrawingHold.h"
#include "platform/PropertyGrid.h"
#include "tests/objects/ObjectTreeFixture.h"
#include "ui/Icons.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The picture label of a status bar panel (made before the panel's text).
QLabel *statusPicture(const TMainForm &form, int panel)
{
    const auto *box = form.findChild<QWidget *>(QStringLiteral("StatusBarPanel%1").arg(panel));
    const QList<QLabel *> labels =
        box ? box->findChildren<QLabel *>(Qt::FindDirectChildrenOnly) : QList<QLabel *>();
    return labels.isEmpty() ? nullptr : labels.first();
}

// The window shown, its layouts and drawing done, as a user sees it between two clicks.
void settle()
{
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
}

// Catches a status panel that keeps the picture of the object selected before when the next one
// names another picture, or that shows a picture when none is named.
TEST_F(ObjectTreeTest, StatusPanelPictureFollowsTheImageNamed)
{
    const QIcon field = Icons::image(Objects::fieldImage);
    const QIcon key = Icons::image(Objects::keyFieldImage);
    QLabel *picture = statusPicture(*form, 3);
    ASSERT_NE(picture, nullptr);

    form->SetStatusPanel(3, QStringLiteral("name"), field);
    EXPECT_FALSE(picture->isHidden());
    EXPECT_EQ(picture->pixmap().toImage(), field.pixmap(16, 16).toImage());
    form->SetStatusPanel(3, QStringLiteral("code"), field);
    EXPECT_EQ(form->StatusPanelText(3), QStringLiteral("code"));
    EXPECT_EQ(picture->pixmap().toImage(), field.pixmap(16, 16).toImage());
    form->SetStatusPanel(3, QStringLiteral("id"), key);
    EXPECT_EQ(picture->pixmap().toImage(), key.pixmap(16, 16).toImage());
    EXPECT_NE(picture->pixmap().toImage(), field.pixmap(16, 16).toImage());
    form->SetStatusPanel(3, QString(), QIcon());
    EXPECT_TRUE(picture->isHidden());
    EXPECT_TRUE(picture->pixmap().isNull());
    form->SetStatusPanel(3, QStringLiteral("id"), key);
    EXPECT_FALSE(picture->isHidden());
    EXPECT_EQ(picture->pixmap().toImage(), key.pixmap(16, 16).toImage());
}

// Catches the main window's pages no longer laid out when their tab bar asks for another size
// once objects have been selected (the pages let a layout request through only when something
// they lay out changed). The bar's own caption change reaches the pages by that request only.
TEST_F(ObjectTreeTest, PagesLayOutATabCaptionThatChangesAfterSelections)
{
    Model::ProjectBuilder builder;
    builder.addTables(2, 3);
    open(builder);
    form->show();
    settle();
    click(child(category(0), QStringLiteral("table1")));
    click(child(category(0), QStringLiteral("table2"))->child(1));
    settle();

    QTabWidget *pages = form->PageControl1;
    QTabBar *bar = pages->tabBar();
    const int fields = pages->indexOf(form->TabFields);
    const QString caption = bar->tabText(fields);
    const int width = bar->width();
    bar->setTabText(fields, caption + QStringLiteral(" of the object selected in the tree"));
    settle();
    EXPECT_GT(bar->width(), width);
    EXPECT_GE(bar->width(), bar->tabRect(bar->count() - 1).right());
    bar->setTabText(fields, caption);
    settle();
    EXPECT_EQ(bar->width(), width);
}

// Catches the fields grid left without drawing, or focused on another row, after a field of the
// object the grid shows is selected in the tree, and after the next object is.
TEST_F(ObjectTreeTest, FieldOfTheShownObjectKeepsTheFieldsGridDrawing)
{
    Model::ProjectBuilder builder;
    builder.addTables(2, 3);
    open(builder);
    QTreeWidgetItem *first = child(category(0), QStringLiteral("table1"));
    click(first);
    click(first->child(2));
    EXPECT_TRUE(form->tlFields->updatesEnabled());
    EXPECT_EQ(form->tlFields->currentIndex().row(), 2);
    ASSERT_NE(form->GetCurrentField(), nullptr);
    EXPECT_EQ(form->GetCurrentField()->Name(), first->child(2)->text(0));
    click(child(category(0), QStringLiteral("table2")));
    EXPECT_TRUE(form->tlFields->updatesEnabled());
    EXPECT_EQ(form->tlFields->currentIndex().row(), 0);
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("table2"));
}

// Catches the panels loaded twice for a field selected in the tree (once by the fields grid's own
// focus handling and again after it), and a selection that leaves the window held or a grid
// without drawing now that grids refilled under the held window keep their updates on.
TEST_F(ObjectTreeTest, FieldSelectionLoadsThePanelsOnceAndLeavesEveryGridDrawing)
{
    Model::ProjectBuilder builder;
    builder.addTables(2, 3);
    open(builder);
    form->show();
    settle();
    QTreeWidgetItem *first = child(category(0), QStringLiteral("table1"));
    click(first);
    int loads = form->FocusedNodeChanges();
    click(first->child(2));
    EXPECT_EQ(form->FocusedNodeChanges(), loads + 1);
    ASSERT_NE(form->GetCurrentField(), nullptr);
    EXPECT_EQ(form->GetCurrentField()->Name(), first->child(2)->text(0));
    EXPECT_EQ(form->tlFields->currentIndex().row(), 2);
    loads = form->FocusedNodeChanges();
    click(child(category(0), QStringLiteral("table2"))->child(1));
    EXPECT_GE(form->FocusedNodeChanges(), loads + 1);
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("table2"));
    EXPECT_EQ(form->tlFields->currentIndex().row(), 1);
    settle();

    EXPECT_FALSE(TDrawingHeld::holds(form.get()));
    EXPECT_TRUE(form->tlFields->updatesEnabled());
    const QList<TPropertyGrid *> grids = form->findChildren<TPropertyGrid *>();
    EXPECT_FALSE(grids.isEmpty());
    for (const TPropertyGrid *grid : grids) {
        SCOPED_TRACE(grid->objectName().toStdString());
        EXPECT_TRUE(grid->updatesEnabled());
    }
}

} // namespace
