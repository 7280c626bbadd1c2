#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "generation/ProgressForm.h"
#include "model/OtherFiles.h"
#include "platform/SettingsStore.h"
#include "settings/StyleSheetCache.h"
#include "settings/StyleSheetsAhead.h"
#include "settings/ThemeStyleCompiler.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/BuildTreePath.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kBase = buildTreePath(VARNISTO_BASE_FOLDER);

using TestEnvironment::readText;
using TestEnvironment::writeText;

// The style step of a generation run: a main window with a project whose other files lie in
// a project folder of the test, and an open console.
class ThemeStyleBuildTest : public TProgramSettingsTest
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sassc")).isEmpty())
            GTEST_FAIL() << "sassc is not installed (scripts/packages.txt lists it)";
        TProgramSettingsTest::SetUp();
        useBaseFolder(base());
        // The user's style cache lives for the whole test process: each test starts without
        // the sheets an earlier one left there, as the checks of what was built expect.
        QDir(Settings::TStyleSheetCache::userFolder()).removeRecursively();
        form = std::make_unique<TMainForm>();
        form->ROOT()->NewProject(QStringLiteral("demo"));
        form->SetPROJECT(form->ROOT()->Project());
        form->ProgressForm = new TProgressForm(form.get());
        form->ProgressForm->show();
    }
    void TearDown() override
    {
        form.reset();
        TProgramSettingsTest::TearDown();
    }
    virtual QString base() const { return kBase; }

    Model::OtherFile::Values file(const QString &id, const QString &fileName,
                                  bool output = true) const
    {
        Model::OtherFile::Values value;
        value.id = id;
        value.fileName = fileName;
        value.fullPath = project.filePath(fileName);
        value.output = output;
        return value;
    }
    void setOtherFiles(const QList<Model::OtherFile::Values> &values)
    {
        auto files = std::dynamic_pointer_cast<Model::OtherFiles>(form->PROJECT()->OtherFiles());
        ASSERT_NE(files, nullptr);
        std::vector<std::shared_ptr<Model::OtherFile>> items;
        for (const Model::OtherFile::Values &value : values)
            items.push_back(std::make_shared<Model::OtherFile>(value));
        files->setItems(std::move(items));
    }
    void setStyleSheets()
    {
        setOtherFiles({file("@css", "css/varnisto.css"), file("@bootstrapcss", "css/bootstrap.css"),
                       file("@adminltecss", "css/adminlte.css")});
    }
    // The console's text, with the lines still waiting for its next batch.
    QString console() const
    {
        form->ProgressForm->showPendingLines();
        return form->ProgressForm->findChild<QTextEdit *>()->toPlainText();
    }
    // Runs the step; true when it stopped the run.
    bool buildStyles()
    {
        try {
            form->BuildProjectStyles();
        } catch (...) {
            return true;
        }
        return false;
    }

    QTemporaryDir project;
    std::unique_ptr<TMainForm> form;
};

} // namespace

