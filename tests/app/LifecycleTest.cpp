#include "app/MainForm.h"

#include "ui/DialogService.h"
#include "ui/MessageService.h"
#include "app/ProgramSetup.h"
#include "ui/frmCheckList.h"
#include "platform/MRUList.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

const QString kGeneral = QStringLiteral("Settings\\General");
const QString kFixtures = buildTreePath(VARNISTO_FIXTURES_FOLDER);

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Acts on the next modal dialog of type Dialog once its event loop runs, so that Execute()
// returns through the dialog's own accept or reject.
template<typename Dialog>
void whenShown(std::function<void(Dialog &)> act, int attempts = 50)
{
    QTimer::singleShot(10, [act, attempts] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<Dialog *>(widget); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        if (attempts > 0)
            whenShown<Dialog>(act, attempts - 1);
        else
            ADD_FAILURE() << "the dialog was not shown";
    });
}

// Runs body in a child process whose files may grow to at most limit bytes, with SIGXFSZ
// ignored so that a write beyond it fails with EFBIG instead of ending the process. Returns
// what body reported as failed, or why the child did not report.
QString inChildWithFileSizeLimit(rlim_t limit, const std::function<QString()> &body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        ::close(channel[0]);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{limit, limit};
        QByteArray report =
            setrlimit(RLIMIT_FSIZE, &lowered) == 0 ? body().toUtf8() : QByteArray("no limit");
        // The pipe is not a file: the limit does not apply to it.
        const ssize_t written = ::write(channel[1], report.constData(), size_t(report.size()));
        _exit(written == report.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child ended abnormally");
    return QString::fromUtf8(report);
}

class TestHistoryEntry : public KTVHistoryEntry
{
public:
    TestHistoryEntry(QString message, QString dateTime)
        : m_message(std::move(message)), m_dateTime(std::move(dateTime))
    {}
    QString Message() const override { return m_message; }
    QString DateTime() const override { return m_dateTime; }
    QString Version() const override { return QStringLiteral("2021.0.3"); }
    QString VersionId() const override { return QStringLiteral("000001"); }

private:
    QString m_message;
    QString m_dateTime;
};

class LifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageService::clearTest();
        DialogService::clearQueue();
        TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
        TSettingsStore::program().writeString(kGeneral, QStringLiteral("GitPath"),
                                              buildTreePath(VARNISTO_BASE_FOLDER));
        QDir(documents()).removeRecursively();
        QFile::remove(defaultsFile());
        form = std::make_unique<TMainForm>();
        form->setCommandLine({});
        MessageService::clearTest();
    }
    void TearDown() override
    {
        form.reset();
        QFile::remove(defaultsFile());
        MessageService::clearTest();
        DialogService::clearQueue();
    }

    static QString documents()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
               QStringLiteral("/Varnisto");
    }
    static QString defaultsFile()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/Varnisto/defaults.qrx");
    }
    static QStringList shownTexts() { return MessageService::shownTexts(); }
    static void answer(int button) { MessageService::testQueue().push(TQueuedAnswer(button)); }

    // A new project saved as <folder>/<name>.qrx through Save As.
    QString savedProject(const QString &name, int recordsPerPage = 10)
    {
        form->FileNew();
        form->PROJECT()->SetRecordsPerPage(recordsPerPage);
        const QString path = folder.filePath(name + QStringLiteral(".qrx"));
        DialogService::queueAnswer(folder.filePath(name));
        EXPECT_TRUE(form->FileSave());
        return path;
    }

    QTemporaryDir settings;
    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
};

