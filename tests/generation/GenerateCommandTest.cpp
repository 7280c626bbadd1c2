// The Generate command on a real main window and model: the checks, the menu commands, the run
// guard, the end of a run and a run of the real generator.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "generation/GenerateChecks.h"
#include "generation/ProgressForm.h"
#include "platform/SettingsStore.h"
#include "settings/StyleSheetsAhead.h"
#include "tests/main/TestEnvironment.h"
#include "tests/main/BuildTreePath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kGeneral = QStringLiteral("Settings\\General");

void writeFile(const QString &path, const QByteArray &content,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    file.setPermissions(permissions);
}

class GenerateCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageService::clearTest();
        ShowAgain::resetFlags();
        TestEnvironment::urls().opened.clear();
        TSettingsStore::setProgramFile(m_settings.filePath(QStringLiteral("17.0.ini")));
        TSettingsStore::program().writeString(kGeneral, QStringLiteral("GitPath"),
                                              buildTreePath(VARNISTO_BASE_FOLDER));
        QFile::copy(buildTreePath(VARNISTO_DEMO_DB), demoCopy());
        QFile(demoCopy()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        m_form = std::make_unique<TMainForm>();
        MessageService::clearTest();
        newProject();
    }
    // The window's own road to a new project, which the style build of a run depends on.
    void newProject()
    {
        m_form->SetProjectName(QStringLiteral("demo"));
        m_form->NewProj();
        ASSERT_EQ(m_form->PROJECT(), root().Project());
        m_form->TabGenerateShow();
    }
    void TearDown() override { MessageService::clearTest(); }

    KTV &root() { return *m_form->ROOT(); }
    KTVProject &project() { return *root().Project(); }
    QString demoCopy() const { return m_folder.filePath(QStringLiteral("demo.db")); }
    QString outputFolder() const { return m_folder.filePath(QStringLiteral("site")); }

    void connectDemo()
    {
        KTVConnectValues values;
        values.dbType = QStringLiteral("SQLITE");
        values.dbPhyPath = demoCopy();
        values.dbConnectMethod = QStringLiteral("DIRECT");
        root().Connect(values);
        ASSERT_EQ(project().LastError(), QString());
        ASSERT_EQ(root().DatabaseCount(), 1);
    }
    // A connected project whose boxes pass every check, generating into outputFolder().
    void readyToGenerate()
    {
        connectDemo();
        m_form->TabGenerateShow();
        m_form->TemplateFileOpenEdit->setText(buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"));
        m_form->BrowEditDestFolder->setText(outputFolder());
    }
    // A node program that runs the given shell script instead of a generator; the style build's
    // tools still run on the real node, so a run goes on through the style build.
    void useStandInNode(const QByteArray &script)
    {
        const QByteArray styleTools =
            "case \"$1\" in */csso|*/css-flip|*/minify-style-chunks.js) exec " +
            QFileInfo(QStringLiteral("/usr/bin/node")).canonicalFilePath().toUtf8() +
            " \"$@\";; esac\n";
        writeFile(m_node.filePath(QStringLiteral("node")), "#!/bin/sh\n" + styleTools + script,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_form->SetNodeFolder(m_node.path());
    }
    void useRealNode()
    {
        m_form->SetNodeFolder(QFileInfo(QStringLiteral("/usr/bin/node")).absolutePath());
    }
    QStringList shownTexts() const { return MessageService::shownTexts(); }

    QTemporaryDir m_settings;
    QTemporaryDir m_folder;
    QTemporaryDir m_node;
    std::unique_ptr<TMainForm> m_form;
};

struct TCheckCase
{
    const char *name;
    std::function<void(KTV &, TGenerateInputs &)> arrange;
    QString message;
    TCheckPage page;
    QString focus;
};

} // namespace

