// The template package commands of the main window: the update check against the template
// server, the download and installation of an update package, and the template cache.
#include "app/MainForm.h"

#include "app/MainFormWorker.h"
#include "core/Versions.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "generation/TemplatePackage.h"
#include "generation/TemplateUpdateCheck.h"
#include "model/TemplateCache.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

namespace {

const QString kGeneralSection = QStringLiteral("Settings\\General");
const QString kProductName = QStringLiteral("Varnisto");
// ShowUpdateTemplateStatus stores these tags in the "tag" property of Timer1 to know whose message
// is on the panel, so the two values must differ.
const int kCheckClient = 1;
const int kDownloadClient = 2;
const int kStatusPanel = 4;

// Trimming makes a value of blanks count as empty, which CheckTemplateUpdate relies on when it
// tests for a missing address.
QString generalSetting(const QString &name, const QString &fallback = {})
{
    return TSettingsStore::program().readString(kGeneralSection, name, fallback).trimmed();
}

int messageBox(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons = mbOK)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, type, buttons, 0);
}

// QFile::copy does not overwrite, so an existing target has to go first. Both steps throw on
// failure, and during an installation HttpDoneFile catches that and reports the text.
void copyOver(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw std::runtime_error(QStringLiteral("Cannot replace %1.")
                                     .arg(QDir::toNativeSeparators(target))
                                     .toStdString());
    if (!QFile::copy(source, target))
        throw std::runtime_error(
            QStringLiteral("Cannot copy %1 to %2.")
                .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target))
                .toStdString());
}

// The template member of the request: only for a template file whose zip has a comment.
QString templateRequestMember(const QString &templateFile)
{
    if (templateFile.isEmpty() || !QFileInfo::exists(templateFile))
        return {};
    try {
        if (Generation::zipComment(templateFile).isEmpty())
            return {};
    } catch (const std::exception &) {
        return {}; // not a readable zip: asked like a file without version
    }
    // For a template file base.zip the member is baseupdate.zip.
    return Generation::updatePackageName(QFileInfo(templateFile).fileName());
}

// Runs a local event loop for the given time. Timers and repaints go on, but clicks and keys are
// held back, so the user cannot start another command during the wait.
void waitWithoutInput(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void TMainFormTemplates::connectTemplateCommands()
{
    // Ties an action to a TMainForm handler and runs it inside guard(). The main form is the
    // context object, so the connection ends with the form and the captured pointer is not used
    // after that.
    const auto bind = [this](const char *name, void (TMainForm::*handler)()) {
        TMainForm::connect(
            mainForm().action(QString::fromLatin1(name)), &QAction::triggered, &mainForm(),
            [this, handler] { mainForm().guard([=, this] { (mainForm().*handler)(); }); });
    };
    bind("dxBarBtnUpdateTemplate", &TMainForm::dxBarBtnUpdateTemplateClick);
    bind("dxBarBtnDeleteTemplateCache", &TMainForm::dxBarBtnDeleteTemplateCacheClick);
    // Single shot, so that isActive() tells whether the time of a panel message is still running;
    // ShowUpdateTemplateStatus and downloadTemplateUpdate both test this.
    mainForm().timer(QStringLiteral("Timer1"))->setSingleShot(true);
}

// Created on first use and then shared by the check and the download. The main form is its parent
// and deletes it, so nothing here may free it.
QNetworkAccessManager *TMainFormTemplates::templateNetwork()
{
    if (!m_templateNetwork)
        m_templateNetwork = new QNetworkAccessManager(&mainForm());
    return m_templateNetwork;
}

// isDeletableTemplateCache accepts only direct children of this folder, so a change here also
// changes what the delete command may remove.
QString TMainFormTemplates::ProgramDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1Char('/') + kProductName;
}

QString TMainFormTemplates::GetTemplateCacheFolder() const
{
    const QString templateFile =
        mainForm().m_project ? mainForm().m_project->TemplateFile() : QString();
    return Model::templateCacheFolder(templateFile);
}

void TMainFormTemplates::TemplateCheckThreadExecute()
{
    CheckTemplateUpdate();
}

// A click while a check is still running is ignored. The tag has to be 1 before the worker starts,
// because CheckTemplateUpdate reads it to decide what it sends and how it reports.
void TMainFormTemplates::dxBarBtnUpdateTemplateClick()
{
    if (mainForm().m_templateCheckThread)
        return;
    m_templateCheckTag = 1;
    mainForm().startWorker(
        mainForm().m_templateCheckThread, [this] { TemplateCheckThreadExecute(); },
        m_templateCheckTag);
}