// Catches the theme, Bootstrap or AdminLTE style sheet not written with the theme's values.
TEST_F(ThemeStyleBuildTest, WritesTheThreeStyleSheets)
{
    form->cbTheme->setCurrentIndex(form->cbTheme->findText(QStringLiteral("Ocean")));
    form->cbThemeChange();
    form->BuildThemeCss(false, true);
    form->ROOT()->SetSetting(QStringLiteral("CompressCss"), QStringLiteral("False"));
    setStyleSheets();
    EXPECT_FALSE(buildStyles()) << console().toStdString();
    EXPECT_FALSE(form->ProgressForm->HasError()) << console().toStdString();
    const QString theme = readText(project.filePath("css/varnisto.css"));
    EXPECT_TRUE(theme.contains(QStringLiteral("background-color: #0b5e99"))) << theme.toStdString();
    const QString bootstrap = readText(project.filePath("css/bootstrap.css"));
    EXPECT_TRUE(bootstrap.contains(QStringLiteral(".btn-primary")))
        << bootstrap.left(300).toStdString();
    EXPECT_TRUE(bootstrap.contains(QStringLiteral("#007bff")));
    const QString adminLte = readText(project.filePath("css/adminlte.css"));
    EXPECT_TRUE(adminLte.contains(QStringLiteral(".main-sidebar")));
    EXPECT_TRUE(adminLte.contains(QStringLiteral("#001f3f")));
    for (const char *line : {"Compiling css/varnisto.css...", "Compiling bootstrap.css...",
                             "Compiling adminlte.css..."})
        EXPECT_TRUE(console().contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(MessageService::shown().isEmpty());
}

// Catches the right-to-left copies or the compression not following the project's settings.
TEST_F(ThemeStyleBuildTest, RightToLeftCopiesAndCompression)
{
    form->ROOT()->SetSetting(QStringLiteral("UseCssFlip"), QStringLiteral("1"));
    setOtherFiles(
        {file("@css", "css/varnisto.css"), file("@bootstrapcss", "css/bootstrap.css", false)});
    EXPECT_FALSE(buildStyles());
    const QString css = readText(project.filePath("css/varnisto.css"));
    const QString rtl = readText(project.filePath("css/varnisto-rtl.css"));
    EXPECT_FALSE(css.isEmpty());
    EXPECT_FALSE(rtl.isEmpty());
    EXPECT_FALSE(css.contains(QStringLiteral("\n  "))) << "not compressed";
    EXPECT_FALSE(css.contains(QStringLiteral("BEGIN_SYSTEM_STYLES")));
    EXPECT_FALSE(QFileInfo::exists(project.filePath("css/bootstrap.css")));
    EXPECT_FALSE(form->ProgressForm->HasError()) << console().toStdString();
}

// Catches a broken project style sheet not reported with the compiler's message, partials or
// files switched off being compiled, or a missing file not named.
TEST_F(ThemeStyleBuildTest, ProjectScssFiles)
{
    writeText(project.filePath("scss/good.scss"), "@import \"parts\";\n.good { color: $part; }\n");
    writeText(project.filePath("scss/_parts.scss"), "$part: #00ff00;\n");
    writeText(project.filePath("scss/off.scss"), ".off { color: red; }\n");
    writeText(project.filePath("scss/broken.scss"), ".broken { color: $nowhere; }\n");
    setOtherFiles({file("good", "scss/good.scss"), file("parts", "scss/_parts.scss"),
                   file("off", "scss/off.scss", false), file("broken", "scss/broken.scss"),
                   file("gone", "scss/gone.scss"), file("@own", "scss/own.scss")});
    form->ROOT()->SetSetting(QStringLiteral("CompressCss"), QStringLiteral("False"));
    EXPECT_FALSE(buildStyles());
    EXPECT_TRUE(readText(project.filePath("scss/good.css")).contains(QStringLiteral("#00ff00")));
    EXPECT_FALSE(QFileInfo::exists(project.filePath("scss/_parts.css")));
    EXPECT_FALSE(QFileInfo::exists(project.filePath("scss/off.css")));
    EXPECT_FALSE(QFileInfo::exists(project.filePath("scss/broken.css")));
    EXPECT_TRUE(form->ProgressForm->HasError());
    EXPECT_TRUE(
        console().contains(project.filePath("scss/gone.scss") + QStringLiteral(" not found.")));
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(MessageService::shown().first().text.startsWith(
        QStringLiteral("Failed to compile .scss file.\r\n")));
    EXPECT_TRUE(
        MessageService::shown().first().text.contains(QStringLiteral("Undefined variable")));
}

namespace {

// A base folder without the default colour files.
class ThemeStyleBuildWithoutColoursTest : public ThemeStyleBuildTest
{
protected:
    void SetUp() override
    {
        QDir(folder.path()).mkpath(QStringLiteral("src"));
        QFile::copy(kBase + QStringLiteral("/src/phpcodebase.xml"),
                    folder.filePath(QStringLiteral("src/phpcodebase.xml")));
        QDir(folder.path()).mkpath(QStringLiteral("themes"));
        for (const char *name : {"theme.xml", "qv.scss"})
            QFile::copy(kBase + QStringLiteral("/themes/") + QLatin1String(name),
                        folder.filePath(QStringLiteral("themes/") + QLatin1String(name)));
        ThemeStyleBuildTest::SetUp();
    }
    QString base() const override { return folder.path(); }

    QTemporaryDir folder;
};

} // namespace

// Catches the question asked more than once a run, or No not ending the run with its line.
TEST_F(ThemeStyleBuildWithoutColoursTest, NoEndsTheRun)
{
    setStyleSheets();
    MessageService::testQueue().push(TQueuedAnswer(mrNo));
    EXPECT_TRUE(buildStyles());
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().first().caption, QStringLiteral("Warning - Theme Settings"));
    EXPECT_TRUE(
        console().contains(QStringLiteral("Missing theme settings. Generation aborted by user.")));
    EXPECT_FALSE(QFileInfo::exists(project.filePath("css/varnisto.css")));
}

// Catches Yes not covering the later style sheets of the same run, or a skipped sheet written.
TEST_F(ThemeStyleBuildWithoutColoursTest, YesSkipsEverySheetWithOneQuestion)
{
    setStyleSheets();
    MessageService::testQueue().push(TQueuedAnswer(mrYes));
    EXPECT_FALSE(buildStyles());
    EXPECT_EQ(MessageService::shown().size(), 1);
    for (const char *name : {"css/varnisto.css", "css/bootstrap.css", "css/adminlte.css"})
        EXPECT_FALSE(QFileInfo::exists(project.filePath(QString::fromLatin1(name)))) << name;
    MessageService::testQueue().push(TQueuedAnswer(mrYes));
    EXPECT_FALSE(buildStyles());
    EXPECT_EQ(MessageService::shown().size(), 2) << "a new run asks again";
}