// Catches a check missing, out of order, with another text or another focus target.
TEST_F(GenerateCommandTest, EachCheckGivesItsMessageAndFocus)
{
    connectDemo();
    const auto firstTable = [](KTV &ktv) { return ktv.Project()->Database()->ObjectByIndex(1); };
    const TCheckCase cases[] = {
        {"no database",
         [](KTV &ktv, TGenerateInputs &) { ktv.CloseDatabase(); },
         QStringLiteral("Please select a database first."),
         TCheckPage::None,
         {}},
        {"file field added without upload folder",
         [&](KTV &ktv, TGenerateInputs &) {
             auto field = firstTable(ktv)->Fields()->Item(2);
             firstTable(ktv)->SetTblGen(true);
             field->SetEditTag(QStringLiteral("FILE"));
             field->SetShowOnAdd(true);
         },
         QStringLiteral("Upload folder is unspecified. If you use file upload, please specify an "
                        "upload folder and setup write permission."),
         TCheckPage::FileUpload, QStringLiteral("edUploadPath")},
        {"hard-coded login without password",
         [](KTV &ktv, TGenerateInputs &) {
             ktv.Project()->SetSecurityMode(QStringLiteral("Hard Code"));
             ktv.Project()->SetAdminLoginName(QStringLiteral("admin"));
         },
         QStringLiteral("Administrator login name and password cannot be blank."),
         TCheckPage::Security, QStringLiteral("EditSecuPwd")},
        {"both with an empty password field",
         [](KTV &ktv, TGenerateInputs &) {
             ktv.Project()->SetSecurityMode(QStringLiteral("Both"));
             ktv.Project()->SetAdminLoginName(QStringLiteral("admin"));
             ktv.Project()->SetAdminPassword(QStringLiteral("secret"));
             ktv.Project()->SetSecurityTable(QStringLiteral("users"));
             ktv.Project()->SetLoginNameField(QStringLiteral("name"));
         },
         QStringLiteral("To enable security, all of the following properties must be "
                        "provided:\r\nUser Table, Login Name Field and Password Field."),
         TCheckPage::Security, QStringLiteral("cbSecuPasswordField")},
        {"user level field without levels",
         [](KTV &ktv, TGenerateInputs &) {
             ktv.Project()->Database()->SetUserLevelField(QStringLiteral("level"));
         },
         QStringLiteral("You have selected an User Level Field but no user levels have been "
                        "defined."),
         TCheckPage::Security, QStringLiteral("btnUserLevel")},
        {"empty template file",
         [](KTV &, TGenerateInputs &in) { in.templateFile.clear(); },
         QStringLiteral("Please specify template file."),
         TCheckPage::None,
         {}},
        {"missing template file",
         [](KTV &, TGenerateInputs &in) { in.templateFile = QStringLiteral("/nowhere/t.zip"); },
         QStringLiteral("/nowhere/t.zip does not exist."),
         TCheckPage::None,
         {}},
        {"blank project folder",
         [](KTV &, TGenerateInputs &in) { in.destinationFolder = QStringLiteral("   "); },
         QStringLiteral("Please specify project folder."),
         TCheckPage::None,
         {}},
    };
    for (const TCheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        connectDemo();
        TGenerateInputs inputs{buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"), outputFolder(),
                               true, true};
        c.arrange(root(), inputs);
        const auto failure = Generation::firstFailedCheck(root(), inputs);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->page, c.page);
        EXPECT_EQ(failure->focusControl, c.focus);
        newProject();
    }
}