// Asks the server and hands the reply to HttpDoneStream, all within this call. A missing address
// ends the check early, and only a check with tag 1 is told about it; the others end silently.
void TMainFormTemplates::CheckTemplateUpdate()
{
    const QString checkAddress = generalSetting(QStringLiteral("TemplateCheckUrl"));
    if (checkAddress.isEmpty()) {
        if (m_templateCheckTag == 1)
            ShowUpdateTemplateStatus(
                kCheckClient,
                QStringLiteral("No template server is set up (the setting "
                               "\"TemplateCheckUrl\" of Settings\\General is empty)."),
                mtInformation);
        return;
    }
    const QString templateFile =
        mainForm().m_project ? mainForm().m_project->TemplateFile() : QString();
    // With tag 0 the member stays empty and no "Checking template..." text is shown. Other tags
    // send a member if the project's template qualifies for one.
    const QString member =
        m_templateCheckTag != 0 ? templateRequestMember(templateFile) : QString();
    if (m_templateCheckTag != 0)
        mainForm().SetStatusPanel(kStatusPanel, QStringLiteral("Checking template..."));
    // Lets the panel text appear before the request holds up this call.
    QCoreApplication::processEvents();
    TWaitCursor cursor;
    // HttpDoneStream runs inside the try as well, so an exception from reading the reply is
    // reported in the same way as a failed request.
    try {
        const QByteArray body = Generation::httpsGet(
            *templateNetwork(), Generation::templateCheckUrl(checkAddress, kProductName,
                                                             mainForm().m_appVersion, member));
        mainForm().SetStatusPanel(kStatusPanel, QString());
        HttpDoneStream(kCheckClient, body);
    } catch (const std::exception &error) {
        const QString prefix =
            m_templateCheckTag != 0
                ? QStringLiteral("Failed to get template information from server: ")
                : QString();
        mainForm().showError(prefix + QString::fromUtf8(error.what()));
    }
}

// Turns the reply into a verdict and acts on it. A download runs to its end within this call, so a
// program notice that came with it is shown after the installation.
void TMainFormTemplates::HttpDoneStream(int senderTag, const QByteArray &body)
{
    const Generation::TTemplateCheckReply reply = Generation::parseTemplateCheckReply(body);
    const QString templateFile =
        mainForm().m_project ? mainForm().m_project->TemplateFile() : QString();
    const Generation::TTemplateCheckVerdict verdict =
        Generation::evaluateTemplateCheckReply(reply, templateFile, kProductName);
    switch (verdict.kind) {
    case Generation::TTemplateCheckVerdict::Download:
        // Must be stored before the download starts, since HttpDoneFile compares the finished file
        // with it.
        m_templateSha256 = reply.sha256;
        downloadTemplateUpdate();
        break;
    case Generation::TTemplateCheckVerdict::UpToDate:
        ShowUpdateTemplateStatus(senderTag, verdict.message, mtInformation);
        break;
    case Generation::TTemplateCheckVerdict::Error:
        ShowUpdateTemplateStatus(senderTag, verdict.message, mtError);
        break;
    case Generation::TTemplateCheckVerdict::Nothing:
        break;
    }
    // The notice does not depend on the tag: it is shown in a message box even when the template
    // result itself is dropped.
    if (!verdict.programNotice.isEmpty())
        messageBox(verdict.programNotice, mtInformation);
}