// Catches New counting past a gap or overwriting an existing project's name.
TEST_F(LifecycleTest, NewTakesTheFirstFreeProjectNumber)
{
    struct Case
    {
        const char *name;
        QStringList existing;
        QString expected;
    };
    const Case cases[] = {
        {"project1 and project2 exist", {"project1.qrx", "project2.qrx"}, "project3"},
        {"a gap at project1", {"project2.qrx"}, "project1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(documents()).removeRecursively();
        for (const QString &file : c.existing)
            writeBytes(form->GetProjectsFolder() + file, "x");
        form->Close1Click();
        form->FileNew();
        EXPECT_EQ(form->ProjectName(), c.expected);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnisto 2021 - ") + c.expected);
    }
}

// The title a window system shows for a window: X11 and Wayland platforms append the display
// name, when the program has set one, to a title that does not already end with it.
QString windowSystemTitle(const QWidget &window)
{
    const QString title = window.windowHandle() ? window.windowHandle()->title() : QString();
    const QString displayName = QGuiApplication::applicationDisplayName();
    const bool displayNameSet = displayName != QGuiApplication::applicationName();
    return displayNameSet && !title.endsWith(displayName)
               ? title + QStringLiteral(" \u2014 ") + displayName
               : title;
}

// Catches the program title shown twice by the window system, or a native title that does not
// follow the caption through New, Save and Close.
TEST_F(LifecycleTest, NativeTitleIsTheCaptionWithTheProgramTitleOnce)
{
    App::prepareApplication();
    form->show();
    ASSERT_NE(form->windowHandle(), nullptr);
    const auto expectTitle = [&](const QString &expected) {
        const QString shown = windowSystemTitle(*form);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(shown.count(QStringLiteral("Varnisto 2021")), 1) << shown.toStdString();
    };
    expectTitle(QStringLiteral("Varnisto 2021"));
    form->FileNew();
    expectTitle(QStringLiteral("Varnisto 2021 - ") + form->ProjectName());
    DialogService::queueAnswer(folder.filePath(QStringLiteral("shop")));
    ASSERT_TRUE(form->FileSave());
    expectTitle(QStringLiteral("Varnisto 2021 - shop [shop.qrx]"));
    form->Close1Click();
    expectTitle(QStringLiteral("Varnisto 2021"));
}

// Catches settings lost between save and reopen, or a caption/state not following the file.
TEST_F(LifecycleTest, SaveCloseAndReopenRoundTripsTheSettings)
{
    form->FileNew();
    form->PROJECT()->SetRecordsPerPage(25);
    form->PROJECT()->SetHtmlTitle(QStringLiteral("Sales & more"));
    form->PROJECT()->SetRelatedProject(folder.filePath(QStringLiteral("gone.vrp")));
    form->ROOT()->SetSetting(QStringLiteral("CustomNote"), QStringLiteral("kept"));
    DialogService::queueAnswer(folder.filePath(QStringLiteral("demo")));
    ASSERT_TRUE(form->FileSave());
    const QString path = folder.filePath(QStringLiteral("demo.qrx"));
    EXPECT_EQ(form->ProjectFile(), path);
    const QString id = form->PROJECT()->ProjectID();

    form->Close1Click();
    EXPECT_TRUE(form->ProjectName().isEmpty());
    EXPECT_TRUE(form->ProjectFile().isEmpty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnisto 2021"));

    form->OpenProjFile(path, true);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(form->ProjectName(), QStringLiteral("demo"));
    EXPECT_EQ(form->ProjectFile(), path);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnisto 2021 - demo [demo.qrx]"));
    EXPECT_EQ(form->PROJECT()->RecordsPerPage(), 25);
    EXPECT_EQ(form->PROJECT()->HtmlTitle(), QStringLiteral("Sales & more"));
    EXPECT_EQ(form->PROJECT()->ProjectID(), id);
    EXPECT_EQ(form->ROOT()->Setting(QStringLiteral("CustomNote")).toString(),
              QStringLiteral("kept"));
    EXPECT_EQ(form->RecentProjects().value(0), path);
}

// Catches a recent list that grows without bound or merges paths differing in letter case.
TEST_F(LifecycleTest, RecentListKeepsTenExactPaths)
{
    for (int i = 1; i <= 12; ++i)
        form->AddToMRU(folder.filePath(QStringLiteral("p%1.qrx").arg(i)));
    form->AddToMRU(folder.filePath(QStringLiteral("P12.qrx")));
    const QStringList recent = form->RecentProjects();
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.at(0), folder.filePath(QStringLiteral("P12.qrx")));
    EXPECT_EQ(recent.at(1), folder.filePath(QStringLiteral("p12.qrx")));
    EXPECT_FALSE(recent.contains(folder.filePath(QStringLiteral("p3.qrx"))));
    int menuEntries = 0;
    for (QAction *entry : form->findChild<QMenu *>(QStringLiteral("FileMenu"))->actions())
        menuEntries += entry->text().contains(QLatin1String(".qrx"), Qt::CaseInsensitive);
    EXPECT_EQ(menuEntries, 10);
}

// Catches Save As keeping the identity of a project saved under a new name, or renewing it for
// a change of letter case only.
TEST_F(LifecycleTest, SaveAsRenewsTheIdentifierOnlyForANewName)
{
    struct Case
    {
        const char *name;
        QString newName;
        bool sameId;
    };
    const Case cases[] = {{"new name", "other", false}, {"letter case only", "DEMO", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.filePath(QStringLiteral("demo.qrx")));
        savedProject(QStringLiteral("demo"));
        const QString id = form->PROJECT()->ProjectID();
        DialogService::queueAnswer(folder.filePath(c.newName));
        form->FileSaveAs();
        EXPECT_EQ(form->PROJECT()->ProjectID() == id, c.sameId);
        EXPECT_EQ(form->ProjectName(), c.sameId ? QStringLiteral("demo") : c.newName);
        EXPECT_EQ(form->ProjectFile(), folder.filePath(c.newName + QStringLiteral(".qrx")));
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
        form->Close1Click();
    }
}

// Catches Save a Copy renaming the project, or a later Save going to the first file.
TEST_F(LifecycleTest, SaveACopyKeepsTheIdentityAndLaterSavesGoToTheCopy)
{
    const QString original = savedProject(QStringLiteral("demo"));
    const QString id = form->PROJECT()->ProjectID();
    const QByteArray originalBytes = readBytes(original);
    DialogService::queueAnswer(folder.filePath(QStringLiteral("copy")));
    form->dxBarBtnSaveCopyClick();
    const QString copy = folder.filePath(QStringLiteral("copy.qrx"));
    EXPECT_EQ(form->ProjectName(), QStringLiteral("demo"));
    EXPECT_EQ(form->PROJECT()->ProjectID(), id);
    EXPECT_EQ(form->ProjectFile(), copy);
    EXPECT_EQ(form->RecentProjects().value(0), copy);

    form->PROJECT()->SetRecordsPerPage(40);
    ASSERT_TRUE(form->FileSave());
    EXPECT_EQ(readBytes(original), originalBytes);
    EXPECT_TRUE(readBytes(copy).contains("RecordsPerPage=\"40\""));
}

// Catches a failed save that damages the old file or moves the window to the new path.
TEST_F(LifecycleTest, FailedSaveKeepsTheOldFileAndTheWindowState)
{
    const QString path = savedProject(QStringLiteral("demo"));
    const QByteArray before = readBytes(path);
    const QString caption = form->windowTitle();
    const QStringList recent = form->RecentProjects();
    form->PROJECT()->SetRecordsPerPage(99);
    writeBytes(folder.filePath(QStringLiteral("blocker")), "a regular file");

    DialogService::queueAnswer(folder.filePath(QStringLiteral("blocker/demo")));
    EXPECT_FALSE(form->SaveProjectAs());
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().at(0).contains(QLatin1String("could not be saved")));
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(form->ProjectFile(), path);
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_EQ(form->RecentProjects(), recent);
    EXPECT_EQ(form->ProjectName(), QStringLiteral("demo"));
    EXPECT_EQ(form->PROJECT()->RecordsPerPage(), 99);
}