// Catches a security check that leaves the focus elsewhere: with the settings page open, each
// one shows the Security tab and puts the focus on the control it names.
TEST_F(GenerateCommandTest, SecurityChecksFocusTheirControl)
{
    const auto hardCode = [](KTV &ktv) {
        ktv.Project()->SetSecurityMode(QStringLiteral("Hard Code"));
    };
    const auto useTable = [](KTV &ktv) {
        ktv.Project()->SetSecurityMode(QStringLiteral("Use Table"));
    };
    const std::pair<std::function<void(KTV &)>, QString> cases[] = {
        {hardCode, QStringLiteral("EditSecuUserName")},
        {[&](KTV &ktv) {
             hardCode(ktv);
             ktv.Project()->SetAdminLoginName(QStringLiteral("admin"));
         },
         QStringLiteral("EditSecuPwd")},
        {useTable, QStringLiteral("cbSecuTbl")},
        {[&](KTV &ktv) {
             useTable(ktv);
             ktv.Project()->SetSecurityTable(QStringLiteral("users"));
         },
         QStringLiteral("cbSecuUserNameField")},
        {[&](KTV &ktv) {
             useTable(ktv);
             ktv.Project()->SetSecurityTable(QStringLiteral("users"));
             ktv.Project()->SetLoginNameField(QStringLiteral("name"));
         },
         QStringLiteral("cbSecuPasswordField")},
        {[](KTV &ktv) {
             ktv.Project()->SetSecurityMode(QStringLiteral("Both"));
             ktv.Project()->SetAdminLoginName(QStringLiteral("admin"));
             ktv.Project()->SetAdminPassword(QStringLiteral("secret"));
             ktv.Project()->SetSecurityTable(QStringLiteral("users"));
             ktv.Project()->SetLoginNameField(QStringLiteral("name"));
             ktv.Project()->SetPasswordField(QStringLiteral("pwd"));
             ktv.Project()->Database()->SetUserLevelField(QStringLiteral("level"));
         },
         QStringLiteral("btnUserLevel")},
    };
    m_form->show();
    for (const auto &[arrange, focus] : cases) {
        SCOPED_TRACE(focus.toStdString());
        readyToGenerate();
        arrange(root());
        m_form->pcMain->setCurrentWidget(m_form->tsSettings);
        m_form->PageControl2->setCurrentWidget(m_form->TabSecurity);
        m_form->pcMain->setCurrentWidget(m_form->tsGrids);
        m_form->pcMain->setCurrentWidget(m_form->tsSettings);
        m_form->BtnGenerateClick(true);
        EXPECT_EQ(m_form->PageControl2->currentWidget(), m_form->TabSecurity);
        ASSERT_NE(m_form->focusWidget(), nullptr);
        EXPECT_EQ(m_form->focusWidget()->objectName(), focus);
        MessageService::clearTest();
        newProject();
    }
}

// Catches the upload message shown again after the user silenced it.
TEST_F(GenerateCommandTest, SilencedUploadMessageLetsTheChecksPass)
{
    connectDemo();
    auto table = project().Database()->ObjectByIndex(1);
    table->SetTblGen(true);
    table->Fields()->Item(2)->SetEditTag(QStringLiteral("FILE"));
    table->Fields()->Item(2)->SetShowOnEdit(true);
    const TGenerateInputs inputs{buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"),
                                 outputFolder(), false, true};
    EXPECT_FALSE(Generation::firstFailedCheck(root(), inputs).has_value());
}

// Catches a failed check that opens a console or shows its text in another box.
TEST_F(GenerateCommandTest, FailedCheckShowsOneBoxAndNoConsole)
{
    m_form->BtnGenerateClick(true);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please select a database first.")});
    EXPECT_EQ(m_form->ProgressForm, nullptr);
}

// Catches a folder that cannot be created reported without its trailing separator.
TEST_F(GenerateCommandTest, UncreatableFolderIsNamedWithItsSeparator)
{
    readyToGenerate();
    writeFile(m_folder.filePath(QStringLiteral("file")), "x");
    m_form->BrowEditDestFolder->setText(m_folder.filePath(QStringLiteral("file/site")));
    m_form->BtnGenerateClick(true);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Failed to create ") +
                                        m_folder.filePath(QStringLiteral("file/site/"))});
}

// Catches "GenAll" left on after a Generate All Scripts run that failed.
TEST_F(GenerateCommandTest, GenAllIsOffAgainAfterAFailingRun)
{
    readyToGenerate();
    useStandInNode("exit 1\n");
    m_form->dxBarBtnGenerateAllClick();
    EXPECT_EQ(root().Setting(QStringLiteral("GenAll")).toString(), QStringLiteral("False"));
}