// Fetches the package into the temporary folder and has HttpDoneFile install it before returning.
// The folder is removed when this call ends, so nothing may keep a path into it.
void TMainFormTemplates::downloadTemplateUpdate()
{
    // The package and its unpacked files live in a private folder that goes with this call.
    QTemporaryDir work(QDir::tempPath() + QLatin1Char('/') + mainForm().m_projectName.left(3) +
                       QStringLiteral("XXXXXX"));
    const QString packageName = Generation::updatePackageName(mainForm().m_templatePackageName);
    QString baseAddress = generalSetting(QStringLiteral("TemplateBaseUrl"));
    // The package name is appended directly, so the address needs exactly one slash between them:
    // "host/t" and "host/t/" both give "host/t/" plus the name.
    if (!baseAddress.endsWith(QLatin1Char('/')))
        baseAddress += QLatin1Char('/');
    mainForm().SetStatusPanel(kStatusPanel, QStringLiteral("Downloading template..."));
    QCoreApplication::processEvents();
    {
        TWaitCursor cursor;
        try {
            if (!work.isValid())
                throw std::runtime_error(work.errorString().toStdString());
            const QString packageFile = work.filePath(packageName);
            QFile out(packageFile);
            if (!out.open(QIODevice::WriteOnly))
                throw std::runtime_error(out.errorString().toStdString());
            Generation::httpsDownload(*templateNetwork(), QUrl(baseAddress + packageName), out,
                                      [this](const Generation::TDownloadProgress &progress) {
                                          IdHTTP2Work(progress.received, progress.contentLength,
                                                      progress.chunked);
                                      });
            // Closing writes out buffered data; without it HttpDoneFile could hash and unpack an
            // incomplete file.
            out.close();
            HttpDoneFile(kDownloadClient, packageFile);
        } catch (const std::exception &error) {
            mainForm().showError(QStringLiteral("Failed to download template: ") +
                                 QString::fromUtf8(error.what()));
        }
    }
    // A start-up message that is being shown for its 5 seconds stays.
    if (!mainForm().timer(QStringLiteral("Timer1"))->isActive())
        mainForm().SetStatusPanel(kStatusPanel, QString());
}

// Shows the share received as a whole percentage, rounded down: 2000 of 3000 bytes give 200000 /
// 3000 = 66. Without a usable total no percentage can be worked out, so the panel keeps its text;
// this also prevents a division by zero.
void TMainFormTemplates::IdHTTP2Work(qint64 received, qint64 contentLength, bool chunked)
{
    if (chunked || contentLength <= 0)
        return;
    mainForm().SetStatusPanel(kStatusPanel, QStringLiteral("Downloading template... ") +
                                                QString::number(received * 100 / contentLength) +
                                                QLatin1Char('%'));
    QCoreApplication::processEvents();
}

// Checks, unpacks and installs the package. The files go into a folder beside it that has its name
// without the last suffix, so baseupdate.zip is unpacked into baseupdate. Failures are reported
// here and do not reach the caller's catch.
void TMainFormTemplates::HttpDoneFile(int senderTag, const QString &fileName)
{
    mainForm().SetStatusPanel(kStatusPanel, QStringLiteral("Updating template..."));
    QCoreApplication::processEvents();
    const QFileInfo package(fileName);
    const QString unzipFolder = package.path() + QLatin1Char('/') + package.completeBaseName();
    try {
        // Has to come before unpacking, so that a package with a wrong checksum leaves no files
        // behind. A reply without a checksum fails here too, because an empty expected value never
        // matches.
        if (!Generation::sha256Matches(fileName, m_templateSha256))
            throw std::runtime_error("The downloaded package does not match the SHA-256 checksum "
                                     "given by the server, so nothing was installed.");
        Generation::unpackZip(fileName, unzipFolder);
        installFromUnpackedPackage(senderTag, unzipFolder);
    } catch (const std::exception &error) {
        ShowUpdateTemplateStatus(senderTag,
                                 QStringLiteral("Failed to update template: ") +
                                     QString::fromUtf8(error.what()),
                                 mtError);
    }
    // Reset only now, because the reports above read the tag to choose between message box and
    // panel.
    m_templateCheckTag = 0;
    QDir(unzipFolder).removeRecursively();
}

// Replaces the project's template if the package holds a newer one, then the generator script. An
// up-to-date template or a Cancel returns early and leaves the script alone as well.
void TMainFormTemplates::installFromUnpackedPackage(int senderTag, const QString &unzipFolder)
{
    const QString newTemplate = unzipFolder + QLatin1Char('/') + mainForm().m_templatePackageName;
    const QString templateFile =
        mainForm().m_project ? mainForm().m_project->TemplateFile() : QString();
    // Both files must exist for the versions to be compared; otherwise the comparison and the
    // question are skipped and only the script step follows.
    if (QFileInfo::exists(newTemplate) && !templateFile.isEmpty() &&
        QFileInfo::exists(templateFile)) {
        const int newVersion = VersionToNumber(Generation::zipComment(newTemplate));
        const int oldVersion = VersionToNumber(Generation::zipComment(templateFile));
        // The versions come from the zip comments. Equal versions count as up to date, so the same
        // package is not installed twice.
        if (oldVersion >= newVersion) {
            ShowUpdateTemplateStatus(senderTag, QStringLiteral("Existing template is up-to-date."),
                                     mtInformation);
            return;
        }
        if (messageBox(QStringLiteral("New template found. Replace ") +
                           QDir::toNativeSeparators(templateFile) + QLatin1Char('?'),
                       mtConfirmation, mbOK | mbCancel) == mrCancel) {
            mainForm().SetStatusPanel(kStatusPanel, QString());
            return;
        }
        // The backup comes first: if it fails, the exception leaves the current template
        // untouched. With old version 12, base.zip is kept as base_12.zip in the same folder.
        copyOver(templateFile, Generation::templateBackupName(templateFile, oldVersion));
        copyOver(newTemplate, templateFile);
    }
    installGeneratorScript(unzipFolder);
    ShowUpdateTemplateStatus(senderTag, QStringLiteral("Template updated."), mtInformation);
}

