// The program's message box, its test seam and the show-again protocol, on the offscreen
// platform: boxes are answered through the seam by clicking their own buttons.
#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "ui/qvMessageBoxDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageService::clearTest();
        ShowAgain::resetFlags();
    }
    void TearDown() override
    {
        MessageService::clearTest();
        ShowAgain::resetFlags();
    }
};

const QString Id7Text =
    QStringLiteral("If no primary key is defined, only add/list/search page will be generated.");

} // namespace

// Catches a show-again flag that is not stored from the tick, or a silenced message still shown.
TEST_F(MessageBoxTest, TickedShowAgainMessageStaysSilent)
{
    MessageService::testQueue().push({mrOk, true});
    ShowAgain::showAgainMessage(7, mtWarning, Id7Text);
    ShowAgain::showAgainMessage(7, mtWarning, Id7Text);

    ASSERT_EQ(MessageService::shown().size(), 1);
    const TMessageShown &box = MessageService::shown().first();
    EXPECT_EQ(box.text, Id7Text);
    EXPECT_EQ(box.kind, mtWarning);
    EXPECT_EQ(box.buttonCaptions(), QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(box.showAgainBox);
    EXPECT_FALSE(box.showAgainTicked);
    EXPECT_FALSE(ShowAgain::isOn(7));
}

// Catches per-call flags: messages sharing id 7 (the warning and the expression hint) share one.
TEST_F(MessageBoxTest, MessagesOfOneIdShareTheFlag)
{
    MessageService::testQueue().push({mrOk, true});
    ShowAgain::showAgainMessage(7, mtWarning, Id7Text);
    ShowAgain::showAgainMessage(7, mtInformation,
                                QStringLiteral("Make sure that 'Default year' ..."));
    EXPECT_FALSE(ShowAgain::showAgainDialog(7, mtWarning, Id7Text, mbYes | mbNo).has_value());
    EXPECT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(ShowAgain::isOn(8));
}

// Catches a flag switched off without a tick.
TEST_F(MessageBoxTest, UntickedMessageIsShownAgain)
{
    MessageService::testQueue().push({mrOk, false});
    MessageService::testQueue().push({mrOk, false});
    ShowAgain::showAgainMessage(2, mtWarning, QStringLiteral("a"));
    ShowAgain::showAgainMessage(2, mtWarning, QStringLiteral("a"));
    EXPECT_EQ(MessageService::shown().size(), 2);
    EXPECT_TRUE(ShowAgain::isOn(2));
}

// Catches the tick lost when the box is closed from its title bar instead of OK.
TEST_F(MessageBoxTest, TitleBarCloseStillStoresTheTick)
{
    MessageService::testQueue().push({mrCancel, true});
    ShowAgain::showAgainMessage(3, mtError, QStringLiteral("b"));
    EXPECT_FALSE(ShowAgain::isOn(3));
}

// Catches a write out of bounds, or a message swallowed, for ids outside 1..51.
TEST_F(MessageBoxTest, IdOutsideTheRangeShowsWithoutFlag)
{
    for (const int id : {0, -1, 52, 1000}) {
        SCOPED_TRACE(id);
        MessageService::clearTest();
        MessageService::testQueue().push({mrOk, true});
        MessageService::testQueue().push({mrOk, true});
        ShowAgain::showAgainMessage(id, mtWarning, QStringLiteral("c"));
        ShowAgain::showAgainMessage(id, mtWarning, QStringLiteral("c"));
        ASSERT_EQ(MessageService::shown().size(), 2);
        EXPECT_FALSE(MessageService::shown().first().showAgainBox);
        EXPECT_TRUE(ShowAgain::isOn(id));
    }
    for (int id = ShowAgain::FirstId; id <= ShowAgain::LastId; ++id)
        EXPECT_TRUE(ShowAgain::isOn(id)) << id;
}

// Catches a Yes/No question asked although silenced, or its answer lost.
TEST_F(MessageBoxTest, ShowAgainDialogReturnsTheAnswer)
{
    MessageService::testQueue().push({mrNo, true});
    EXPECT_EQ(ShowAgain::showAgainDialog(26, mtWarning, QStringLiteral("d"), mbYes | mbNo), mrNo);
    EXPECT_EQ(MessageService::shown().first().buttonCaptions(),
              (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
    EXPECT_FALSE(ShowAgain::showAgainDialog(26, mtWarning, QStringLiteral("d"), mbYes | mbNo));
}

// Catches typos and lost rows in the table of numbered messages.
TEST_F(MessageBoxTest, MessageTableHoldsTheNumberedTexts)
{
    EXPECT_EQ(ShowAgain::messageTexts(7), QStringList{Id7Text});
    EXPECT_EQ(ShowAgain::messageTexts(40).size(), 2);
    EXPECT_TRUE(ShowAgain::messageTexts(1).isEmpty());
    EXPECT_EQ(ShowAgain::messageRow(42)->kind, mtConfirmation);
    EXPECT_EQ(ShowAgain::messageRow(26)->buttons, TMsgDlgButtons(mbYes) | mbNo);
    EXPECT_EQ(ShowAgain::hintLabel(9), QStringLiteral("Default month"));
    EXPECT_EQ(ShowAgain::hintLabel(13), QStringLiteral("Default values"));
    EXPECT_TRUE(
        ShowAgain::messageTexts(9).first().contains(QStringLiteral("\"link field\"\r\nis %s.")));
    for (const ShowAgain::TShowAgainText &row : ShowAgain::messageTable()) {
        EXPECT_GE(row.id, ShowAgain::FirstId);
        EXPECT_LE(row.id, ShowAgain::LastId);
    }
}

// Catches a wrong decoding of the message box flags: buttons, icon, default button.
TEST_F(MessageBoxTest, MessageBoxFlagsPickButtonsIconAndDefault)
{
    struct Case
    {
        int flags;
        QStringList captions;
        TMsgDlgType kind;
        int defaultButton;
    };
    const QString yes = QStringLiteral("&Yes"), no = QStringLiteral("&No"),
                  ok = QStringLiteral("OK"), cancel = QStringLiteral("Cancel");
    const Case cases[] = {
        {0, {ok}, mtCustom, 0},
        {1, {ok, cancel}, mtCustom, 0},
        {2,
         {QStringLiteral("Abort"), QStringLiteral("&Retry"), QStringLiteral("&Ignore")},
         mtCustom,
         0},
        {3 | 32, {yes, no, cancel}, mtConfirmation, 0},
        {4, {yes, no}, mtCustom, 0},
        {4 | 48, {yes, no}, mtWarning, 0},
        {5 | 16, {cancel, QStringLiteral("&Retry")}, mtError, 0}, // creation order: Cancel first
        {64 | 0x100 | 1, {ok, cancel}, mtInformation, 1},
        {3 | 0x200, {yes, no, cancel}, mtCustom, 2},
        {80, {ok}, mtCustom, 0}, // 80 is no icon value: the box's own kind
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        MessageService::clearTest();
        TqvMessageBoxDlg box;
        box.MessageBox(QStringLiteral("text"), QStringLiteral("caption"), c.flags);
        ASSERT_EQ(MessageService::shown().size(), 1);
        const TMessageShown &shown = MessageService::shown().first();
        EXPECT_EQ(shown.buttonCaptions(), c.captions);
        EXPECT_EQ(shown.kind, c.kind);
        EXPECT_EQ(shown.defaultButton, c.defaultButton);
        EXPECT_EQ(shown.caption, QStringLiteral("caption"));
    }
}

// Catches a MessageBox result that is not the clicked button's number.
TEST_F(MessageBoxTest, MessageBoxReturnsTheClickedButton)
{
    TqvMessageBoxDlg box;
    MessageService::testQueue().push({mrNo});
    EXPECT_EQ(box.MessageBox(QStringLiteral("q"), 4), mrNo);
    MessageService::testQueue().push({mrIgnore});
    EXPECT_EQ(box.MessageBox(QStringLiteral("q"), 2), mrIgnore);
    // a close from the title bar answers Cancel, and ShowMessage still says 1
    EXPECT_EQ(box.MessageBox(QStringLiteral("q"), 1), mrCancel);
    EXPECT_EQ(box.ShowMessage(QStringLiteral("q")), 1);
}

// Catches buttons drifting off centre, or a box too narrow for many buttons.
TEST_F(MessageBoxTest, NineButtonsStayCentredInAWiderBox)
{
    TqvMessageBoxDlg box;
    const TMsgDlgButtons all = TMsgDlgButtons(mbYes) | mbNo | mbOK | mbCancel | mbAbort | mbRetry |
                               mbIgnore | mbAll | mbHelp | mbYesToAll | mbNoToAll | mbClose;
    TqvMessageBoxWindow built =
        box.Build(QString(), QStringLiteral("x"), std::nullopt, all, mtInformation, 0);
    ASSERT_EQ(built.shown.buttons.size(), 9);
    EXPECT_EQ(built.contentWidth, 9 * 80 + 10);
    EXPECT_GE(built.window->width(), 9 * 80 + 10);
    const int left = built.shown.buttons.first().widget->geometry().left();
    const int right =
        built.contentWidth - 1 - built.shown.buttons.last().widget->geometry().right();
    EXPECT_LE(std::abs(left - right), 5);
    EXPECT_EQ(built.shown.buttons.last().caption, QStringLiteral("&Help"));
    for (int i = 1; i < built.shown.buttons.size(); ++i)
        EXPECT_EQ(built.shown.buttons.at(i).widget->x() - built.shown.buttons.at(i - 1).widget->x(),
                  80);
}

// Catches a box that does not grow with a long message or loses the check box's room.
TEST_F(MessageBoxTest, BoxFitsMessageAndShowAgainBox)
{
    TqvMessageBoxDlg box;
    box.ShowAgainBox = true;
    const QString text = QString(200, u'W');
    TqvMessageBoxWindow built = box.Build(QString(), text, std::nullopt, mbOK, mtWarning, 0);
    EXPECT_GE(built.window->width(), built.textLabel->sizeHint().width());
    ASSERT_NE(built.showAgainCheck, nullptr);
    EXPECT_EQ(built.showAgainCheck->text(), QStringLiteral("Don't show again"));
    const QRect check = built.showAgainCheck->geometry().translated(built.buttonPanel->pos());
    EXPECT_LE(check.bottom(), built.window->height());
    EXPECT_TRUE(qobject_cast<QPushButton *>(built.shown.buttons.first().widget)->isDefault());
}

// Catches an error box hidden behind a window that stays on top (the progress console), whose
// buttons the unseen modal box then blocks.
TEST_F(MessageBoxTest, BoxStaysAboveAWindowThatStaysOnTop)
{
    TqvMessageBoxDlg box;
    EXPECT_FALSE(box.Build(QString(), QStringLiteral("x"), std::nullopt, mbOK, mtError, 0)
                     .window->windowFlags()
                     .testFlag(Qt::WindowStaysOnTopHint));
    QDialog console(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    console.show();
    EXPECT_TRUE(box.Build(QString(), QStringLiteral("x"), std::nullopt, mbOK, mtError, 0)
                    .window->windowFlags()
                    .testFlag(Qt::WindowStaysOnTopHint));
}

// Catches percent signs in plain texts being treated as a format (a path or a LIKE pattern).
TEST_F(MessageBoxTest, PlainTextsShowPercentLiterally)
{
    TqvMessageBoxDlg box;
    const QString text = QStringLiteral("http://host/a%20b %d %s 100%");
    box.ShowMessage(text);
    box.MessageDlg(text, mtError, mbOK, 0);
    box.MessageBox(text);
    ASSERT_EQ(MessageService::shown().size(), 3);
    for (const TMessageShown &shown : MessageService::shown())
        EXPECT_EQ(shown.text, text);
}

// Catches ShowMessageFmt not formatting, or a bad format passing silently.
TEST_F(MessageBoxTest, ShowMessageFmtFormats)
{
    TqvMessageBoxDlg box;
    box.ShowMessageFmt(QStringLiteral("%s has %d rows, %.1f%% done, %x"),
                       {QStringLiteral("T"), 12, 99.5, 255});
    EXPECT_EQ(MessageService::shown().first().text,
              QStringLiteral("T has 12 rows, 99.5% done, FF"));
    EXPECT_THROW(box.ShowMessageFmt(QStringLiteral("%d"), {QStringLiteral("x")}),
                 std::invalid_argument);
    EXPECT_THROW(box.ShowMessageFmt(QStringLiteral("%s %s"), {QStringLiteral("x")}),
                 std::invalid_argument);
    EXPECT_EQ(MessageBoxes::formatText(QStringLiteral("%1:s-%0:s|%2:-3d|%3d"),
                                       {QStringLiteral("a"), QStringLiteral("b"), 7, 8}),
              QStringLiteral("b-a|7  |  8"));
}

// Catches an empty caption not falling back to the box's title, then the application's.
TEST_F(MessageBoxTest, EmptyCaptionFallsBack)
{
    TqvMessageBoxDlg box;
    box.ShowMessage(QStringLiteral("x"));
    box.CaptionTitle = QStringLiteral("Title");
    box.ShowMessage(QStringLiteral("x"));
    EXPECT_EQ(MessageService::shown().at(0).caption, QStringLiteral("Varnisto 2021"));
    EXPECT_EQ(MessageService::shown().at(1).caption, QStringLiteral("Title"));
}

// Catches Help closing the box, or not reaching its handler.
TEST_F(MessageBoxTest, HelpButtonKeepsTheBoxOpen)
{
    TqvMessageBoxDlg box;
    int helpClicks = 0;
    box.OnHelpClick = [&helpClicks] { ++helpClicks; };
    MessageService::testQueue().push(TQueuedAnswer::byCaption(QStringLiteral("&Help")));
    MessageService::testQueue().push({mrOk});
    EXPECT_EQ(box.MessageDlg(QStringLiteral("x"), mtInformation, TMsgDlgButtons(mbOK) | mbHelp, 0),
              mrOk);
    EXPECT_EQ(helpClicks, 1);
}

// Catches button titles applied to the wrong button.
TEST_F(MessageBoxTest, ButtonTitlesReplaceByCreationIndex)
{
    TqvMessageBoxDlg box;
    box.ButtonTitles = {QStringLiteral("Save"), QStringLiteral("Discard")};
    MessageService::testQueue().push({mrNo});
    EXPECT_EQ(box.MessageDlg(QStringLiteral("x"), mtConfirmation, mbYes | mbNo | mbCancel, 0),
              mrNo);
    EXPECT_EQ(
        MessageService::shown().first().buttonCaptions(),
        (QStringList{QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")}));
}

// Catches a seam that cannot answer a box with custom captions (the timed box's form).
TEST_F(MessageBoxTest, SeamAnswersACustomDialogByCaption)
{
    QDialog dialog;
    auto *later = new QPushButton(QStringLiteral("Later"), &dialog);
    auto *now = new QPushButton(QStringLiteral("Update now"), &dialog);
    QObject::connect(later, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(7); });
    QObject::connect(now, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(6); });
    TMessageShown shown;
    shown.text = QStringLiteral("New version");
    shown.buttons = {{QStringLiteral("Later"), 7, later}, {QStringLiteral("Update now"), 6, now}};
    MessageService::testQueue().push(TQueuedAnswer::byCaption(QStringLiteral("Update now")));
    EXPECT_EQ(MessageService::run(dialog, shown), 6);
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().first().buttons.first().widget, nullptr);
    MessageService::testQueue().push({mrAbort});
    EXPECT_THROW(MessageService::run(dialog, shown), std::logic_error);
}

// Catches placement ignoring the anchor or the custom offsets.
TEST_F(MessageBoxTest, PlacementFollowsAnchorAndRectangle)
{
    TqvMessageBoxDlg box;
    box.RelatePos = brScreenWorkArea;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(100, 50);
    box.Position = bpTopLeft;
    EXPECT_EQ(box.placement(size), area.topLeft());
    box.Position = bpBottomRight;
    EXPECT_EQ(box.placement(size),
              QPoint(area.left() + area.width() - 100, area.top() + area.height() - 50));
    box.Position = bpCustom;
    box.BoxLeft = 7;
    box.BoxTop = 9;
    EXPECT_EQ(box.placement(size), area.topLeft() + QPoint(7, 9));
}

// Catches boxes answered by themselves outside test mode (on the offscreen platform too): the
// program must show its box and wait for the user.
TEST_F(MessageBoxTest, OutsideTestModeTheBoxWaitsForTheUser)
{
    ASSERT_TRUE(MessageService::testMode()); // switched on by the test main alone
    MessageService::setTestMode(false);
    MessageService::testQueue().push({mrYes});
    bool wasModal = false;
    QTimer::singleShot(0, [&wasModal] {
        if (auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            wasModal = true;
            open->done(mrNo);
        }
    });
    TqvMessageBoxDlg box;
    const int answer = box.MessageBox(QStringLiteral("Go on?"), 4);
    MessageService::setTestMode(true);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(answer, mrNo);
    EXPECT_TRUE(MessageService::shown().isEmpty());
    EXPECT_EQ(MessageService::testQueue().size(), 1u);
}

// Catches the message's first letters under the icon.
TEST_F(MessageBoxTest, IconKeepsClearOfTheText)
{
    for (const TMsgDlgType kind : {mtWarning, mtError, mtInformation, mtConfirmation}) {
        SCOPED_TRACE(int(kind));
        TqvMessageBoxDlg box;
        TqvMessageBoxWindow built = box.Build(
            QString(), QStringLiteral("Wide text beside the icon"), std::nullopt, mbOK, kind, 0);
        ASSERT_NE(built.iconLabel, nullptr);
        built.window->show();
        ASSERT_FALSE(built.iconLabel->isHidden());
        const QRect icon = built.iconLabel->geometry();
        const QRect text = built.textLabel->geometry();
        EXPECT_GE(icon.width(), built.iconLabel->pixmap().deviceIndependentSize().width());
        EXPECT_GE(text.left() - icon.right(), 8) << icon.right() << " " << text.left();
    }
}

// Catches the HTML panel fetching a remote image (a request to our own listening socket).
TEST_F(MessageBoxTest, HtmlModeFetchesNothing)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTemporaryDir folder;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString imageFile = folder.filePath(QStringLiteral("x.png"));
    ASSERT_TRUE(image.save(imageFile));
    const QUrl fileUrl = QUrl::fromLocalFile(imageFile);
    const QString remote = QStringLiteral("http://127.0.0.1:%1/x").arg(server.serverPort());
    const QString html =
        QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1.css\"></head><body>"
                       "<font color=red><b>Error</b></font> 50%<br><img src=\"%1\"><img src=\"%2\">"
                       "<a href=\"%1\">link</a></body></html>")
            .arg(remote, fileUrl.toString());

    // Qt's text documents fetch nothing over the network themselves; an application-wide
    // resource provider can, so one that answers every address stands in for a fetching
    // program: the panel must never ask it.
    QList<QUrl> asked;
    QTextDocument::setDefaultResourceProvider([&asked, image](const QUrl &url) -> QVariant {
        asked.append(url);
        return image;
    });
    TqvMessageBoxDlg box;
    box.HTMLViewer = true;
    TqvMessageBoxWindow built = box.Build(QString(), html, std::nullopt, mbOK, mtError, 0);
    ASSERT_NE(built.htmlPanel, nullptr);
    EXPECT_EQ(built.iconLabel, nullptr);
    built.window->show();
    built.window->grab();
    QTextDocument::setDefaultResourceProvider({});
    EXPECT_TRUE(asked.isEmpty()) << asked.value(0).toString().toStdString();
    EXPECT_FALSE(server.waitForNewConnection(500));
    EXPECT_FALSE(server.hasPendingConnections());
    QTextDocument *document = built.htmlPanel->document();
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, fileUrl).isValid());
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("Error 50%")));
    EXPECT_FALSE(built.htmlPanel->openLinks());

    box.ShowMessage(QStringLiteral("<b>100% %d</b>"));
    EXPECT_EQ(MessageService::shown().last().text, QStringLiteral("<b>100% %d</b>"));
    EXPECT_TRUE(MessageService::shown().last().html);
}