// Catches the Generate tab storing what it proposes when it is shown (the template file, the
// output folder, "Original" for an unknown name mode): looking at it modified the project. The
// proposal becomes the project's own when the user generates with it.
TEST_F(GenerateCommandTest, ShowingTheTabProposesAndGeneratingStores)
{
    const QString proposedTemplate = buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip");
    TSettingsStore::program().writeString(QStringLiteral("Settings\\Project"),
                                          QStringLiteral("Template"), proposedTemplate);
    connectDemo();
    project().SetOutputNameMode(QStringLiteral("Sideways"));
    root().Project()->SetTemplateFile(QString());
    root().Project()->SetProjectFolder(QString());
    const QString saved = m_folder.filePath(QStringLiteral("demo.qrx"));
    root().SaveProject(saved);
    ASSERT_FALSE(root().Modified());

    m_form->TabGenerateShow();
    EXPECT_EQ(m_form->TemplateFileOpenEdit->text(), proposedTemplate);
    EXPECT_EQ(m_form->BrowEditDestFolder->text(),
              m_form->GetDocumentsFolder() + QStringLiteral("WebSites/demo/"));
    EXPECT_EQ(m_form->cbOutputFileName->currentIndex(), 0);
    EXPECT_FALSE(root().Modified());
    EXPECT_TRUE(project().TemplateFile().isEmpty());
    EXPECT_TRUE(project().ProjectFolder().isEmpty());
    EXPECT_EQ(project().OutputNameMode(), QStringLiteral("Sideways"));

    // The user picks the folder; the proposed template file goes with the run.
    m_form->BrowEditDestFolder->setText(outputFolder());
    useStandInNode("echo done\nexit 0\n");
    m_form->dxBarBtnGenerateLastClick();
    EXPECT_EQ(project().TemplateFile(), proposedTemplate) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(project().ProjectFolder(), outputFolder() + QLatin1Char('/'));
}

// Catches a generator exit code of 1 without an "Error: " line reported as a clean run.
TEST_F(GenerateCommandTest, SilentFailingGeneratorEndsWithErrors)
{
    readyToGenerate();
    useStandInNode("echo working >&2\nexit 1\n");
    m_form->dxBarBtnGenerateLastClick();
    ASSERT_NE(m_form->ProgressForm, nullptr);
    EXPECT_TRUE(m_form->ProgressForm->HasError());
    EXPECT_TRUE(m_form->ProgressForm->isVisible());
    EXPECT_TRUE(m_form->BtnGenerate->isEnabled());
    EXPECT_FALSE(m_form->GenerationRunning());
}

// Catches F9 starting a second run while the generator of the first still runs.
TEST_F(GenerateCommandTest, F9DuringARunStartsNothing)
{
    readyToGenerate();
    const QString marker = m_folder.filePath(QStringLiteral("runs"));
    useStandInNode("echo run >> '" + marker.toUtf8() + "'\nsleep 1\nexit 1\n");
    bool runningSeen = false;
    QTimer::singleShot(300, m_form.get(), [&] {
        runningSeen = m_form->GenerationRunning();
        m_form->FormShortCut(Qt::Key_F9, Qt::NoModifier);
        m_form->FormShortCut(Qt::Key_F9, Qt::ControlModifier);
    });
    m_form->dxBarBtnGenerateLastClick();
    EXPECT_TRUE(runningSeen);
    QFile runs(marker);
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    EXPECT_EQ(runs.readAll(), QByteArray("run\n"));
}