// Catches a save cut short by the disk (a file-size limit that root cannot bypass either)
// that damages the old file, leaves a partial file behind, or moves the window's file name,
// caption or recent list. The saves run in a child process with a lowered RLIMIT_FSIZE.
TEST_F(LifecycleTest, SaveCutShortByTheFileSizeLimitKeepsEverything)
{
    const QString path = savedProject(QStringLiteral("demo"));
    const QByteArray before = readBytes(path);
    ASSERT_FALSE(before.isEmpty());
    const QStringList recent = form->RecentProjects();
    const QString caption = form->windowTitle();
    // Large enough that the new text cannot fit under the limit.
    form->PROJECT()->SetHtmlTitle(QString(64 * 1024, QLatin1Char('x')));
    const QString elsewhere = folder.filePath(QStringLiteral("other/demo"));
    QDir(folder.path()).mkpath(QStringLiteral("other"));

    const QString failures = inChildWithFileSizeLimit(rlim_t(before.size() + 512), [&] {
        QStringList why;
        const auto expect = [&why](bool held, const char *what) {
            if (!held)
                why << QString::fromLatin1(what);
        };
        expect(!form->FileSave(), "Save reported success");
        DialogService::queueAnswer(elsewhere);
        expect(!form->SaveProjectAs(), "Save As reported success");
        const QStringList texts = shownTexts();
        expect(texts.size() == 2, "not one message per failed save");
        expect(texts.value(0).contains(QLatin1String("could not be saved")),
               "the message does not say why");
        expect(readBytes(path) == before, "the old file changed");
        expect(!QFileInfo::exists(elsewhere + QStringLiteral(".qrx")), "a partial file was left");
        expect(form->ProjectFile() == path, "ProjectFile moved");
        expect(form->windowTitle() == caption, "the caption changed");
        expect(form->RecentProjects() == recent, "the recent list changed");
        expect(form->ProjectName() == QStringLiteral("demo") && form->ROOT()->ProjectOpen(),
               "the project was closed");
        expect(form->ROOT()->Modified(), "the project counts as saved");
        return why.join(QStringLiteral("; "));
    });
    EXPECT_EQ(failures, QString());
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("demo.qrx")}));
    EXPECT_EQ(TMRUList(TSettingsStore::program(), QStringLiteral("ProjectMRUList"), 10).items(),
              recent);
}

