// The editable combo box of Platform::makeEditable against one made by QComboBox::setEditable:
// the same box, completer and drop-down list, the list made only when it is first opened.
#include "platform/EditableCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct TBoxes
{
    TBoxes()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QComboBox *box : {&byQt, &cheap}) {
            box->setParent(&window);
            layout->addWidget(box);
        }
        byQt.setEditable(true);
        Platform::makeEditable(cheap);
        for (QComboBox *box : {&byQt, &cheap}) {
            box->setInsertPolicy(QComboBox::NoInsert);
            for (int i = 0; i < 30; ++i)
                box->addItem(QStringLiteral("server %1").arg(i));
            box->setEditText(QStringLiteral("typed"));
        }
    }
    QWidget window;
    QComboBox byQt;
    QComboBox cheap;
};

// The drop-down list of the box as it is drawn when opened.
QImage openedList(QComboBox &box)
{
    box.showPopup();
    QTest::qWait(50);
    const QImage picture = box.view()->window()->grab().toImage();
    box.hidePopup();
    QTest::qWait(50);
    return picture;
}

// Catches a box that is not editable, completes otherwise, or asks for another size.
TEST(EditableCombo, IsTheBoxSetEditableMakes)
{
    TBoxes boxes;
    EXPECT_TRUE(boxes.cheap.isEditable());
    ASSERT_NE(boxes.cheap.completer(), nullptr);
    EXPECT_EQ(boxes.cheap.completer()->completionMode(), boxes.byQt.completer()->completionMode());
    EXPECT_EQ(boxes.cheap.completer()->caseSensitivity(),
              boxes.byQt.completer()->caseSensitivity());
    EXPECT_EQ(boxes.cheap.lineEdit()->palette(), boxes.byQt.lineEdit()->palette());
    EXPECT_EQ(boxes.cheap.size(), boxes.byQt.size());
    EXPECT_EQ(boxes.cheap.focusPolicy(), boxes.byQt.focusPolicy());
    EXPECT_EQ(boxes.cheap.currentText(), QStringLiteral("typed"));
    // Neither box has the focus, which would draw its frame otherwise.
    boxes.window.setFocusPolicy(Qt::StrongFocus);
    boxes.window.show();
    boxes.window.setFocus();
    QTest::qWait(50);
    EXPECT_EQ(boxes.cheap.sizeHint(), boxes.byQt.sizeHint());
    EXPECT_EQ(boxes.cheap.grab().toImage(), boxes.byQt.grab().toImage());
}

// Catches a list made at once again (the cost this saves), or one that opens looking otherwise.
TEST(EditableCombo, ListIsMadeWhenFirstOpenedAndLooksTheSame)
{
    TBoxes boxes;
    EXPECT_EQ(boxes.cheap.findChild<QAbstractItemView *>(), nullptr);
    boxes.window.show();
    QTest::qWait(50);
    const QImage cheap = openedList(boxes.cheap);
    const QImage byQt = openedList(boxes.byQt);
    EXPECT_NE(boxes.cheap.findChild<QAbstractItemView *>(), nullptr);
    EXPECT_EQ(boxes.cheap.itemDelegate()->metaObject()->className(),
              std::string(boxes.byQt.itemDelegate()->metaObject()->className()));
    EXPECT_EQ(boxes.cheap.view()->verticalScrollBarPolicy(),
              boxes.byQt.view()->verticalScrollBarPolicy());
    EXPECT_EQ(cheap, byQt);
}

// Catches a box with a list of its own (a font box) left with the list's old delegate.
TEST(EditableCombo, BoxWithItsListMadeAlreadyIsMadeEditableByQt)
{
    QComboBox box;
    box.view();
    Platform::makeEditable(box);
    QComboBox byQt;
    byQt.view();
    byQt.setEditable(true);
    EXPECT_TRUE(box.isEditable());
    EXPECT_EQ(std::string(box.itemDelegate()->metaObject()->className()),
              byQt.itemDelegate()->metaObject()->className());
}

} // namespace