// Catches a testing address of another scheme handed to the desktop.
TEST_F(GenerateCommandTest, OnlyWebAddressesAreOpened)
{
    readyToGenerate();
    useStandInNode("echo done\nexit 0\n");
    m_form->chkbxBrowse->setChecked(true);
    m_form->edTestingURL->setText(QStringLiteral("file:///etc/passwd"));
    m_form->dxBarBtnGenerateLastClick();
    EXPECT_EQ(m_form->ProgressForm, nullptr);
    EXPECT_TRUE(TestEnvironment::urls().opened.isEmpty());

    m_form->edTestingURL->setText(QStringLiteral("http://127.0.0.1:8080/demo/"));
    m_form->dxBarBtnGenerateLastClick();
    EXPECT_EQ(TestEnvironment::urls().opened,
              QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:8080/demo/"))});
}

// Catches an abort while the script is written that still starts the generator.
TEST_F(GenerateCommandTest, CancelWhileTheScriptIsWrittenStartsNoNode)
{
    readyToGenerate();
    const QString marker = m_folder.filePath(QStringLiteral("started"));
    useStandInNode("touch '" + marker.toUtf8() + "'\n");
    // The console lets events run for each line the model sends: the click lands there.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [this] {
        if (m_form->ProgressForm)
            m_form->ProgressForm->btnCancelClick();
    });
    cancel.start(0);
    m_form->dxBarBtnGenerateLastClick();
    cancel.stop();
    EXPECT_FALSE(QFileInfo::exists(marker));
    ASSERT_NE(m_form->ProgressForm, nullptr);
    EXPECT_TRUE(m_form->ProgressForm->HasError());
    const QString text =
        m_form->ProgressForm->findChild<QTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
    EXPECT_TRUE(text.endsWith(QLatin1String("\nError: Generation aborted by user.")))
        << text.toStdString();
    EXPECT_EQ(text.count(QLatin1String("Generation aborted by user.")), 1);
    EXPECT_FALSE(text.contains(QLatin1String("Starting generation...")));
    EXPECT_EQ(m_form->ProgressForm->findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(),
              QStringLiteral("Close"));
}

// Catches a real run of the generator on the demo database that writes no application.
TEST_F(GenerateCommandTest, RealGeneratorWritesTheListPage)
{
    readyToGenerate();
    const auto database = project().Database();
    for (int i = 1; i <= database->ObjectCount(); ++i)
        database->ObjectByIndex(i)->SetTblGen(true);
    useRealNode();
    // Under a real display, VARNISTO_SCREENS names the folder for a picture of the console.
    const QString screens = qEnvironmentVariable("VARNISTO_SCREENS");
    QTimer snapshot;
    QObject::connect(&snapshot, &QTimer::timeout, [this, &snapshot, screens] {
        auto *memo = m_form->ProgressForm
                         ? m_form->ProgressForm->findChild<QTextEdit *>(QStringLiteral("Memo1"))
                         : nullptr;
        if (memo && memo->toPlainText().contains(QStringLiteral("completed successfully"))) {
            m_form->ProgressForm->grab().save(screens + QStringLiteral("/console-clean-run.png"));
            snapshot.stop();
        }
    });
    if (!screens.isEmpty())
        snapshot.start(50);
    m_form->dxBarBtnGenerateAllClick();
    EXPECT_EQ(m_form->ProgressForm, nullptr) << shownTexts().join('\n').toStdString();
    const QStringList pages = QDir(outputFolder()).entryList({QStringLiteral("*list*.php")});
    EXPECT_FALSE(pages.isEmpty()) << QDir(outputFolder()).entryList().join(' ').toStdString();
    // The style build ran: each sheet the pages link is there and holds compiled rules.
    for (const char *sheet : {"css/bootstrap.css", "css/adminlte.css", "css/varnisto.css"}) {
        QFile css(QDir(outputFolder()).filePath(QLatin1String(sheet)));
        ASSERT_TRUE(css.open(QIODevice::ReadOnly)) << sheet;
        const QByteArray rules = css.readAll();
        EXPECT_TRUE(rules.contains('{') && rules.contains('}')) << sheet;
        EXPECT_FALSE(rules.contains("$")) << sheet << ": SCSS left uncompiled";
    }
}

