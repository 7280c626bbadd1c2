// The colour picker: colour texts, palettes, names, and the picker driven as a user would on the
// offscreen platform (where the eye-dropper cannot sample the screen).
#include "ui/MessageService.h"
#include "ui/WebColorForm.h"
#include "ui/WebColordlg.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString Section = QStringLiteral("Settings\\WebColorTest");

class WebColorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageService::clearTest();
        TSettingsStore::program().eraseSection(Section);
    }
};

// Runs `act` on the picker once its modal loop is running.
void whenPickerOpens(std::function<void(TWebColorForm &)> act)
{
    QTimer::singleShot(0, [act] {
        auto *form = dynamic_cast<TWebColorForm *>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "the picker is not open";
            return;
        }
        act(*form);
    });
}

void clickSwatch(TWebColorForm &form, int index)
{
    const QPoint centre = form.swatchRect(index).center();
    QTest::mouseMove(form.Panel1, centre);
    QTest::mouseClick(form.Panel1, Qt::LeftButton, {}, centre);
}

QString text(QRgb rgb)
{
    return ColorToWebText(QColor::fromRgb(rgb));
}

} // namespace

// Catches lower-case or unpadded colour texts.
TEST_F(WebColorTest, ColorTextIsUpperCaseHex)
{
    EXPECT_EQ(ColorToWebText(Qt::red), QStringLiteral("#FF0000"));
    EXPECT_EQ(ColorToWebText(QColor(10, 171, 5)), QStringLiteral("#0AAB05"));
}

