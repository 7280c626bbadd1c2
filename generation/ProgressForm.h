#pragma once

#include "generation/ConsoleLine.h"
#include "generation/LineSink.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QTextCharFormat>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace Ui {
class ProgressForm;
}

// The console of one generation: every line is cleaned, classified and appended in its colour
// as plain text, the generator's progress markers move the bar, and the one button closes the
// window or asks the model to stop. The window is only hidden when it closes; its owner frees
// it at the start of the next run.
//
// A generator writes thousands of lines a second, so lines are shown in batches: a line that
// comes 50 ms or more after the last batch is shown at once, together with any lines still
// waiting, and pending events run then (clicks on the button are handled there); a line that
// comes sooner waits for the next batch, which a timer shows at the latest 50 ms later once
// the event loop runs. The end of a run (completion line, abort line, "Close") shows every
// waiting line. Classification and the error flag never wait.
class TProgressForm : public QDialog
{
    Q_OBJECT

public:
    explicit TProgressForm(QWidget *parent = nullptr);
    ~TProgressForm() override;

    void AddMessageToConsole(const QString &text, TFontType kind);
    void SetProgress(int percent);

    // Appends the lines still waiting for the next batch, in the order they came.
    void showPendingLines();
    static constexpr int repaintIntervalMs = 50;

    // The line channel for the model and the generator run: each line appended as normal text
    // (the classification still colours "Error: " and "Warning: " lines). Lines sent after the
    // window was freed are dropped.
    KTVLineSink lineSink();

    bool HasError() const { return m_hasError; }
    bool Aborted() const { return m_aborted; }

    // What the button asks of the model: set its abort request.
    void setAbortHandler(std::function<void()> handler);

    // Around the generator process: the button is disabled while it runs.
    void beginGeneratorRun();
    void endGeneratorRun();

    // "Generation aborted by user." as an error line.
    void reportAbortedByUser();
    // The completion line: the success line, or the notice to scroll up when an error line was
    // shown, in which case the button becomes "Close". True when the run was clean.
    bool addCompletionLine();
    // The run ended with errors or was stopped: "Close", enabled.
    void showClose();
    // Closes the window after the delay (two seconds after a clean run) and then emits
    // closedAfterRun, so that the owner can free it.
    void closeAfter(std::chrono::milliseconds delay = std::chrono::milliseconds(2000));

    void btnCancelClick();

signals:
    void closedAfterRun();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormCreate();
    const QTextCharFormat &formatFor(TFontType colour) const;
    void showLinesWhenDue();
    void letPendingEventsRun();
    void closeWindow();
    void restorePlacement();
    void storePlacement() const;

    std::unique_ptr<Ui::ProgressForm> ui;
    QTextCharFormat ErrorFont;
    QTextCharFormat SuccessFont;
    QTextCharFormat NormalFont;
    QTextCharFormat WarningFont;
    bool m_hasError = false;
    bool m_aborted = false;
    bool m_generatorRunning = false;
    bool m_closeAllowed = false;
    bool m_processingEvents = false;
    std::function<void()> m_abortHandler;

    struct TPendingLine
    {
        QString text;
        const QTextCharFormat *format;
    };
    QList<TPendingLine> m_pendingLines;
    QElapsedTimer m_sinceLastBatch;
    QTimer m_batchTimer;
};