// Catches a generator error line that still closes the console or opens the browser, and a
// console that does not offer "Close" after it.
TEST_F(GenerateCommandTest, RealGeneratorErrorKeepsTheConsoleOpen)
{
    readyToGenerate();
    const auto database = project().Database();
    for (int i = 1; i <= database->ObjectCount(); ++i)
        database->ObjectByIndex(i)->SetTblGen(true);
    database->ObjectByIndex(1)->SetTblFilter(QStringLiteral("\"City = 'Oulu'\"; echo 1"));
    m_form->chkbxBrowse->setChecked(true);
    m_form->edTestingURL->setText(QStringLiteral("http://127.0.0.1:8080/demo/"));
    useRealNode();
    m_form->dxBarBtnGenerateLastClick();
    ASSERT_NE(m_form->ProgressForm, nullptr);
    TProgressForm &console = *m_form->ProgressForm;
    const auto *memo = console.findChild<QTextEdit *>(QStringLiteral("Memo1"));
    const QString text = memo->toPlainText();
    EXPECT_TRUE(text.contains(QLatin1String("Error: The filter of \"customers\" is not one PHP "
                                            "expression: it holds \";\".")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String("Generation completed, please scroll up (if "
                                            "necessary) to check error(s) highlighted in red.")));
    EXPECT_TRUE(console.HasError());
    EXPECT_TRUE(console.isVisible());
    EXPECT_EQ(console.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(),
              QStringLiteral("Close"));
    EXPECT_TRUE(TestEnvironment::urls().opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outputFolder() + QStringLiteral("/index.php")));
    // Under a real display, VARNISTO_SCREENS names the folder for a picture of the console.
    const QString screens = qEnvironmentVariable("VARNISTO_SCREENS");
    if (!screens.isEmpty())
        console.grab().save(screens + QStringLiteral("/console-command-run-with-errors.png"));
}

