#include "generation/ProgressForm.h"

#include "generation/GeneratorRunner.h"
#include "tests/generation/StandInGenerators.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct TShownLine
{
    QString text;
    QColor colour;
};

QList<TShownLine> shownLines(TProgressForm &console)
{
    QList<TShownLine> lines;
    const QTextDocument *document = console.findChild<QTextEdit *>("Memo1")->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextCharFormat format = block.begin().fragment().charFormat();
        lines.append({block.text(), format.foreground().color()});
    }
    return lines;
}

QPushButton *button(TProgressForm &console)
{
    return console.findChild<QPushButton *>("btnCancel");
}

int progress(TProgressForm &console)
{
    return console.findChild<QProgressBar *>("ProgressBar1")->value();
}

const QColor red(255, 0, 0);
const QColor green(0, 128, 0);
const QColor black(0, 0, 0);
const QColor olive(128, 128, 0);

// Catches lines shown in the wrong colour, markup interpreted instead of shown, empty lines
// appended, and the progress bar not following the generator's markers.
TEST(ProgressForm, linesAreColouredByClass)
{
    TProgressForm console;
    const KTVLineSink sink = console.lineSink();
    sink(QStringLiteral("Starting generation..."));
    sink(QStringLiteral("\x1b[32m45%\x1b[0m Writing pages"));
    sink(QStringLiteral("Warning: custom view skipped"));
    sink(QStringLiteral("<b>bold</b> & <i>more</i>"));
    sink(QStringLiteral("   "));
    console.AddMessageToConsole(QStringLiteral("Done"), ftSuccess);
    EXPECT_FALSE(console.HasError());
    sink(QStringLiteral("Error: table missing"));
    console.AddMessageToConsole(QStringLiteral("script failed"), ftError);
    console.showPendingLines();

    const QList<TShownLine> lines = shownLines(console);
    const QList<TShownLine> expected = {
        {"Starting generation...", black},
        {" Writing pages", black},
        {"Warning: custom view skipped", olive},
        {"<b>bold</b> & <i>more</i>", black},
        {"Done", green},
        {"Error: table missing", red},
        {"Error: script failed", red},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(expected.at(i).text.toStdString());
        EXPECT_EQ(lines.at(i).text, expected.at(i).text);
        EXPECT_EQ(lines.at(i).colour, expected.at(i).colour);
    }
    EXPECT_EQ(progress(console), 45);
    EXPECT_TRUE(console.HasError());
}

// Catches a run with errors ending on the success line, or its button left as "Cancel".
TEST(ProgressForm, failedGeneratorEndsWithNoticeAndClose)
{
    TStandInGenerators generators;
    TGeneratorRunner runner;
    TProgressForm console;
    console.show();
    console.beginGeneratorRun();
    EXPECT_FALSE(button(console)->isEnabled());
    runner.run(generators.install(TStandInGenerators::silentFailureScript()), console.lineSink());
    console.endGeneratorRun();

    EXPECT_FALSE(console.addCompletionLine());
    EXPECT_EQ(button(console)->text(), QStringLiteral("Close"));
    EXPECT_TRUE(button(console)->isEnabled());
    const TShownLine last = shownLines(console).last();
    EXPECT_EQ(last.text, QStringLiteral("Generation completed, please scroll up (if necessary) to "
                                        "check error(s) highlighted in red."));
    EXPECT_EQ(last.colour, olive);

    QTest::mouseClick(button(console), Qt::LeftButton);
    EXPECT_FALSE(console.isVisible());
}

