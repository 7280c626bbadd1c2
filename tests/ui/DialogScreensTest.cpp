// Pictures of the message box and the colour picker for a person to look at. Runs only when
// VARNISTO_SCREENS_DIR names a folder (for instance under xvfb-run with "-platform xcb").
#include "ui/WebColorForm.h"
#include "ui/qvMessageBoxDlg.h"

#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include "tests/main/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using TestEnvironment::saveScreen;
using TestEnvironment::screensFolder;

} // namespace

// Not a check: writes the pictures that are looked at by eye.
TEST(DialogScreens, MessageBoxWithThreeButtonsAndShowAgainBox)
{
    if (screensFolder().isEmpty())
        GTEST_SKIP() << "VARNISTO_SCREENS_DIR is not set";
    TqvMessageBoxDlg box;
    box.ShowAgainBox = true;
    box.MessageAlignment.Spacing = 5;
    TqvMessageBoxWindow built = box.Build(
        QStringLiteral("Varnisto"),
        QStringLiteral("No tables are selected to generate. The default page will have no table to "
                       "display.\r\nDo you want to continue?"),
        std::nullopt, mbYes | mbNo | mbCancel, mtWarning, 0);
    saveScreen(*built.window, QStringLiteral("messagebox-three-buttons.png"));
}

// Not a check: the picker on each of its tabs.
TEST(DialogScreens, ColourPickerOnEachTab)
{
    if (screensFolder().isEmpty())
        GTEST_SKIP() << "VARNISTO_SCREENS_DIR is not set";
    const char *names[] = {"picker-browser.png", "picker-named.png", "picker-grayscale.png"};
    for (int tab = 0; tab < 3; ++tab) {
        TWebColorForm form(100, 100, 20, QStringLiteral("Settings\\Screens"),
                           QColor(0xFF, 0x80, 0x00));
        form.Timer1.stop();
        form.show();
        form.cxTabControl1->setCurrentIndex(tab);
        saveScreen(form, QString::fromLatin1(names[tab]));
        form.reject();
    }
}

// Catches an eye-dropper that samples the wrong pixel or none on a desktop that can be sampled.
// Needs a real display, so it runs with the pictures.
TEST(DialogScreens, EyeDropperSamplesThePixelUnderTheMouse)
{
    if (screensFolder().isEmpty())
        GTEST_SKIP() << "VARNISTO_SCREENS_DIR is not set";
    QWidget red;
    red.setWindowFlag(Qt::FramelessWindowHint);
    red.setAutoFillBackground(true);
    QPalette palette = red.palette();
    palette.setColor(QPalette::Window, QColor(0x12, 0xAB, 0x34));
    red.setPalette(palette);
    red.setGeometry(500, 500, 100, 100);
    red.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&red));
    TWebColorForm form(100, 100, 20, QStringLiteral("Settings\\Screens"), QColor(Qt::black));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCursor::setPos(550, 550);
    QTest::qWait(400);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("#12AB34"));
    form.reject();
}