// Catches a shipped demo project that does not generate its pages, or a generated page PHP
// rejects: a copy of the demo folder generates through the command with the real generator.
TEST_F(GenerateCommandTest, DemoFolderCopyGeneratesPagesThatPassPhpLint)
{
    const QString demo = m_folder.filePath(QStringLiteral("demo"));
    QDir().mkpath(demo);
    for (const QString &file : {QStringLiteral("demo.qrx"), QStringLiteral("demo.db")}) {
        ASSERT_TRUE(QFile::copy(QFileInfo(buildTreePath(VARNISTO_DEMO_DB)).dir().filePath(file),
                                demo + QLatin1Char('/') + file));
        QFile(demo + QLatin1Char('/') + file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    m_form->OpenProjFile(demo + QStringLiteral("/demo.qrx"), false);
    ASSERT_EQ(m_form->ProjectFile(), demo + QStringLiteral("/demo.qrx"))
        << shownTexts().join('\n').toStdString();
    ASSERT_EQ(m_form->PROJECT(), root().Project());
    m_form->TabGenerateShow();
    m_form->TemplateFileOpenEdit->setText(buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"));
    m_form->BrowEditDestFolder->setText(outputFolder());
    useRealNode();
    m_form->dxBarBtnGenerateLastClick();
    ASSERT_EQ(m_form->ProgressForm, nullptr) << shownTexts().join('\n').toStdString();

    const QStringList pages = QDir(outputFolder()).entryList({QStringLiteral("*.php")});
    for (const char *page : {"customerslist.php", "customersview.php", "customersadd.php",
                             "customersedit.php", "customersdelete.php", "ordertotalslist.php"})
        EXPECT_TRUE(pages.contains(QLatin1String(page))) << page;
    for (const QString &page : pages) {
        QProcess lint;
        lint.start(QStringLiteral("php"),
                   {QStringLiteral("-l"), QDir(outputFolder()).filePath(page)});
        ASSERT_TRUE(lint.waitForFinished());
        EXPECT_EQ(lint.exitCode(), 0) << page.toStdString() << lint.readAll().toStdString();
    }
}

struct TViewRefreshCase
{
    const char *name;
    bool autoSync;
    bool databaseGone;
    QString expectedStart; // of the stored definition after the run
    QStringList shown;
};

// Catches generated views not read again from the database when the project follows it, read
// again when it does not, and a database error that loses the stored definition or stays silent.
TEST_F(GenerateCommandTest, AutoSyncReadsEveryGeneratedViewAgain)
{
    const TViewRefreshCase cases[] = {
        {"follows the database",
         true,
         false,
         QStringLiteral("SELECT o.OrderID, c.CompanyName"),
         {}},
        {"does not follow it", false, false, QStringLiteral("SELECT 'stale'"), {}},
        {"database gone",
         true,
         true,
         QStringLiteral("SELECT 'stale'"),
         {QStringLiteral("ordertotals: ")}},
    };
    for (const TViewRefreshCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(demoCopy());
        QFile::copy(buildTreePath(VARNISTO_DEMO_DB), demoCopy());
        QFile(demoCopy()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        readyToGenerate();
        useStandInNode("exit 0\n");
        project().SetAutoSync(c.autoSync);
        KTVTablePtr view;
        const auto database = project().Database();
        for (int i = 1; i <= database->ObjectCount(); ++i) {
            if (database->ObjectByIndex(i)->TblType() == QLatin1String("VIEW"))
                view = database->ObjectByIndex(i);
        }
        ASSERT_TRUE(view);
        view->SetTblGen(true);
        view->SetViewDefinition(QStringLiteral("SELECT 'stale'"));
        if (c.databaseGone)
            QFile::remove(demoCopy());
        MessageService::clearTest();
        m_form->dxBarBtnGenerateLastClick();
        EXPECT_TRUE(view->ViewDefinition().startsWith(c.expectedStart))
            << view->ViewDefinition().toStdString();
        EXPECT_FALSE(view->ViewDefinition().contains(QLatin1Char('\n')));
        const QStringList shown = shownTexts();
        ASSERT_EQ(shown.size(), c.shown.size()) << shown.join('\n').toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(c.shown[i])) << shown[i].toStdString();
        newProject();
    }
}

namespace {

// The sassc processes this program started that have not ended.
QList<qint64> runningSassc()
{
    QList<qint64> found;
    const QString parent = QString::number(QCoreApplication::applicationPid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": a zombie has ended.
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList after = text.mid(text.lastIndexOf(QLatin1Char(')')) + 2).split(' ');
        if (text.contains(QLatin1String("(sassc)")) && after.value(0) != QLatin1String("Z") &&
            after.value(1) == parent)
            found << entry.toLongLong();
    }
    return found;
}

} // namespace

// Catches a stopped run that leaves the style sheets' sassc runs started ahead running, or their
// files behind.
TEST_F(GenerateCommandTest, StoppedRunEndsTheStyleSheetsStartedAhead)
{
    readyToGenerate();
    useStandInNode("sleep 1\n");
    qsizetype aheadWhileRunning = -1;
    QTimer::singleShot(300, m_form.get(), [&] {
        aheadWhileRunning = Settings::sasscAheadCount();
        m_form->ProgressForm->btnCancelClick();
    });
    m_form->dxBarBtnGenerateLastClick();
    EXPECT_EQ(aheadWhileRunning, 2);
    EXPECT_EQ(Settings::sasscAheadCount(), 0);
    EXPECT_TRUE(runningSassc().isEmpty());
    EXPECT_TRUE(QDir(Settings::styleAheadFolder()).isEmpty());
    ASSERT_NE(m_form->ProgressForm, nullptr);
    EXPECT_TRUE(m_form->ProgressForm->Aborted());
    EXPECT_FALSE(m_form->ProgressForm->findChild<QTextEdit *>(QStringLiteral("Memo1"))
                     ->toPlainText()
                     .contains(QLatin1String("Compiling")));
}