// Catches grid edits the preview has not stored yet (it waits for a database) being left out
// of the generated theme style sheet.
TEST_F(ThemeStyleBuildTest, UnstoredGridEditsReachTheStyleSheet)
{
    form->cbTheme->setCurrentIndex(form->cbTheme->findText(QStringLiteral("Silver")));
    form->cbThemeChange();
    form->SetThemeRowValue(QStringLiteral("ThemeGridHeaderBgColor"), QStringLiteral("#13579B"));
    form->ROOT()->SetSetting(QStringLiteral("CompressCss"), QStringLiteral("False"));
    setOtherFiles({file("@css", "css/varnisto.css")});
    EXPECT_FALSE(buildStyles());
    EXPECT_TRUE(readText(project.filePath("css/varnisto.css")).contains(QStringLiteral("#13579b")));
    EXPECT_EQ(form->ROOT()->Setting(QStringLiteral("ThemeGridHeaderBgColor")).toString(),
              QStringLiteral("#13579b"));
}

// Catches a style build that runs sassc again when nothing it reads has changed (the sheets are
// rewritten: their times move), and one that is skipped after a theme value changed or while a
// sheet it writes is missing.
TEST_F(ThemeStyleBuildTest, UnchangedInputsSkipTheBuildChangedOnesRebuild)
{
    setStyleSheets();
    const QStringList sheets{project.filePath("css/varnisto.css"),
                             project.filePath("css/bootstrap.css"),
                             project.filePath("css/adminlte.css")};
    const auto times = [&] {
        QList<QDateTime> list;
        for (const QString &sheet : sheets)
            list << QFileInfo(sheet).lastModified();
        return list;
    };
    ASSERT_FALSE(buildStyles());
    for (const QString &sheet : sheets)
        ASSERT_TRUE(QFileInfo::exists(sheet)) << sheet.toStdString();
    ASSERT_TRUE(QFileInfo::exists(project.filePath("css/.varnisto-styles.sha256")))
        << console().toStdString();

    const struct
    {
        const char *name;
        std::function<void()> change;
        bool rebuilds;
    } cases[] = {
        {"nothing changed", [] {}, false},
        {"a theme value changed",
         [&] {
             form->SetThemeRowValue(QStringLiteral("ThemeGridHeaderBgColor"),
                                    QStringLiteral("#13579B"));
         },
         true},
        {"nothing changed again", [] {}, false},
        {"a sheet removed", [&] { QFile::remove(sheets.at(1)); }, true},
        {"compression switched",
         [&] { form->ROOT()->SetSetting(QStringLiteral("CompressCss"), QStringLiteral("False")); },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const QList<QDateTime> before = times();
        QTest::qWait(20);
        ASSERT_FALSE(buildStyles());
        for (const QString &sheet : sheets)
            ASSERT_TRUE(QFileInfo::exists(sheet)) << sheet.toStdString();
        EXPECT_EQ(times() != before, c.rebuilds);
    }
    EXPECT_TRUE(readText(sheets.at(0)).contains(QStringLiteral("#13579b")));
}

// Catches a second project with the same theme building its style sheets again instead of
// copying those the first one built, or copying other bytes.
TEST_F(ThemeStyleBuildTest, ASecondProjectCopiesTheSheetsTheFirstBuilt)
{
    setStyleSheets();
    ASSERT_FALSE(buildStyles());
    const QStringList names{QStringLiteral("css/varnisto.css"), QStringLiteral("css/bootstrap.css"),
                            QStringLiteral("css/adminlte.css")};
    ASSERT_TRUE(console().contains(QStringLiteral("Compressing adminlte.css...")));

    QTemporaryDir second;
    form = std::make_unique<TMainForm>();
    form->ROOT()->NewProject(QStringLiteral("second"));
    form->SetPROJECT(form->ROOT()->Project());
    form->ProgressForm = new TProgressForm(form.get());
    form->ProgressForm->show();
    const QStringList ids{QStringLiteral("@css"), QStringLiteral("@bootstrapcss"),
                          QStringLiteral("@adminltecss")};
    QList<Model::OtherFile::Values> files;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        files << file(ids.at(i), names.at(i));
        files.last().fullPath = second.filePath(names.at(i));
    }
    setOtherFiles(files);
    ASSERT_FALSE(buildStyles());
    EXPECT_TRUE(console().contains(QStringLiteral("Compiling adminlte.css...")));
    EXPECT_FALSE(console().contains(QStringLiteral("Compressing"))) << console().toStdString();
    for (const QString &name : names)
        EXPECT_EQ(readText(second.filePath(name)), readText(project.filePath(name)))
            << name.toStdString();
}

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The style build with the framework sheets' sassc runs started ahead, as a generation starts
// them before its generator runs.
class ThemeStyleAheadTest : public ThemeStyleBuildTest
{
protected:
    void SetUp() override
    {
        ThemeStyleBuildTest::SetUp();
        form->ROOT()->SetSetting(QStringLiteral("CompressCss"), QStringLiteral("False"));
        setStyleSheets();
    }
    void TearDown() override
    {
        Settings::dropSasscAhead();
        ThemeStyleBuildTest::TearDown();
    }
    // The framework sheets as the last build wrote them.
    QList<QByteArray> frameworkSheets() const
    {
        return {readBytes(project.filePath("css/bootstrap.css")),
                readBytes(project.filePath("css/adminlte.css"))};
    }
    // The next build finds neither the sheets nor the cache's copies: sassc runs again.
    void forgetSheets()
    {
        QDir(project.filePath("css")).removeRecursively();
        QDir(Settings::TStyleSheetCache::userFolder()).removeRecursively();
    }
    // What the next build adds to the console.
    QString consoleOfBuild()
    {
        const qsizetype before = console().size();
        buildStyles();
        return console().mid(before).trimmed();
    }
};

} // namespace