// Catches the reader accepting texts that are not three hexadecimal pairs.
TEST_F(WebColorTest, ReaderTakesOnlyThreeHexPairs)
{
    struct Case
    {
        const char *text;
        bool valid;
        QRgb rgb;
    };
    const Case cases[] = {
        {"#FF8000", true, qRgb(255, 128, 0)},
        {"#ff8000", true, qRgb(255, 128, 0)},
        {"x0000FF", true, qRgb(0, 0, 255)},
        {"#F80", false, 0},
        {"#GG0000", false, 0},
        {"#FF00001", false, 0},
        {"", false, 0},
        {"#+F0000", false, 0},
        {"# F0000", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto color = TryWebTextToColor(QString::fromLatin1(c.text));
        ASSERT_EQ(color.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(color->rgb(), c.rgb);
        }
    }
    EXPECT_THROW(WebTextToColor(QStringLiteral("red")), std::invalid_argument);
}

// Catches a wrong web-safe order, a short named list or a wrong grey ramp.
TEST_F(WebColorTest, PalettesHoldTheirColours)
{
    TWebColorForm form(0, 0, 0, Section, std::nullopt);
    form.CreateColor(pSafe);
    EXPECT_EQ(text(form.PaletteColors[5]), QStringLiteral("#0000FF"));
    EXPECT_EQ(text(form.PaletteColors[215]), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(text(form.PaletteColors[36 * 1 + 6 * 2 + 3]), QStringLiteral("#663399"));
    EXPECT_EQ(text(form.PaletteColors[30]), QStringLiteral("#FF0000"));
    form.CreateColor(pNamed);
    EXPECT_EQ(text(form.PaletteColors[0]), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(text(form.PaletteColors[139]), QStringLiteral("#9ACD32"));
    for (int i = 140; i < TWebColorForm::SwatchCount; ++i)
        EXPECT_EQ(text(form.PaletteColors[i]), QStringLiteral("#000000")) << i;
    form.CreateColor(pGray);
    EXPECT_EQ(text(form.PaletteColors[255]), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(text(form.PaletteColors[128]), QStringLiteral("#808080"));
    EXPECT_EQ(text(form.PaletteColors[256]), QStringLiteral("#000000"));
}

// Catches the later of two names with one value winning, or a wrong row count on "Named".
TEST_F(WebColorTest, NamedColoursAndRows)
{
    EXPECT_EQ(NamedWebColors()[57].name, QByteArray("Fuchsia"));
    EXPECT_EQ(WebColorName(QColor(0xFF, 0x00, 0xFF)), QStringLiteral("Magenta"));
    EXPECT_EQ(WebColorName(QColor(0x9F, 0xAF, 0xDF)), QStringLiteral("NavyBlue"));
    EXPECT_EQ(WebColorName(QColor(1, 2, 3)), QString());
    EXPECT_EQ(TWebColorForm::PaletteRows(pNamed), 8);
    EXPECT_EQ(TWebColorForm::PaletteRows(pSafe), 12);
    EXPECT_EQ(TWebColorForm::PaletteRows(pGray), 15);
}

// Catches hovering Fuchsia showing its own name instead of the earlier Magenta.
TEST_F(WebColorTest, HoverShowsColourAndName)
{
    TSettingsStore::program().writeInteger(Section, QStringLiteral("Palette"), 1);
    TWebColorForm form(0, 0, 0, Section, QColor(Qt::black));
    form.show();
    EXPECT_EQ(form.cxTabControl1->currentIndex(), 1);
    EXPECT_EQ(form.Panel1->height(), 8 * 11 + 1);
    QTest::mouseMove(form.Panel1, form.swatchRect(57).center());
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Magenta"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("#FF00FF"));
    // the eighth row: the last 14 named colours, then 4 black swatches
    EXPECT_EQ(form.swatchAt(form.swatchRect(7 * 18 + 17).center()), 143);
    EXPECT_EQ(form.swatchAt(form.swatchRect(8 * 18).center()), -1);
    QTest::mouseMove(form.Panel1, form.swatchRect(141).center());
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("#000000"));
    form.reject();
}

// Catches a click not returning the clicked swatch's text.
TEST_F(WebColorTest, ClickOnSwatchReturnsItsText)
{
    TWebColordlg dialog;
    dialog.RegPath = Section;
    whenPickerOpens([](TWebColorForm &form) { clickSwatch(form, 30); });
    EXPECT_EQ(dialog.Execute(QStringLiteral("#00FF00")), QStringLiteral("#FF0000"));
}

// Catches Esc returning the hovered colour instead of the input.
TEST_F(WebColorTest, EscReturnsTheInput)
{
    TWebColordlg dialog;
    dialog.RegPath = Section;
    whenPickerOpens([](TWebColorForm &form) {
        QTest::mouseMove(form.Panel1, form.swatchRect(30).center());
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.Execute(QStringLiteral("#12ab56")), QStringLiteral("#12ab56"));
    whenPickerOpens([](TWebColorForm &form) { QTest::keyClick(&form, Qt::Key_Escape); });
    EXPECT_EQ(dialog.Execute(QString()), QString());
}

// Catches a bad input colour showing the picker anyway.
TEST_F(WebColorTest, InvalidInputFailsBeforeShowing)
{
    TWebColordlg dialog;
    EXPECT_THROW(dialog.Execute(QStringLiteral("blue")), std::invalid_argument);
}

// Catches an error box on every keystroke, or Enter accepting an invalid text.
TEST_F(WebColorTest, InvalidTextIsMarkedAndEnterKeepsThePickerOpen)
{
    TWebColordlg dialog;
    dialog.RegPath = Section;
    bool stillOpen = false;
    whenPickerOpens([&stillOpen](TWebColorForm &form) {
        form.Edit1->setFocus();
        form.Edit1->clear();
        QTest::keyClicks(form.Edit1, QStringLiteral("#12"));
        EXPECT_TRUE(form.Edit1->property("invalid").toBool());
        EXPECT_TRUE(MessageService::shown().isEmpty());
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        stillOpen = form.isVisible() && form.result() == 0;
        QTest::keyClicks(form.Edit1, QStringLiteral("3456"));
        EXPECT_FALSE(form.Edit1->property("invalid").toBool());
        QTest::keyClick(form.Edit1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Execute(QStringLiteral("#FFFFFF")), QStringLiteral("#123456"));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().first().text,
              QStringLiteral("\"#12\" is not a valid color."));
    EXPECT_EQ(MessageService::shown().first().kind, mtError);
    EXPECT_EQ(MessageService::shown().first().buttonCaptions(), QStringList{QStringLiteral("OK")});
}

// Catches the palette tab not surviving to the next use.
TEST_F(WebColorTest, ChosenTabIsRestoredNextTime)
{
    TWebColordlg dialog;
    dialog.RegPath = Section;
    whenPickerOpens([](TWebColorForm &form) {
        EXPECT_EQ(form.cxTabControl1->currentIndex(), 0);
        form.cxTabControl1->setCurrentIndex(2);
        EXPECT_EQ(form.Panel1->height(), 15 * 11 + 1);
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    dialog.Execute(QStringLiteral("#000000"));
    EXPECT_EQ(TSettingsStore::program().readInteger(Section, QStringLiteral("Palette"), 0), 2);
    int openedOn = -1;
    whenPickerOpens([&openedOn](TWebColorForm &form) {
        openedOn = form.cxTabControl1->currentIndex();
        form.reject();
    });
    dialog.Execute(QStringLiteral("#000000"));
    EXPECT_EQ(openedOn, 2);
}

// Catches a picker that runs off the bottom or the right of the available screen.
TEST_F(WebColorTest, PlacementStaysOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TWebColorForm low(area.left() + 10, area.bottom() - 10, 20, Section, std::nullopt);
    low.show();
    EXPECT_EQ(low.y(), area.bottom() - 10 - (low.height() + 20));
    EXPECT_EQ(low.x(), area.left() + 10);
    low.reject();
    TWebColorForm right(area.right() - 5, area.top() + 10, 20, Section, std::nullopt);
    right.show();
    EXPECT_EQ(right.x() + right.width(), area.right() + 1);
    EXPECT_EQ(right.y(), area.top() + 10);
    right.reject();
}

// Catches the eye-dropper failing or changing the colour where the screen cannot be sampled.
TEST_F(WebColorTest, EyeDropperLeavesColourWhereScreenCannotBeSampled)
{
    TWebColorForm form(0, 0, 0, Section, QColor(0x12, 0x34, 0x56));
    form.show();
    QCursor::setPos(form.geometry().bottomRight() + QPoint(50, 50));
    QTest::qWait(350);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("#123456"));
    EXPECT_EQ(form.result(), 0);
    form.reject();
}