// Catches a close that discards a never-saved project after its Save As was cancelled, also
// when the program is closing.
TEST_F(LifecycleTest, YesThenCancelledSaveAsKeepsTheProjectOpen)
{
    form->FileNew();
    form->PROJECT()->SetRecordsPerPage(30);
    answer(mrYes);
    DialogService::queueCancel();
    EXPECT_FALSE(form->CloseProj(false));
    EXPECT_EQ(form->ProjectName(), QStringLiteral("project1"));
    EXPECT_EQ(form->PROJECT()->RecordsPerPage(), 30);

    form->show();
    answer(mrYes);
    DialogService::queueCancel();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ProjectName(), QStringLiteral("project1"));
}

// Catches a damaged or newer file being half opened, so that a later Save writes it over.
TEST_F(LifecycleTest, TruncatedAndNewerFilesAreRefusedAndNothingIsLeftToSave)
{
    const QString good = savedProject(QStringLiteral("demo"));
    const QByteArray text = readBytes(good);
    struct Case
    {
        const char *name;
        QByteArray content;
        const char *message;
    };
    QByteArray newer = text;
    newer.replace("FormatVersion=\"1\"", "FormatVersion=\"99\"");
    const Case cases[] = {{"truncated", text.left(text.size() / 2), "truncated"},
                          {"newer version", newer, "newer"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageService::clearTest();
        const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".qrx"));
        writeBytes(path, c.content);
        form->OpenProjFile(good, true);
        ASSERT_EQ(form->ProjectFile(), good);
        form->OpenProjFile(path, true);
        ASSERT_EQ(shownTexts().size(), 1);
        EXPECT_TRUE(shownTexts().at(0).contains(QLatin1String(c.message)))
            << shownTexts().at(0).toStdString();
        EXPECT_TRUE(form->ProjectName().isEmpty());
        EXPECT_TRUE(form->ProjectFile().isEmpty());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnisto 2021"));
        EXPECT_FALSE(form->FileSave());
        EXPECT_EQ(readBytes(path), c.content);
        EXPECT_EQ(readBytes(good), text);
    }
}

// Catches the history row keeping the date-time ending, or losing the blank in front of it.
TEST_F(LifecycleTest, HistoryEntryTextCutsOnlyTheDateTimeEnding)
{
    const QString when = QStringLiteral("2026-12-15 05:00:00");
    EXPECT_EQ(TMainForm::HistoryEntryText(
                  std::make_shared<TestHistoryEntry>(QStringLiteral("Saved (") + when + ')', when)),
              QStringLiteral("Saved \t") + when + QStringLiteral("\t2021.0.3"));
    EXPECT_EQ(TMainForm::HistoryEntryText(std::make_shared<TestHistoryEntry>("Saved", when)),
              QStringLiteral("Saved\t") + when + QStringLiteral("\t2021.0.3"));
    EXPECT_TRUE(TMainForm::HistoryEntryText(nullptr).isEmpty());
}

// Catches a revert that the save question of the open project overwrites, or a history that
// lists no versions.
TEST_F(LifecycleTest, RevertSurvivesTheSaveQuestion)
{
    const QString path = savedProject(QStringLiteral("demo"), 10);
    form->PROJECT()->SetRecordsPerPage(20);
    ASSERT_TRUE(form->FileSave());
    form->PROJECT()->SetRecordsPerPage(30);

    int rows = 0;
    whenShown<TfrmCheckList>([&rows](TfrmCheckList &dialog) {
        rows = dialog.ItemList2->topLevelItemCount();
        dialog.ItemList2->setCurrentItem(dialog.ItemList2->topLevelItem(rows - 1));
        dialog.accept();
    });
    answer(mrOk);  // revert to the oldest version
    answer(mrYes); // save the open project first
    form->dxBarBtnHistoryClick();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(form->ProjectFile(), path);
    EXPECT_EQ(form->PROJECT()->RecordsPerPage(), 10);
    EXPECT_FALSE(form->ROOT()->Modified());
    const QStringList texts = shownTexts();
    ASSERT_EQ(texts.size(), 2) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.at(0).startsWith(QLatin1String("Revert project to '")));
    EXPECT_EQ(texts.at(1), QStringLiteral("Do you want to save the current project demo?"));
}