// Catches a clean run that keeps the console open or never tells its owner it closed.
TEST(ProgressForm, cleanRunEndsWithSuccessAndClosesAfterTheDelay)
{
    TStandInGenerators generators;
    TGeneratorRunner runner;
    TProgressForm console;
    console.show();
    runner.run(generators.install(TStandInGenerators::cleanScript()), console.lineSink());

    EXPECT_TRUE(console.addCompletionLine());
    EXPECT_EQ(button(console)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(shownLines(console).last().text,
              QStringLiteral("Generation completed successfully."));
    EXPECT_EQ(shownLines(console).last().colour, green);
    EXPECT_EQ(progress(console), 100);

    QSignalSpy closed(&console, &TProgressForm::closedAfterRun);
    console.closeAfter(std::chrono::milliseconds(50));
    EXPECT_TRUE(console.isVisible());
    ASSERT_TRUE(closed.wait(2000));
    EXPECT_FALSE(console.isVisible());
}

// Catches Cancel not asking the model to stop, or the console closing only by its button.
TEST(ProgressForm, cancelAsksTheModelToStopAndCloses)
{
    TProgressForm console;
    int abortRequests = 0;
    console.setAbortHandler([&abortRequests] { ++abortRequests; });
    console.show();
    QTest::keyClick(&console, Qt::Key_Escape);
    EXPECT_TRUE(console.isVisible());
    EXPECT_FALSE(console.close());
    EXPECT_TRUE(console.isVisible());

    console.btnCancelClick();
    EXPECT_EQ(abortRequests, 1);
    EXPECT_FALSE(console.isVisible());

    console.reportAbortedByUser();
    EXPECT_EQ(shownLines(console).last().text,
              QStringLiteral("Error: Generation aborted by user."));
    EXPECT_TRUE(console.HasError());
}

// Catches a click while the generator runs closing the console instead of marking it aborted.
TEST(ProgressForm, cancelDuringGeneratorRunMarksAborted)
{
    TProgressForm console;
    console.show();
    console.beginGeneratorRun();
    console.btnCancelClick();
    EXPECT_TRUE(console.Aborted());
    EXPECT_TRUE(console.isVisible());
    console.endGeneratorRun();
    console.btnCancelClick();
    EXPECT_FALSE(console.isVisible());
}

// Catches a sink that keeps the console's address: a line sent after the console was freed
// lands in whatever lives there next (the next run's console) or crashes the sender.
TEST(ProgressForm, sinkOutlivingTheConsoleDropsLines)
{
    KTVLineSink sink;
    auto *first = new TProgressForm;
    sink = first->lineSink();
    sink(QStringLiteral("early line"));
    first->showPendingLines();
    ASSERT_EQ(shownLines(*first).size(), 1);
    delete first;

    // Same size, allocated at once: the allocator usually hands out the freed block again.
    TProgressForm next;
    sink(QStringLiteral("late line"));
    next.showPendingLines();
    EXPECT_TRUE(next.findChild<QTextEdit *>("Memo1")->document()->isEmpty());
    EXPECT_FALSE(next.HasError());
}

// Catches lines that arrive together being lost, reordered or given another line's colour, the
// last lines of a burst waiting for a line that never comes, and the error flag waiting with them.
TEST(ProgressForm, burstOfLinesShowsWholeAndInOrder)
{
    TProgressForm console;
    console.show();
    const KTVLineSink sink = console.lineSink();
    QStringList sent;
    for (int i = 0; i < 2000; ++i) {
        sent << (i % 97 == 5 ? QStringLiteral("Warning: line %1").arg(i)
                             : QStringLiteral("line %1").arg(i));
        sink(sent.last());
    }
    console.AddMessageToConsole(QStringLiteral("last"), ftError);
    sent << QStringLiteral("Error: last");
    EXPECT_TRUE(console.HasError());
    EXPECT_LT(shownLines(console).size(), sent.size()) << "every line appended on its own";

    // No call, no further line: the batch timer shows the rest once the event loop runs.
    QTest::qWait(3 * TProgressForm::repaintIntervalMs);
    const QList<TShownLine> lines = shownLines(console);
    ASSERT_EQ(lines.size(), sent.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines.at(i).text, sent.at(i)) << i;
        const QColor expected = sent.at(i).startsWith(QLatin1String("Warning")) ? olive
                                : sent.at(i).startsWith(QLatin1String("Error")) ? red
                                                                                : black;
        ASSERT_EQ(lines.at(i).colour, expected) << i;
    }
}

// Counts the paint events of the console's text area.
class TPaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Catches the console repainting and running pending events for every line (a stream of
// generator output then costs a repaint a line), and a console that never runs them while
// lines stream, so the button cannot be clicked.
TEST(ProgressForm, streamRepaintsAndRunsEventsAtMostOncePerInterval)
{
    TProgressForm console;
    console.show();
    QTest::qWait(100);
    TPaintCounter counter;
    auto *memo = console.findChild<QTextEdit *>("Memo1");
    memo->viewport()->installEventFilter(&counter);
    int eventRounds = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&eventRounds] { ++eventRounds; });
    ticks.start(0);

    const KTVLineSink sink = console.lineSink();
    constexpr int streamMs = 400;
    int sent = 0;
    QElapsedTimer stream;
    stream.start();
    while (stream.elapsed() < streamMs) {
        sink(QStringLiteral("writing page %1").arg(++sent));
        if (sent % 16 == 0)
            QThread::usleep(100);
    }
    const int rounds = eventRounds;
    const int paints = counter.paints;
    ticks.stop();

    constexpr int most = streamMs / TProgressForm::repaintIntervalMs + 2;
    ASSERT_GT(sent, 10 * most) << "the stream was too slow to tell";
    EXPECT_GE(rounds, 1);
    EXPECT_LE(rounds, most);
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, most);
    console.showPendingLines();
    EXPECT_EQ(shownLines(console).size(), sent);
}

// Catches a console below its minimum size, a widget missing from it, and a button caption
// ("Cancel" or "Close") cut by the button.
TEST(ProgressForm, consoleShowsItsWidgetsWithCaptionsWhole)
{
    TProgressForm console;
    console.resize(100, 100);
    console.show();
    QTest::qWait(50);
    EXPECT_EQ(console.minimumSize(), QSize(600, 450));
    EXPECT_GE(console.width(), 600);
    EXPECT_GE(console.height(), 450);
    for (const char *name : {"Memo1", "ProgressBar1", "btnCancel"}) {
        auto *widget = console.findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_TRUE(widget->isVisible()) << name;
        EXPECT_TRUE(console.rect().contains(widget->geometry())) << name;
    }
    QPushButton *close = button(console);
    EXPECT_LT(close->geometry().bottom(), console.height());
    EXPECT_GE(close->width(), close->sizeHint().width()) << "Cancel";
    console.showClose();
    QTest::qWait(20);
    EXPECT_GE(close->width(), close->sizeHint().width()) << "Close";
    EXPECT_GE(close->width(), close->fontMetrics().horizontalAdvance(close->text()));
    const auto *memo = console.findChild<QTextEdit *>("Memo1");
    EXPECT_GT(memo->height(), console.height() / 2);
}

} // namespace