// The module folder is the product name in lower case, while the script name also loses dots and
// spaces. A product "My App" would give node/node_modules/my app/myapp.js.
void TMainFormTemplates::installGeneratorScript(const QString &unzipFolder)
{
    const QString scriptName = Generation::generatorScriptName(kProductName);
    const QString source = unzipFolder + QLatin1Char('/') + scriptName;
    QString installFolder =
        generalSetting(QStringLiteral("InstallPath"), QCoreApplication::applicationDirPath());
    if (!installFolder.endsWith(QLatin1Char('/')))
        installFolder += QLatin1Char('/');
    const QString target = installFolder + QStringLiteral("node/node_modules/") +
                           kProductName.toLower() + QLatin1Char('/') + scriptName;
    // Only an installed script is replaced. If the package has none, or there is none at the
    // target, nothing is copied and no error is raised.
    if (QFileInfo::exists(source) && QFileInfo::exists(target))
        copyOver(source, target);
}

// The tag decides where a result goes: 1 opens a message box, -1 writes to the status panel for
// the time of Timer1, and any other value drops the message.
void TMainFormTemplates::ShowUpdateTemplateStatus(int senderTag, const QString &message,
                                                  TMsgDlgType type)
{
    if (m_templateCheckTag == 1) {
        mainForm().SetStatusPanel(kStatusPanel, QString());
        messageBox(message, type);
        return;
    }
    if (m_templateCheckTag != -1)
        return;
    QTimer *panelTimer = mainForm().timer(QStringLiteral("Timer1"));
    // A message from the other sender takes over the panel at once. One from the same sender is
    // dropped while the earlier text is still showing, because the timer then stays active and the
    // next test returns.
    if (panelTimer->isActive() && panelTimer->property("tag").toInt() != senderTag)
        panelTimer->stop();
    if (panelTimer->isActive())
        return;
    mainForm().SetStatusPanel(kStatusPanel, message);
    panelTimer->setProperty("tag", senderTag);
    panelTimer->start();
}

// The folder is checked against the data folder and the template name before the question is
// asked, so a path that fails the check is never offered for deletion. Without a project the
// template name is empty and the command is refused.
void TMainFormTemplates::dxBarBtnDeleteTemplateCacheClick()
{
    const QString folder = GetTemplateCacheFolder();
    const QString templateName =
        QFileInfo(mainForm().m_project ? mainForm().m_project->TemplateFile() : QString())
            .completeBaseName();
    if (!Generation::isDeletableTemplateCache(folder, ProgramDataFolder(), templateName)) {
        messageBox(QStringLiteral("The template cache cannot be deleted: only a folder named after "
                                  "the project's template inside %1 is deleted.")
                       .arg(QDir::toNativeSeparators(ProgramDataFolder())),
                   mtError);
        return;
    }
    const QString question =
        QStringLiteral("Are you sure you want to delete %s?\r\n\r\nNote that all unzipped template "
                       "files under the folder, modified or unmodifed, will be deleted. This "
                       "action cannot be undone.")
            .replace(QLatin1String("%s"), QDir::toNativeSeparators(folder));
    if (messageBox(question, mtConfirmation, mbOK | mbCancel) == mrCancel)
        return;
    // The result is not read here; whether the folder still exists after the wait decides which
    // message is shown.
    QDir(folder).removeRecursively();
    waitWithoutInput(1000);
    if (QFileInfo::exists(folder))
        mainForm().showError(QStringLiteral("Failed to delete ") +
                             QDir::toNativeSeparators(folder));
    else
        messageBox(QStringLiteral("The template cache has been deleted successfully."),
                   mtInformation);
}
