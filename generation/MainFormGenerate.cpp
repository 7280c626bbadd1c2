// The Generate command: the checks, the console, the generation script, the generator run,
// the style build and the end of the run.
#include "app/MainForm.h"

#include "model/NetworkChecks.h"
#include "ui/ShowAgainMessages.h"
#include "ui/WaitCursor.h"
#include "generation/GenerateChecks.h"
#include "generation/GeneratorCommand.h"
#include "generation/ComposerRun.h"
#include "generation/GeneratorRunner.h"
#include "generation/ProgressForm.h"
#include "model/GenerationScript.h"
#include "platform/SettingsStore.h"
#include "settings/StyleChunkMinifier.h"
#include "settings/StyleSheetsAhead.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QUrl>

namespace {

const QString kGenAll = QStringLiteral("GenAll");

// A project setting read as a Boolean; a text that is not one gives the default.
bool settingBool(const KTV &root, const QString &name, bool defaultValue)
{
    const QVariant value = root.Setting(name);
    if (value.isNull())
        return defaultValue;
    return TSettingsStore::parseBool(value.toString()).value_or(defaultValue);
}

// Shows every page on the way from the window down to the widget.
void revealPagesOf(QWidget *widget)
{
    for (QWidget *child = widget; child && child->parentWidget(); child = child->parentWidget()) {
        // A page's parent is the stack inside its tab widget.
        if (auto *pages = qobject_cast<QTabWidget *>(child->parentWidget()->parentWidget())) {
            const int index = pages->indexOf(child);
            if (index >= 0)
                pages->setCurrentIndex(index);
        }
    }
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// ---- the command and its menu entries

void TMainFormGenerate::BtnGenerateClick(bool fromButton)
{
    // One run at a time, whichever command asks: the button, F9, Ctrl+F9 or the menu.
    if (m_generationRunning || !mainForm().m_root)
        return;
    m_generationRunning = true;
    const auto running = qScopeGuard([this] { m_generationRunning = false; });
    if (!passGenerateChecks())
        return;
    if (fromButton && !mainForm().runGenerateDialog())
        return;
    runGeneration();
}

void TMainForm::generateFromShortcut(bool all)
{
    if (m_generationRunning)
        return;
    pcMain->setCurrentWidget(tsSettings);
    PageControl2->setCurrentWidget(TabGenerate);
    TabGenerateShow();
    if (!all) {
        try {
            BtnGenerateClick(false);
        } catch (...) {
            // The run reports on its console; the menu command only starts it.
        }
        return;
    }
    m_root->SetSetting(kGenAll, QStringLiteral("True"));
    try {
        BtnGenerateClick(false);
    } catch (...) {
        // As above; "GenAll" is restored whatever happened.
    }
    m_root->SetSetting(kGenAll, QStringLiteral("False"));
}

void TMainFormGenerate::dxBarBtnGenerateAllClick()
{
    if (mainForm().m_root && mainForm().m_root->ProjectOpen())
        mainForm().generateFromShortcut(true);
}

void TMainFormGenerate::dxBarBtnGenerateLastClick()
{
    if (mainForm().m_root && mainForm().m_root->ProjectOpen())
        mainForm().generateFromShortcut(false);
}

// ---- the checks before the console opens

bool TMainFormGenerate::passGenerateChecks()
{
    TWaitCursor waitCursor;
    const TGenerateInputs inputs{TemplateFileOpenEdit->text(), BrowEditDestFolder->text(),
                                 ShowAgain::isOn(48), IsInternetAvailable(*mainForm().m_root)};
    if (const auto failure = Generation::firstFailedCheck(*mainForm().m_root, inputs)) {
        showCheckFailure(*failure);
        return false;
    }
    // What the Generate tab only proposed becomes the project's own here.
    const KTVProjectPtr project = mainForm().m_root->Project();
    project->SetTemplateFile(inputs.templateFile);
    const QString projectFolder = Generation::projectFolderFrom(inputs.destinationFolder);
    if (const auto failure = Generation::createProjectFolder(projectFolder)) {
        showCheckFailure(*failure);
        return false;
    }
    project->SetProjectFolder(projectFolder);
    if (project->DestinationFolder().isEmpty())
        project->SetDestinationFolder(inputs.destinationFolder);
    const QString mode = project->OutputNameMode();
    if (mode == QLatin1String("Prefix") || mode == QLatin1String("Infix") ||
        mode == QLatin1String("Suffix"))
        project->SetOutputNameAffix(EditOutFileExt->text());
    refreshViewDefinitions();
    mainForm().m_root->UpdateOutputPages();
    const QString lastError = project->LastError().trimmed();
    if (!lastError.isEmpty()) {
        mainForm().showError(lastError);
        return false;
    }
    if (const auto failure = Generation::composerCheck(*project, inputs.internetAvailable)) {
        showCheckFailure(*failure);
        return false;
    }
    return true;
}

// A project that follows its database generates every view as the database defines it now. A
// database error has been shown by DoView and keeps the stored definition; any other failure of
// one view leaves that view alone.
void TMainFormGenerate::refreshViewDefinitions()
{
    const KTVProjectPtr project = mainForm().m_root->Project();
    const KTVDatabasePtr database = project->Database();
    if (!project->AutoSync() || !database)
        return;
    mainForm().SetBookmark();
    const auto back = qScopeGuard([this] { goBackToBookmark(); });
    for (int i = 1; i <= database->ObjectCount(); ++i) {
        try {
            const KTVTablePtr object = database->ObjectByIndex(i);
            if (!object || object->TblType() != QLatin1String("VIEW") || !object->TblGen() ||
                object->ViewDefinition().isEmpty())
                continue;
            QString name = object->TblName();
            QString definition;
            if (mainForm().DoView(QStringLiteral("SHOW"), name, definition))
                object->SetViewDefinition(definition);
        } catch (const std::exception &) {
            // The next view is read all the same.
        }
    }
}

// Runs while a run unwinds: the object the user was on may be gone by then, which is no
// reason to give up the clean-up.
void TMainFormGenerate::goBackToBookmark() noexcept
{
    try {
        mainForm().GotoBookmark();
    } catch (...) {
    }
}

void TMainFormGenerate::showCheckFailure(const TCheckFailure &failure)
{
    if (failure.kind == TCheckKind::ShowAgainMessage) {
        focusCheckTarget(failure);
        mainForm().ShowAgainMessage(failure.showAgainId, mtInformation, failure.message);
        return;
    }
    mainForm().showError(failure.message);
    focusCheckTarget(failure);
}

void TMainFormGenerate::focusCheckTarget(const TCheckFailure &failure)
{
    switch (failure.page) {
    case TCheckPage::None:
        return;
    case TCheckPage::FileUpload:
        mainForm().PageControl2->setCurrentWidget(mainForm().TabASP);
        mainForm().pcOptions->setCurrentWidget(mainForm().TabASPGeneralOptions);
        break;
    case TCheckPage::Security:
        if (mainForm().pcMain->currentWidget() != mainForm().tsSettings)
            return;
        mainForm().PageControl2->setCurrentWidget(mainForm().TabSecurity);
        break;
    }
    auto *control = mainForm().findChild<QWidget *>(failure.focusControl);
    if (!control)
        return;
    revealPagesOf(control);
    if (control->isEnabled() && control->isVisible())
        control->setFocus();
}

// ---- the run, from the console to the completion line

void TMainFormGenerate::runGeneration()
{
    QCoreApplication::processEvents();
    TWaitCursor waitCursor;
    mainForm().SetBookmark();
    BtnGenerate->setEnabled(false);
    const auto restore = qScopeGuard([this] {
        BtnGenerate->setEnabled(true);
        goBackToBookmark();
    });
    openConsole();
    QString generationScript;
    // The script holds the database password: it lives no longer than the run.
    const auto removeScript = qScopeGuard([this, &generationScript] {
        mainForm().m_root->Project()->SetConsoleWindow({});
        if (!generationScript.isEmpty())
            Model::removeGenerationScript(generationScript);
    });
    try {
        generateSteps(generationScript);
    } catch (const TGenerationStopped &) {
        endFailedRun();
    } catch (...) {
        endFailedRun();
        throw;
    }
}

void TMainFormGenerate::openConsole()
{
    delete ProgressForm;
    ProgressForm = new TProgressForm(&mainForm());
    ProgressForm->setWindowTitle(QStringLiteral("Generating Scripts..."));
    ProgressForm->setAbortHandler([root = mainForm().m_root] { root->SetAbortRequested(true); });
    ProgressForm->show();
    mainForm().m_root->Project()->SetConsoleWindow(ProgressForm->lineSink());
}

void TMainFormGenerate::generateSteps(QString &generationScript)
{
    Settings::prepareStyleCompression(mainForm().m_baseFolder, mainForm().m_nodeFolder);
    // The framework sheets compile while the generator runs; what the style build did not take
    // ends with the run, however it ends.
    mainForm().StartStyleSheetsAhead();
    const auto endSheetsAhead = qScopeGuard([] { Settings::dropSasscAhead(); });
    generationScript = mainForm().m_root->CreateGenerationScript();
    saveWithoutGenAll();
    const QString lastError = mainForm().m_root->Project()->LastError().trimmed();
    if (!lastError.isEmpty()) {
        ProgressForm->AddMessageToConsole(lastError, ftError);
        throw TGenerationStopped{};
    }
    CheckGenerationAborted();
    if (generationScript.isEmpty()) {
        ProgressForm->AddMessageToConsole(QStringLiteral("Failed to create generation script."),
                                          ftError);
        throw TGenerationStopped{};
    }
    if (!QFileInfo::exists(generationScript)) {
        ProgressForm->AddMessageToConsole(generationScript + QStringLiteral(" not found."),
                                          ftError);
        throw TGenerationStopped{};
    }
    ProgressForm->AddMessageToConsole(QStringLiteral("Starting generation..."), ftNormal);
    runGenerator(generationScript);
    if (ProgressForm->Aborted()) {
        mainForm().SetNoProgress();
        throw TGenerationStopped{};
    }
    // Composer after the generator, which wrote composer.json; a failure is one error line.
    Generation::runProjectComposer(
        *mainForm().m_root->Project(), ProgressForm->lineSink(),
        [this](const QString &error) { ProgressForm->AddMessageToConsole(error, ftError); });
    CheckGenerationAborted();
    mainForm().BuildProjectStyles();
    CheckGenerationAborted();
    if (!ProgressForm->addCompletionLine()) {
        mainForm().SetNoProgress();
        return;
    }
    finishCleanRun();
}

// A saved project version never records "GenAll" as on; the model gets its value back, also
// when the save fails.
void TMainFormGenerate::saveWithoutGenAll()
{
    if (!settingBool(*mainForm().m_root, QStringLiteral("UseProjectVersioning"), false) ||
        mainForm().ProjectFile().isEmpty())
        return;
    const bool genAll = settingBool(*mainForm().m_root, kGenAll, false);
    mainForm().m_root->SetSetting(kGenAll, false);
    const auto restore =
        qScopeGuard([this, genAll] { mainForm().m_root->SetSetting(kGenAll, genAll); });
    mainForm().m_root->SaveProject(mainForm().ProjectFile());
}

void TMainFormGenerate::CheckGenerationAborted()
{
    if (!mainForm().m_root->AbortRequested())
        return;
    ProgressForm->reportAbortedByUser();
    throw TGenerationStopped{};
}

void TMainFormGenerate::runGenerator(const QString &generationScript)
{
    const TGeneratorCommandInputs inputs{
        mainForm().NodeFolder(),
        mainForm().BaseFolder(),
        mainForm().m_root->Setting(QStringLiteral("NodeMaxOldSpaceSize")),
        mainForm().m_root->Setting(QStringLiteral("NodeGarbageCollection")),
        TSettingsStore::program().readString(QStringLiteral("Settings\\General"),
                                             QStringLiteral("GitPath"), QString()),
        ExecuteDirectory,
        generationScript};
    const TGeneratorCommand command = Generation::buildGeneratorCommand(inputs);
    ExecuteCommand = (QStringList{command.program} + command.arguments).join(QLatin1Char(' '));
    ExecuteDirectory = command.executeDirectory;
    QPointer<TProgressForm> console(ProgressForm);
    console->beginGeneratorRun();
    const auto endRun = qScopeGuard([console] {
        if (console)
            console->endGeneratorRun();
    });
    TGeneratorRunner runner;
    runner.run(command, console->lineSink());
}

// Two seconds to read the completion line, then the console goes and the browser opens.
void TMainFormGenerate::finishCleanRun()
{
    QPointer<TProgressForm> console(ProgressForm);
    QEventLoop wait;
    TMainForm::connect(console, &TProgressForm::closedAfterRun, &wait, &QEventLoop::quit);
    TMainForm::connect(console, &QObject::destroyed, &wait, &QEventLoop::quit);
    console->closeAfter(std::chrono::milliseconds(2000));
    wait.exec();
    delete console.data();
    ProgressForm = nullptr;
    QCoreApplication::processEvents();
    browseAfterGeneration();
}

void TMainFormGenerate::endFailedRun()
{
    if (ProgressForm)
        ProgressForm->showClose();
    mainForm().SetNoProgress();
}

// Only a web address is handed to the desktop: the project file decides the text, and another
// scheme could start any program registered for it.
void TMainFormGenerate::browseAfterGeneration()
{
    const QString address = edTestingURL->text().trimmed();
    if (!chkbxBrowse->isChecked() || address.isEmpty())
        return;
    const QUrl url(address, QUrl::StrictMode);
    if (isWebAddress(url))
        QDesktopServices::openUrl(url);
}
