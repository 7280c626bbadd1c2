// The services of later subsystems that start-up calls, with their final names and the least
// behaviour start-up relies on; each subsystem completes its own in place.
#include "app/MainForm.h"

#include "core/Conversions.h"
#include "ui/ShowAgainMessages.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <stdexcept>

// Sorts a chart type into groups by its name and code, and one type can belong to several. Code
// 4031, "Multi-series 2D Dual Y Combination Chart (Column/Line/Area)", joins all three groups;
// 4021, a stacked "Single Y Axis" chart, joins the first two; 1001 joins none. Renaming a chart
// type can therefore change its groups.
void TMainFormServices::RegisterChartType(int code, const QString &name)
{
    m_chartTypes << code;
    m_chartTypeNames.insert(code, name);
    if (name.contains(QLatin1String("Multi-series"), Qt::CaseInsensitive) ||
        name.contains(QLatin1String("Stacked"), Qt::CaseInsensitive))
        mainForm().m_multiSeriesChartTypes << code;
    // The code's first digit decides here, not the word "Combination" in the name.
    if (QString::number(code).startsWith(QLatin1Char('4')))
        mainForm().m_combinationChartTypes << code;
    if (name.contains(QLatin1String("Dual Y"), Qt::CaseInsensitive))
        mainForm().m_dualAxisChartTypes << code;
}

void TMainFormServices::FillValidationTypes()
{
    // Starting from 30 empty strings makes a repeated call harmless and leaves unnamed indexes,
    // such as 0, 5 and 20, empty. The highest index used below is 29, the last one; a higher one
    // needs a longer list.
    m_validationTypes = QStringList(30, QString());
    const std::pair<int, const char *> keywords[] = {
        {1, "INTEGER"}, {2, "FLOAT"},      {3, "RANGE"},  {4, "DATE"},
        {7, "TIME"},    {8, "CREDITCARD"}, {9, "GUID"},   {10, "USPHONE"},
        {11, "USZIP"},  {12, "EMAIL"},     {13, "USSSN"}, {14, "REGEX"}};
    // Each display name sits 15 places after its keyword: "EMAIL" is at 12 and "Email" at 27.
    // "(None)" at 15 pairs with the empty entry at 0.
    const std::pair<int, const char *> names[] = {{15, "(None)"},
                                                  {16, "Integer"},
                                                  {17, "Float"},
                                                  {18, "Range"},
                                                  {19, "Date"},
                                                  {22, "Time"},
                                                  {23, "Credit Card"},
                                                  {24, "GUID"},
                                                  {25, "US Phone Number"},
                                                  {26, "US Zip Code"},
                                                  {27, "Email"},
                                                  {28, "US SSN"},
                                                  {29, "Regular Expression"}};
    for (const auto &[index, text] : keywords)
        m_validationTypes[index] = QString::fromLatin1(text);
    for (const auto &[index, text] : names)
        m_validationTypes[index] = QString::fromLatin1(text);
}

void TMainFormServices::dxBarBtnPropertiesClick()
{
    mainForm().showObjectProperties();
}

void TMainFormServices::Timer1Timer()
{
    mainForm().SetStatusPanel(4, QString());
    mainForm().timer(QStringLiteral("Timer1"))->setProperty("tag", 0);
}

// Stopping the timer first gives one notification per start. The root is null when the model could
// not be created.
void TMainFormServices::Timer4Timer()
{
    mainForm().timer(QStringLiteral("Timer4"))->stop();
    if (mainForm().m_root)
        mainForm().m_root->NotifyActivated();
}

void TMainFormServices::Timer5Timer()
{
    // Stopped before processEvents() below, which could otherwise let the timer fire again inside
    // this handler.
    mainForm().timer(QStringLiteral("Timer5"))->stop();
    mainForm().takePreviewRequest();
    // During a rebuild the request is remembered and runs right after it.
    if (mainForm().previewRebuildRunning()) {
        mainForm().ShowRequestedThemePreview();
        return;
    }
    // Handles waiting events before the worker starts. startWorker does nothing if a preview
    // worker still exists.
    QCoreApplication::processEvents();
    mainForm().startWorker(
        mainForm().m_previewThread, [this] { mainForm().PreviewThreadExecute(); }, 0);
}

void TMainFormCommands::ShowAgainMessage(int id, TMsgDlgType type, const QString &message)
{
    ShowAgain::showAgainMessage(id, type, message);
}