// Catches a release-specific setting offered or kept for a report project of another release.
TEST_F(LifecycleTest, ImportSheetStripsReleaseSettingsForOtherReleases)
{
    struct Case
    {
        const char *file;
        bool current;
    };
    const Case cases[] = {{"report-v12.vrp", true}, {"report-v13.vrp", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        form->Close1Click();
        form->FileNew();
        QStringList rows;
        QString caption;
        whenShown<TfrmSetting>([&](TfrmSetting &sheet) {
            caption = sheet.windowTitle();
            rows = sheet.editorRowNames();
            sheet.vgSetting->setValue(QStringLiteral("ReportMenuGroup"), QStringLiteral("Sales"));
            sheet.accept();
        });
        EXPECT_TRUE(form->ImportReportProject(QStringLiteral("Import"),
                                              kFixtures + '/' + QString::fromLatin1(c.file)));
        EXPECT_EQ(caption, QStringLiteral("Import Rubricand Project"));
        EXPECT_EQ(rows.contains(QStringLiteral("UpdateReportProject")), c.current);
        EXPECT_EQ(rows.contains(QStringLiteral("ReportProjectFolder")), c.current);
        EXPECT_TRUE(rows.contains(QStringLiteral("ReportReplaceExisting")));
        const auto setting = [this](const char *name) {
            return form->ROOT()->Setting(QString::fromLatin1(name)).toString();
        };
        EXPECT_EQ(setting("ReportMenuGroup"), QStringLiteral("Sales"));
        EXPECT_EQ(setting("ReportReplaceExisting"), QStringLiteral("True"));
        EXPECT_EQ(setting("UpdateReportProject"),
                  c.current ? QStringLiteral("True") : QStringLiteral("False"));
        EXPECT_TRUE(setting("ReportProjectFolder").isEmpty());
    }
}

// Catches an import that the model refused being passed over in silence.
TEST_F(LifecycleTest, FailedImportSaysWhy)
{
    const QString project = savedProject(QStringLiteral("demo"));
    DialogService::queueAnswer(project);
    whenShown<TfrmSetting>([](TfrmSetting &sheet) { sheet.accept(); });
    form->dxBarBtnImportClick();
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().at(0).startsWith(QLatin1String("Failed to import")));
    EXPECT_TRUE(shownTexts().at(0).contains(QLatin1String("not a report project")));
}

// Catches opening a report-project file losing the confirmed import (no database to import
// into, the answer dropped), or a later Save writing over the report project.
TEST_F(LifecycleTest, OpeningAReportProjectImportsItAndSavesAsAProject)
{
    const QString report = folder.filePath(QStringLiteral("sales.vrp"));
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("/report-v12.vrp"), report));
    const QByteArray reportBytes = readBytes(report);
    whenShown<TfrmSetting>([](TfrmSetting &sheet) {
        sheet.vgSetting->setValue(QStringLiteral("ReportMenuGroup"), QStringLiteral("Sales"));
        sheet.accept();
    });
    form->OpenProjFile(report, true);
    ASSERT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(form->ProjectName(), QStringLiteral("sales reports"));
    EXPECT_EQ(form->ProjectFile(), report);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnisto 2021 - sales reports [sales.vrp]"));
    ASSERT_EQ(form->ROOT()->DatabaseCount(), 1);
    const KTVTablePtr imported =
        form->PROJECT()->Database()->TableByName(QStringLiteral("Sales by month"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->TblType(), QStringLiteral("REPORT"));
    EXPECT_EQ(form->ROOT()->Setting(QStringLiteral("ReportMenuGroup")).toString(),
              QStringLiteral("Sales"));
    EXPECT_EQ(form->ROOT()->Setting(QStringLiteral("ImportReportProject")).toString(),
              QStringLiteral("True"));

    DialogService::queueAnswer(folder.filePath(QStringLiteral("sales")));
    ASSERT_TRUE(form->FileSave());
    EXPECT_EQ(DialogService::askedCaptions().value(0), QStringLiteral("Save As"));
    EXPECT_EQ(readBytes(report), reportBytes);
    form->Close1Click();
    form->OpenProjFile(folder.filePath(QStringLiteral("sales.qrx")), true);
    ASSERT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    EXPECT_TRUE(form->PROJECT()->Database()->TableByName(QStringLiteral("Sales by month")));
}

