#include "generation/ProgressForm.h"

#include "ui_ProgressForm.h"

#include "platform/SettingsStore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace {

const QString placementSection = QStringLiteral("ProgressForm");
const QString placementValue = QStringLiteral("Geometry");

QTextCharFormat fontInColour(const QFont &font, const QColor &colour)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(colour);
    return format;
}

QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TProgressForm::TProgressForm(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::ProgressForm>())
{
    ui->setupUi(this);
    FormCreate();
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(repaintIntervalMs);
    connect(&m_batchTimer, &QTimer::timeout, this, [this] { showPendingLines(); });
    restorePlacement();
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::FormCreate()
{
    QFont font(QStringLiteral("MS Shell Dlg 2"));
    font.setPointSize(8);
    ui->Memo1->setFont(font);
    ErrorFont = fontInColour(font, QColor(255, 0, 0));
    SuccessFont = fontInColour(font, QColor(0, 128, 0));
    NormalFont = fontInColour(font, QColor(0, 0, 0));
    WarningFont = fontInColour(font, QColor(128, 128, 0));
    ui->Memo1->clear();
}

void TProgressForm::AddMessageToConsole(const QString &text, TFontType kind)
{
    const TConsoleLine line = Generation::classifyConsoleMessage(text, kind);
    if (line.progress)
        SetProgress(*line.progress);
    if (line.text.isEmpty())
        return;
    if (line.marksError)
        m_hasError = true;
    m_pendingLines.append({withLineFeeds(line.text), &formatFor(line.colour)});
    showLinesWhenDue();
}

// Shows the batch when the last one is at least the interval old, and lets pending events run
// with it; otherwise the line waits for the timer or the next line that is due.
void TProgressForm::showLinesWhenDue()
{
    if (m_sinceLastBatch.isValid() && m_sinceLastBatch.elapsed() < repaintIntervalMs) {
        if (!m_batchTimer.isActive())
            m_batchTimer.start();
        return;
    }
    showPendingLines();
    letPendingEventsRun();
}

void TProgressForm::SetProgress(int percent)
{
    // The taskbar button shows no progress on this platform; only the bar moves.
    ui->ProgressBar1->setValue(qBound(0, percent, 100));
}

KTVLineSink TProgressForm::lineSink()
{
    QPointer<TProgressForm> console(this);
    return [console](const QString &line) {
        if (console)
            console->AddMessageToConsole(line, ftNormal);
    };
}

void TProgressForm::setAbortHandler(std::function<void()> handler)
{
    m_abortHandler = std::move(handler);
}

void TProgressForm::beginGeneratorRun()
{
    m_generatorRunning = true;
    ui->btnCancel->setEnabled(false);
}

void TProgressForm::endGeneratorRun()
{
    showPendingLines();
    m_generatorRunning = false;
    ui->btnCancel->setEnabled(true);
}

void TProgressForm::reportAbortedByUser()
{
    AddMessageToConsole(QStringLiteral("Generation aborted by user."), ftError);
    showPendingLines();
}

bool TProgressForm::addCompletionLine()
{
    if (m_hasError) {
        AddMessageToConsole(QStringLiteral("Generation completed, please scroll up (if necessary) "
                                           "to check error(s) highlighted in red."),
                            ftWarning);
        showClose();
        return false;
    }
    AddMessageToConsole(QStringLiteral("Generation completed successfully."), ftSuccess);
    showPendingLines();
    return true;
}

void TProgressForm::showClose()
{
    showPendingLines();
    ui->btnCancel->setText(QStringLiteral("Close"));
    ui->btnCancel->setEnabled(true);
}

void TProgressForm::closeAfter(std::chrono::milliseconds delay)
{
    QPointer<TProgressForm> console(this);
    QTimer::singleShot(delay, this, [console] {
        if (!console)
            return;
        console->closeWindow();
        emit console->closedAfterRun();
    });
}

void TProgressForm::btnCancelClick()
{
    if (m_aborted) {
        closeWindow();
        return;
    }
    ui->btnCancel->setEnabled(false);
    if (m_abortHandler)
        m_abortHandler();
    if (m_generatorRunning)
        m_aborted = true;
    else
        closeWindow();
}

// Only the button closes the console; Escape and the window manager's close do nothing.
void TProgressForm::reject() {}

void TProgressForm::closeEvent(QCloseEvent *event)
{
    if (m_closeAllowed)
        event->accept();
    else
        event->ignore();
}

void TProgressForm::hideEvent(QHideEvent *event)
{
    showPendingLines();
    storePlacement();
    QDialog::hideEvent(event);
}

const QTextCharFormat &TProgressForm::formatFor(TFontType colour) const
{
    switch (colour) {
    case ftError:
        return ErrorFont;
    case ftSuccess:
        return SuccessFont;
    case ftWarning:
        return WarningFont;
    case ftNormal:
        break;
    }
    return NormalFont;
}

// Inserted as plain text in the line's format: output of the generator or the database is
// never read as markup. One edit block for the batch, so the text box lays out and repaints
// once for it.
void TProgressForm::showPendingLines()
{
    m_batchTimer.stop();
    m_sinceLastBatch.start();
    if (m_pendingLines.isEmpty())
        return;
    QTextDocument *document = ui->Memo1->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    bool first = document->isEmpty();
    for (const TPendingLine &line : std::as_const(m_pendingLines)) {
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(line.text, *line.format);
    }
    cursor.endEditBlock();
    m_pendingLines.clear();
    QScrollBar *scrollBar = ui->Memo1->verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
}

// The batch shows and clicks are handled while the model or the generator works; a line
// appended from inside that event processing does not start another round of it.
void TProgressForm::letPendingEventsRun()
{
    if (m_processingEvents)
        return;
    m_processingEvents = true;
    QCoreApplication::processEvents();
    m_processingEvents = false;
}

void TProgressForm::closeWindow()
{
    m_closeAllowed = true;
    close();
    m_closeAllowed = false;
}

void TProgressForm::restorePlacement()
{
    const QByteArray geometry =
        TSettingsStore::program().readBytes(placementSection, placementValue);
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void TProgressForm::storePlacement() const
{
    TSettingsStore::program().writeBytes(placementSection, placementValue, saveGeometry());
}