// Catches a sheet taken from a run started ahead that differs from the one sassc writes when the
// build compiles it, a run left untaken, or console lines that change with it.
TEST_F(ThemeStyleAheadTest, RunsStartedAheadGiveTheSheetsOfADirectCompile)
{
    const QString direct = consoleOfBuild();
    const QList<QByteArray> sheets = frameworkSheets();
    ASSERT_FALSE(sheets.contains(QByteArray())) << direct.toStdString();
    forgetSheets();
    form->StartStyleSheetsAhead();
    ASSERT_EQ(Settings::sasscAheadCount(), 2);
    EXPECT_EQ(consoleOfBuild(), direct);
    EXPECT_EQ(Settings::sasscAheadCount(), 0);
    EXPECT_EQ(frameworkSheets(), sheets);
    EXPECT_FALSE(form->ProgressForm->HasError());
}

// Catches a run started ahead taken after a theme value changed: its sheet has the old value.
TEST_F(ThemeStyleAheadTest, AThemeValueChangedAfterTheStartIsNotTaken)
{
    buildStyles();
    forgetSheets();
    form->StartStyleSheetsAhead();
    ASSERT_EQ(Settings::sasscAheadCount(), 2);
    form->SetThemeRowValue(QStringLiteral("ThemePrimary"), QStringLiteral("#13579B"));
    ASSERT_FALSE(buildStyles());
    EXPECT_EQ(Settings::sasscAheadCount(), 2);
    EXPECT_TRUE(frameworkSheets().first().contains("#13579b"));
    Settings::dropSasscAhead();
    EXPECT_EQ(Settings::sasscAheadCount(), 0);
    EXPECT_TRUE(QDir(Settings::styleAheadFolder()).isEmpty());
}

// Catches a sassc failure of a run started ahead that shows other console lines or another box,
// or at another point of the build, than the failure of a direct compile.
TEST_F(ThemeStyleAheadTest, AFailureAheadShowsWhatADirectCompileShows)
{
    // A sassc that fails as it does on a broken source: a message and exit code 1.
    QTemporaryDir programs;
    writeText(programs.filePath("sassc"),
              QStringLiteral("#!/bin/sh\necho 'Error: Invalid CSS' >&2\nexit 1\n"));
    QFile(programs.filePath("sassc"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", programs.path().toUtf8() + ':' + path);
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });

    const QString direct = consoleOfBuild();
    const QStringList directBoxes = MessageService::shownTexts();
    ASSERT_TRUE(direct.contains(QStringLiteral("Failed to compile bootstrap.css.")))
        << direct.toStdString();
    ASSERT_EQ(directBoxes.size(), 3);
    MessageService::clearTest();
    forgetSheets();
    form->StartStyleSheetsAhead();
    ASSERT_EQ(Settings::sasscAheadCount(), 2);
    EXPECT_EQ(consoleOfBuild(), direct);
    EXPECT_EQ(Settings::sasscAheadCount(), 0);
    EXPECT_TRUE(QDir(Settings::styleAheadFolder()).isEmpty());
    const QStringList boxes = MessageService::shownTexts();
    EXPECT_EQ(boxes, directBoxes);
    EXPECT_TRUE(boxes.value(1).startsWith(QStringLiteral("Failed to compile .scss file.\r\n")));
}