// Catches a cancelled import sheet opening the report project all the same.
TEST_F(LifecycleTest, CancelledSheetOpensNothing)
{
    whenShown<TfrmSetting>([](TfrmSetting &sheet) { sheet.reject(); });
    form->OpenProjFile(kFixtures + QStringLiteral("/report-v13.vrp"), true);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_TRUE(form->ProjectName().isEmpty());
    EXPECT_TRUE(form->ProjectFile().isEmpty());
    EXPECT_EQ(form->ROOT()->DatabaseCount(), 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnisto 2021"));
}

// Catches the answer to the related project's question being lost when the model replaces
// the empty project with the opened one, so that nothing is imported.
TEST_F(LifecycleTest, ConfirmedRelatedReportProjectIsImportedOnOpen)
{
    form->FileNew();
    form->PROJECT()->SetRelatedProject(QStringLiteral("sales.vrp"));
    DialogService::queueAnswer(folder.filePath(QStringLiteral("demo")));
    ASSERT_TRUE(form->FileSave());
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("/report-v13.vrp"),
                            folder.filePath(QStringLiteral("sales.vrp"))));
    form->Close1Click();

    answer(mrYes);
    whenShown<TfrmSetting>([](TfrmSetting &sheet) { sheet.accept(); });
    form->OpenProjFile(folder.filePath(QStringLiteral("demo.qrx")), true);
    ASSERT_EQ(shownTexts().size(), 1) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(form->ProjectName(), QStringLiteral("demo"));
    ASSERT_EQ(form->ROOT()->DatabaseCount(), 1);
    EXPECT_TRUE(form->PROJECT()->Database()->TableByName(QStringLiteral("Sales by month")));
    EXPECT_EQ(form->ROOT()->Setting(QStringLiteral("UpdateReportProject")).toString(),
              QStringLiteral("False"));
    EXPECT_EQ(form->ROOT()->Setting(QStringLiteral("ReportMenuGroup")).toString(),
              QStringLiteral("Reports"));
    EXPECT_TRUE(form->ROOT()->Modified());
}

// Catches the Project menu's browse commands missing, or not reaching the Generate tab's
// boxes and the project.
TEST_F(LifecycleTest, TemplateSourceAndDestinationFolderFillTheGenerateBoxes)
{
    QMenu *menu = form->findChild<QMenu *>(QStringLiteral("FileMenu"));
    ASSERT_TRUE(menu);
    const QList<QAction *> items = menu->actions();
    const qsizetype saveDefault = items.indexOf(form->action(QStringLiteral("SaveDefault1")));
    ASSERT_GE(saveDefault, 0);
    EXPECT_EQ(items.value(saveDefault + 1)->text(), QStringLiteral("&Template Source"));
    EXPECT_EQ(items.value(saveDefault + 2)->text(), QStringLiteral("&Destination Folder"));

    form->FileNew();
    const QString zip = folder.filePath(QStringLiteral("tpl20210.zip"));
    DialogService::queueAnswer(zip);
    form->action(QStringLiteral("TemplateSource1"))->trigger();
    ASSERT_TRUE(form->TemplateFileOpenEdit);
    EXPECT_EQ(form->TemplateFileOpenEdit->text(), zip);
    EXPECT_EQ(form->PROJECT()->TemplateFile(), zip);

    DialogService::queueAnswer(folder.path());
    form->action(QStringLiteral("DestinationFolder1"))->trigger();
    EXPECT_EQ(form->BrowEditDestFolder->text(), folder.path());
    EXPECT_EQ(form->PROJECT()->ProjectFolder(), folder.path());
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
}

// Catches the related report project named by a relative path being looked up in the working
// folder, or asked about without its full path.
TEST_F(LifecycleTest, RelatedReportProjectIsAskedWithItsFullPath)
{
    form->FileNew();
    form->PROJECT()->SetRelatedProject(QStringLiteral("reports/sales.vrp"));
    DialogService::queueAnswer(folder.filePath(QStringLiteral("demo")));
    ASSERT_TRUE(form->FileSave());
    const QString related = folder.filePath(QStringLiteral("reports/sales.vrp"));
    QDir(folder.path()).mkpath(QStringLiteral("reports"));
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("/report-v12.vrp"), related));
    form->Close1Click();

    answer(mrNo);
    form->OpenProjFile(folder.filePath(QStringLiteral("demo.qrx")), true);
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(shownTexts().at(0), QStringLiteral("Do you want to import reports from ") + related +
                                      QStringLiteral(" to this project?"));
    EXPECT_EQ(form->ProjectName(), QStringLiteral("demo"));
    EXPECT_TRUE(MessageService::testQueue().empty());
}

// Catches Save Default not reaching the next new project.
TEST_F(LifecycleTest, SaveDefaultThenNewStartsFromThoseSettings)
{
    form->FileNew();
    form->PROJECT()->SetRecordsPerPage(42);
    form->SaveDefault1Click();
    answer(mrNo);
    form->FileNew();
    EXPECT_EQ(form->ProjectName(), QStringLiteral("project1"));
    EXPECT_EQ(form->PROJECT()->RecordsPerPage(), 42);
}

