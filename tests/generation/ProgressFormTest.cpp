#include "generation/ProgressForm.h"

#include "generation/GeneratorRunner.h"
#include "tests/generation/StandInGenerators.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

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
    EXPECT_EQ(shownLines(console).last().text, QStringLiteral("Generation completed successfully."));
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
    EXPECT_EQ(shownLines(console).last().text, QStringLiteral("Error: Generation aborted by user."));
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

// Catches lines sent to a freed console crashing the model's or the generator's sender.
TEST(ProgressForm, sinkOutlivingTheConsoleDropsLines)
{
    KTVLineSink sink;
    {
        TProgressForm console;
        sink = console.lineSink();
    }
    sink(QStringLiteral("late line"));
    SUCCEED();
}

} // namespace