// Catches Save Default carrying one project's destination folder or file-relative paths into
// the next new project, also from a defaults file written before they were left out.
TEST_F(LifecycleTest, SaveDefaultLeavesTheProjectsOwnPathsOut)
{
    const QString site = folder.filePath(QStringLiteral("site/"));
    form->FileNew();
    form->PROJECT()->SetRecordsPerPage(42);
    form->PROJECT()->SetProjectFolder(site);
    form->PROJECT()->SetDestinationFolder(site);
    form->PROJECT()->SetRelatedProject(QStringLiteral("reports/sales.vrp"));
    form->SaveDefault1Click();
    const QByteArray defaults = readBytes(defaultsFile());
    ASSERT_TRUE(defaults.contains("RecordsPerPage=\"42\""));
    EXPECT_FALSE(defaults.contains(site.toUtf8()));
    EXPECT_FALSE(defaults.contains("sales.vrp"));

    QByteArray older = defaults;
    older.replace("RecordsPerPage=", "ProjectFolder=\"" + site.toUtf8() + "\" RecordsPerPage=");
    ASSERT_NE(older, defaults);
    struct Case
    {
        const char *name;
        QByteArray file;
    };
    const Case cases[] = {{"saved by Save Default", defaults}, {"an older defaults file", older}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(defaultsFile(), c.file);
        answer(mrNo);
        form->FileNew();
        EXPECT_EQ(form->PROJECT()->RecordsPerPage(), 42);
        EXPECT_TRUE(form->PROJECT()->ProjectFolder().isEmpty());
        EXPECT_TRUE(form->PROJECT()->DestinationFolder().isEmpty());
        EXPECT_TRUE(form->PROJECT()->RelatedProject().isEmpty());
        form->TabGenerateShow();
        EXPECT_EQ(form->BrowEditDestFolder->text(),
                  form->GetDocumentsFolder() + QStringLiteral("WebSites/project1/"));
    }
}

// Catches the report project's release read from any Version-like text (FormatVersion="10"
// taken for release 1, a comment or a child element) instead of its root's ProgramVersion.
TEST_F(LifecycleTest, ReportReleaseIsTheRootsProgramVersion)
{
    struct Case
    {
        const char *name;
        const char *root;
        bool current;
    };
    const Case cases[] = {
        {"format version 10 before release 12",
         R"(<VarnistoReportProject FormatVersion="10" ProgramVersion="12.0.1">)", true},
        {"format version 120 before release 13",
         R"(<VarnistoReportProject FormatVersion="120" ProgramVersion="13.0">)", false},
        {"release 12.1", R"(<VarnistoReportProject ProgramVersion="12.1">)", true},
        {"a bare 12", R"(<VarnistoReportProject ProgramVersion="12">)", false},
        {"release 1.2", R"(<VarnistoReportProject ProgramVersion="1.2">)", false},
        {"only a comment and a child say 12",
         R"(<!-- ProgramVersion="12.0" --><VarnistoReportProject><Note ProgramVersion="12.0"/>)",
         false},
    };
    form->FileNew();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString report = folder.filePath(QStringLiteral("release.vrp"));
        writeBytes(report, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.root +
                               "</VarnistoReportProject>\n");
        QStringList rows;
        whenShown<TfrmSetting>([&rows](TfrmSetting &sheet) {
            rows = sheet.editorRowNames();
            sheet.reject();
        });
        EXPECT_FALSE(form->ImportReportProject(QStringLiteral("Import"), report));
        EXPECT_EQ(rows.contains(QStringLiteral("UpdateReportProject")), c.current);
    }
}

// Catches a project named on the command line that is gone being passed over in silence.
TEST_F(LifecycleTest, MissingCommandLineProjectSaysSo)
{
    const QString missing = folder.filePath(QStringLiteral("gone.qrx"));
    TMainForm window;
    window.setCommandLine({missing});
    MessageService::clearTest();
    window.show();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Project file ") + missing +
                                        QStringLiteral(" does not exist.")});
    EXPECT_TRUE(window.ProjectName().isEmpty());
}

// Catches a recent entry that opens without closing the open project first, or a missing file
// that closes the open project, drops the entry or says nothing.
TEST_F(LifecycleTest, RecentEntryOpensItsFileOrSaysItIsGone)
{
    const QString first = savedProject(QStringLiteral("first"));
    const QString second = savedProject(QStringLiteral("second"));
    const QString gone = folder.filePath(QStringLiteral("gone.qrx"));
    form->AddToMRU(gone);
    MessageService::clearTest();

    QAction *entry = form->findChild<QAction *>(QStringLiteral("MRUList1"));
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->text().endsWith(gone));
    entry->trigger();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Project file ") + gone +
                                        QStringLiteral(" does not exist.")});
    EXPECT_EQ(form->ProjectFile(), second);
    EXPECT_EQ(form->RecentProjects().value(0), gone);

    MessageService::clearTest();
    form->PROJECT()->SetRecordsPerPage(77);
    answer(mrNo);
    form->MRUListClick(first);
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("Do you want to save the current project second?")});
    EXPECT_EQ(form->ProjectFile(), first);
    EXPECT_EQ(form->ProjectName(), QStringLiteral("first"));
    EXPECT_EQ(form->RecentProjects().value(0), first);
    EXPECT_TRUE(form->RecentProjects().contains(gone));
}

// A window that records how its project files are opened instead of opening them.
class TOpenRecordingForm : public TMainForm
{
public:
    void OpenProjFile(const QString &fileName, bool sync) override
    {
        opened << std::pair(fileName, sync);
    }
    QList<std::pair<QString, bool>> opened;
};

// Catches Open without Auto Sync opening with synchronisation, or Open without it.
TEST_F(LifecycleTest, OpenCommandsPassTheirSyncFlag)
{
    const QString path = savedProject(QStringLiteral("demo"));
    form.reset();
    TOpenRecordingForm window;
    MessageService::clearTest();
    struct Case
    {
        const char *command;
        bool sync;
    };
    const Case cases[] = {{"FileOpen", true}, {"OpenwithoutAutoSync1", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        window.opened.clear();
        DialogService::queueAnswer(path);
        window.action(QString::fromLatin1(c.command))->trigger();
        ASSERT_EQ(window.opened.size(), 1);
        EXPECT_EQ(window.opened.at(0), std::pair(path, c.sync));
        EXPECT_EQ(window.RecentProjects().value(0), path);
    }
}

// Catches History with no project open skipping its file question, or a chosen file without
// versions, or one that is gone, going unremarked.
TEST_F(LifecycleTest, HistoryWithoutAProjectAsksForTheFile)
{
    const QString never = folder.filePath(QStringLiteral("never.qrx"));
    writeBytes(never, "<x/>");
    const QString gone = folder.filePath(QStringLiteral("gone.qrx"));
    struct Case
    {
        const char *name;
        QString chosen; // empty: the dialog is cancelled
        QString message;
    };
    const Case cases[] = {
        {"cancelled", QString(), QString()},
        {"no versions", never,
         QStringLiteral("History of ") + never + QStringLiteral(" not found.")},
        {"gone", gone, gone + QStringLiteral(" does not exist.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageService::clearTest();
        DialogService::clearQueue();
        if (c.chosen.isEmpty())
            DialogService::queueCancel();
        else
            DialogService::queueAnswer(c.chosen);
        form->dxBarBtnHistoryClick();
        EXPECT_EQ(DialogService::askedCaptions(), QStringList{QStringLiteral("Open")});
        EXPECT_EQ(shownTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(form->ProjectName().isEmpty());
    }
}

// Catches a revert that fails in the model leaving the project closed, the file changed, or no
// word of the failure.
TEST_F(LifecycleTest, FailedRevertSaysSoAndReopensTheFile)
{
    const QString path = savedProject(QStringLiteral("demo"), 10);
    form->PROJECT()->SetRecordsPerPage(20);
    ASSERT_TRUE(form->FileSave());
    const QByteArray saved = readBytes(path);
    const QString history = path + QStringLiteral(".history");
    ASSERT_TRUE(QFileInfo(history).isDir());

    whenShown<TfrmCheckList>([history](TfrmCheckList &dialog) {
        const int rows = dialog.ItemList2->topLevelItemCount();
        dialog.ItemList2->setCurrentItem(dialog.ItemList2->topLevelItem(rows - 1));
        QDir(history).removeRecursively(); // the versions go while the list is open
        dialog.accept();
    });
    answer(mrOk);
    form->dxBarBtnHistoryClick();
    const QStringList texts = shownTexts();
    ASSERT_EQ(texts.size(), 2) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.at(1).startsWith(QLatin1String("Failed to revert project.")));
    EXPECT_EQ(readBytes(path), saved);
    EXPECT_EQ(form->ProjectFile(), path);
    EXPECT_EQ(form->ProjectName(), QStringLiteral("demo"));
    EXPECT_EQ(form->PROJECT()->RecordsPerPage(), 20);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnisto 2021 - demo [demo.qrx]"));
}

// Catches Select All / Unselect All acting on a dialog nobody registered.
TEST_F(LifecycleTest, CheckListMenuActsOnTheRegisteredDialog)
{
    TfrmCheckList dialog;
    for (const char *text : {"a", "b"})
        dialog.ItemList->addItem(QString::fromLatin1(text));
    for (int i = 0; i < dialog.ItemList->count(); ++i)
        dialog.ItemList->item(i)->setCheckState(Qt::Unchecked);
    form->miSelectAllClick();
    EXPECT_EQ(dialog.ItemList->item(0)->checkState(), Qt::Unchecked);
    form->SetCurrentCheckList(&dialog);
    form->miSelectAllClick();
    EXPECT_EQ(dialog.ItemList->item(1)->checkState(), Qt::Checked);
    dialog.miUnselectAll->trigger();
    EXPECT_EQ(dialog.ItemList->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.pcList->currentWidget(), dialog.tsCheckList);
}

} // namespace
