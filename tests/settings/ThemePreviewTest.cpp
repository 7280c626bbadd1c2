#include "app/MainForm.h"

#include "ui/DialogService.h"
#include "ui/MessageService.h"
#include "app/ModelCreation.h"
#include "platform/CodeEditor.h"
#include "platform/FindReplaceDialog.h"
#include "platform/PropertyGrid.h"
#include "platform/ThemePreviewBrowser.h"
#include "platform/WebPreviewLoader.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/TestEnvironment.h"

#include "tests/settings/SavedProjectSupport.h"
#include "tests/main/BuildTreePath.h"
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using TestEnvironment::readText;
using TestEnvironment::writeText;

// Records what a rebuild asks of the browser; `during` runs inside the next rebuild.
class TRecordingBrowser : public IThemePreviewBrowser
{
public:
    QUrl currentUrl() const override { return m_url; }
    void navigate(const QUrl &url) override
    {
        m_url = url;
        ++navigations;
        step();
    }
    void reloadBypassingCache() override
    {
        ++reloads;
        step();
    }
    int rebuilds() const { return navigations + reloads; }

    int navigations = 0;
    int reloads = 0;
    bool overlapped = false;
    std::function<void()> during;

private:
    void step()
    {
        if (m_inside)
            overlapped = true;
        if (!during)
            return;
        m_inside = true;
        const std::function<void()> body = std::move(during);
        during = nullptr;
        body();
        m_inside = false;
    }
    QUrl m_url;
    bool m_inside = false;
};

class ThemePreviewTest : public TProgramSettingsTest
{
protected:
    void SetUp() override
    {
        DialogService::clearQueue();
        TProgramSettingsTest::SetUp();
    }
    void TearDown() override
    {
        TProgramSettingsTest::TearDown();
        DialogService::clearQueue();
    }
    static QTimer *timer5(TMainForm &form) { return form.timer(QStringLiteral("Timer5")); }
    // A new project on a small SQLite database in the Silver theme, saved and opened again.
    static void openSavedProject(TMainForm &form, const QTemporaryDir &folder)
    {
        const QString database = SavedProject::makeDatabase(folder, QStringLiteral("preview"));
        form.ROOT()->NewProject(QStringLiteral("preview"));
        form.SetPROJECT(form.ROOT()->Project());
        form.cbTheme->setCurrentIndex(form.cbTheme->findText(QStringLiteral("Silver")));
        form.cbThemeChange();
        SavedProject::connectDirect(form, database);
        form.ShowThemePreview(); // the grid's values reach the settings before the save
        SavedProject::saveAndReopen(form, folder, QStringLiteral("preview"));
        timer5(form)->stop();
    }
    static bool waitRebuilds(const TRecordingBrowser &browser, int count)
    {
        return QTest::qWaitFor([&] { return browser.rebuilds() >= count; }, 20000);
    }
};

} // namespace

// Catches a request taken while no model exists, or while a project without a database is open.
TEST_F(ThemePreviewTest, RestartPreviewTimerConditions)
{
    {
        App::setModelFactory([]() -> KTVPtr { throw std::runtime_error("no model"); });
        TMainForm form;
        App::setModelFactory({});
        form.RestartPreviewTimer();
        EXPECT_FALSE(timer5(form)->isActive()) << "no root object";
    }
    MessageService::clearTest();
    TMainForm form;
    form.RestartPreviewTimer();
    EXPECT_TRUE(timer5(form)->isActive()) << "no project";
    timer5(form)->stop();
    form.ROOT()->NewProject(QStringLiteral("x"));
    form.SetPROJECT(form.ROOT()->Project());
    form.RestartPreviewTimer();
    EXPECT_FALSE(timer5(form)->isActive()) << "a project without a main database";
    QTemporaryDir folder;
    openSavedProject(form, folder);
    form.RestartPreviewTimer();
    EXPECT_TRUE(timer5(form)->isActive()) << "a project with a main database";
    timer5(form)->stop();
}

// Catches bursts not gathered, requests during a rebuild lost or doubled, "Compile styles"
// entering a running rebuild, reloads before the first navigation, and the System view's text.
TEST_F(ThemePreviewTest, TimerAndRebuilds)
{
    QTemporaryDir folder;
    TMainForm form;
    openSavedProject(form, folder);
    TRecordingBrowser browser;
    form.setPreviewBrowser(&browser);

    for (int i = 0; i < 10; ++i) {
        form.RestartPreviewTimer();
        QTest::qWait(20);
    }
    ASSERT_TRUE(waitRebuilds(browser, 1));
    QTest::qWait(600);
    EXPECT_EQ(browser.rebuilds(), 1) << "ten requests within 250 ms";
    EXPECT_EQ(browser.navigations, 1);
    EXPECT_EQ(browser.currentUrl(), QUrl::fromLocalFile(form.previewPagePath()));
    EXPECT_TRUE(form.previewPagePath().endsWith(QLatin1String("/varnisto_preview.html")));
    // The Styles tab was never shown: its views, made now, show what the rebuild gave them.
    form.ensureStylesViews();
    const QString system = form.mmStyles->text();
    EXPECT_TRUE(system.contains(QLatin1String("\r\n\r\n")));
    EXPECT_TRUE(system.contains(QLatin1String("background-color")));

    // A request made during a rebuild whose timer fires before the rebuild ends.
    browser.during = [&] {
        form.RestartPreviewTimer();
        QTest::qWait(400);
    };
    form.RestartPreviewTimer();
    ASSERT_TRUE(waitRebuilds(browser, 3));
    QTest::qWait(600);
    EXPECT_EQ(browser.rebuilds(), 3) << "one rebuild, then exactly one more";
    EXPECT_EQ(browser.reloads, 2);

    // "Compile styles" during a rebuild.
    form.pcStyles->setCurrentWidget(form.mmUserStyles);
    browser.during = [&] { form.btnCompileUserStylesClick(); };
    form.ShowThemePreview();
    QTest::qWait(600);
    EXPECT_EQ(browser.rebuilds(), 5);
    EXPECT_FALSE(browser.overlapped);
    EXPECT_FALSE(form.previewRebuildRunning());
}

// Catches a rebuild without a compiled sheet touching the page or the System view, and a user
// sheet's copy kept stale after the sheet was edited.
TEST_F(ThemePreviewTest, PageAndUserSheet)
{
    QTemporaryDir folder;
    TMainForm form;
    openSavedProject(form, folder);
    TRecordingBrowser browser;
    form.setPreviewBrowser(&browser);
    const QString sheet = folder.filePath(QStringLiteral("mine.css"));
    writeText(sheet, QStringLiteral("body { background: red; }"));
    form.PROJECT()->SetUserStyleSheetFile(sheet);
    form.ShowThemePreview();
    const QString page = readText(form.previewPagePath());
    const QString copy =
        QFileInfo(form.previewPagePath()).dir().filePath(QStringLiteral("mine.css"));
    EXPECT_TRUE(page.contains(QLatin1String("href=\"mine.css\""))) << page.left(400).toStdString();
    EXPECT_FALSE(page.contains(QLatin1String("<!--STYLESHEET-->")));
    EXPECT_FALSE(page.contains(QLatin1String("{Theme")));
    EXPECT_EQ(readText(copy), QStringLiteral("body { background: red; }"));
    writeText(sheet, QStringLiteral("body { background: blue; }"));
    form.ShowThemePreview();
    EXPECT_EQ(readText(copy), QStringLiteral("body { background: blue; }"));
    EXPECT_EQ(browser.navigations, 1);
    EXPECT_EQ(browser.reloads, 1);

    form.PROJECT()->SetUserStyleSheetFile(QString());
    form.ShowThemePreview();
    EXPECT_TRUE(readText(form.previewPagePath()).contains(QLatin1String("<!--STYLESHEET-->")));

    // Styles switched off: no compiled sheet, nothing changes.
    const QString before = readText(form.previewPagePath());
    form.ensureStylesViews();
    form.mmStyles->setText(QStringLiteral("unchanged"));
    form.ROOT()->SetSetting(QStringLiteral("DisableProjectStyles"), QStringLiteral("True"));
    form.ShowThemePreview();
    EXPECT_EQ(browser.rebuilds(), 3);
    EXPECT_EQ(readText(form.previewPagePath()), before);
    EXPECT_EQ(form.mmStyles->text(), QStringLiteral("unchanged"));
}

// Catches the showing of the HTML page marking a saved project modified.
TEST_F(ThemePreviewTest, ShowingTheHtmlPageLeavesTheProjectUnmodified)
{
    QTemporaryDir folder;
    TMainForm form;
    openSavedProject(form, folder);
    ASSERT_FALSE(form.ROOT()->Modified());
    TRecordingBrowser browser;
    form.setPreviewBrowser(&browser);
    form.show();
    form.dxBarBtnHTMLClick();
    ASSERT_TRUE(waitRebuilds(browser, 1));
    EXPECT_FALSE(form.ROOT()->Modified());
}

// Catches the Styles tab's views, made when the tab first shows, losing what they stand for: a
// project saved while the tab was never shown is written as it was opened, and the tab shown
// later holds the project's user styles and the last rebuild's system styles without marking
// the project modified; an edit made there reaches the project.
TEST_F(ThemePreviewTest, StylesViewsMadeOnTheTabsFirstShowHoldTheProjectsStyles)
{
    QTemporaryDir folder;
    TMainForm form;
    const QString userStyles = QStringLiteral(".mine { color: #123456; }");
    const QString database = SavedProject::makeDatabase(folder, QStringLiteral("styles"));
    form.ROOT()->NewProject(QStringLiteral("styles"));
    form.SetPROJECT(form.ROOT()->Project());
    SavedProject::connectDirect(form, database);
    form.PROJECT()->SetUserStyles(userStyles);
    const QString file = SavedProject::saveAndReopen(form, folder, QStringLiteral("styles"));
    const auto bytes = [&file] {
        QFile written(file);
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    };
    const QByteArray saved = bytes();
    ASSERT_FALSE(saved.isEmpty());
    TRecordingBrowser browser;
    form.setPreviewBrowser(&browser);
    form.show();
    form.dxBarBtnHTMLClick();
    ASSERT_TRUE(waitRebuilds(browser, 1));
    ASSERT_EQ(form.mmStyles, nullptr) << "made before the Styles tab showed";
    form.ROOT()->SaveProject(file);
    EXPECT_EQ(bytes(), saved);

    form.dxBarBtnStylesClick();
    ASSERT_NE(form.mmUserStyles, nullptr);
    EXPECT_EQ(form.mmUserStyles->text(), userStyles);
    EXPECT_TRUE(form.mmStyles->text().contains(QLatin1String("background-color")));
    EXPECT_EQ(form.pcStyles->currentWidget(), form.mmUserStyles);
    EXPECT_FALSE(form.ROOT()->Modified());

    const QString edited = QStringLiteral(".mine { color: #654321; }");
    form.mmUserStyles->setText(edited);
    EXPECT_EQ(form.PROJECT()->UserStyles(), edited);
}

// Catches a web view library that cannot be loaded crashing the window or leaving the panel
// without a word: the panel says why, naming the library, for a missing file and for a file
// that is no library.
TEST_F(ThemePreviewTest, AWebViewLibraryThatCannotLoadIsNamedInThePanel)
{
    QTemporaryDir folder;
    const QString notALibrary = folder.filePath(QStringLiteral("libtext.so"));
    writeText(notALibrary, QStringLiteral("not a library"));
    const auto forget = qScopeGuard([] { TMainForm::setPreviewBrowserFactory({}); });
    for (const QString &library : {folder.filePath(QStringLiteral("libmissing.so")), notALibrary}) {
        SCOPED_TRACE(library.toStdString());
        TMainForm::setPreviewBrowserFactory([library](QWidget *panel, const QString &pages) {
            return WebPreview::createBrowserFrom(library, panel, pages);
        });
        TMainForm form;
        form.show();
        form.dxBarBtnHTMLClick();
        const auto *text = form.plWB->findChild<QLabel *>(QStringLiteral("lbPreviewUnavailable"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(form.previewBrowser(), nullptr);
        EXPECT_FALSE(text->isHidden());
        EXPECT_TRUE(text->text().startsWith(QStringLiteral("The preview is not available: ")))
            << text->text().toStdString();
        EXPECT_TRUE(text->text().contains(library)) << text->text().toStdString();
    }
}

// Catches the Styles tab's controls doing what they should not: "Compile styles" on the System
// tab, Ctrl+R in the read-only view, F3 on a view the search was not made in, a cancelled browse
// asking for nothing, a missing file opened, "Styles" not bringing its tab forward.
TEST_F(ThemePreviewTest, StylesTabControls)
{
    QTemporaryDir folder;
    TMainForm form;
    openSavedProject(form, folder);
    form.ensureStylesViews();
    EXPECT_EQ(form.pcStyles->currentWidget(), form.mmUserStyles);
    EXPECT_TRUE(form.btnCompileUserStyles->isEnabled());
    form.pcStyles->setCurrentWidget(form.mmStyles);
    EXPECT_FALSE(form.btnCompileUserStyles->isEnabled());
    EXPECT_TRUE(form.mmStyles->isReadOnly());

    TFindReplaceDialog *dialog = form.sharedFindDialog();
    QTest::keyClick(form.mmStyles, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(dialog->isVisible()) << "Ctrl+R in the System view";

    form.mmStyles->setText(QStringLiteral("abc abc abc"));
    form.mmUserStyles->setText(QStringLiteral("xyz xyz xyz"));
    QTest::keyClick(form.mmUserStyles, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->editor(), form.mmUserStyles);
    dialog->edFind->setText(QStringLiteral("xyz"));
    EXPECT_TRUE(dialog->findNext());
    int line = 0, first = 0, next = 0;
    form.mmUserStyles->getCursorPosition(&line, &first);
    dialog->hide();
    EXPECT_EQ(dialog->editor(), form.smEvent()) << "a closed dialog works on the events editor";
    QTest::keyClick(form.mmUserStyles, Qt::Key_F3);
    form.mmUserStyles->getCursorPosition(&line, &next);
    EXPECT_GT(next, first) << "F3 finds the next match in the view searched";
    int systemBefore = 0, systemAfter = 0;
    form.mmStyles->getCursorPosition(&line, &systemBefore);
    QTest::keyClick(form.mmStyles, Qt::Key_F3);
    form.mmStyles->getCursorPosition(&line, &systemAfter);
    EXPECT_EQ(systemAfter, systemBefore) << "no search was made in the System view";
    QTest::keyClick(form.mmStyles, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(dialog->editor(), form.mmStyles);
    dialog->hide();

    timer5(form)->stop();
    DialogService::queueAnswer(QString());
    form.edCSSButtonClick(0);
    EXPECT_TRUE(timer5(form)->isActive()) << "a cancelled browse still asks for a rebuild";
    timer5(form)->stop();

    MessageService::clearTest();
    form.edCSS->setText(folder.filePath(QStringLiteral("missing.css")));
    timer5(form)->stop();
    form.edCSSButtonClick(1);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("File does not exist.")});
    EXPECT_FALSE(timer5(form)->isActive());

    form.pcMain->setCurrentIndex(0);
    form.PageControl2->setCurrentWidget(form.TabDatabase);
    form.action(QStringLiteral("dxBarBtnStyles"))->trigger();
    EXPECT_EQ(form.PageControl2->currentWidget(), form.TabHTML);
    EXPECT_EQ(form.pcHTML->currentWidget()->objectName(), QStringLiteral("TabStyles"));
}

// Every row of the theme definition shows in the preview: a changed value changes the written
// page or its compiled sheet. Catches a row the preview's sheet or template never uses.
TEST_F(ThemePreviewTest, EveryThemeRowChangesThePreview)
{
    QTemporaryDir folder;
    TMainForm form;
    openSavedProject(form, folder);
    const auto written = [&form] {
        form.ShowThemePreview();
        QString page = readText(form.previewPagePath());
        const QRegularExpressionMatch link =
            QRegularExpression(QStringLiteral("href=\"([^\"]+\\.css)\"")).match(page);
        const QString sheet = QFileInfo(form.previewPagePath()).dir().filePath(link.captured(1));
        const QString css = readText(sheet);
        return page.replace(link.captured(1), QStringLiteral("SHEET")) + css;
    };
    const QString baseline = written();
    ASSERT_FALSE(baseline.isEmpty());
    const QMap<QString, QString> classes{
        {QStringLiteral("ThemeNavbarClass"), QStringLiteral("navbar-danger")},
        {QStringLiteral("ThemeBrandLogoClass"), QStringLiteral("navbar-danger")},
        {QStringLiteral("ThemeSidebarClass"), QStringLiteral("sidebar-dark-danger")},
        {QStringLiteral("ThemeAccentColor"), QStringLiteral("accent-danger")}};
    QStringList unseen;
    for (const QString &row : form.ThemeRowNames()) {
        const QString old = form.ThemeRowText(row);
        QString changed;
        bool number = false;
        const double value = old.toDouble(&number);
        if (form.IsThemeColorRow(row))
            changed = old == QLatin1String("#123456") ? QStringLiteral("#654321")
                                                      : QStringLiteral("#123456");
        else if (classes.contains(row))
            changed = classes.value(row);
        else if (row == QLatin1String("ThemeNavbarBorder"))
            changed = old == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
        else if (number)
            changed = QString::number(value + 1);
        else
            changed = QStringLiteral("Courier New");
        form.SetThemeRowValue(row, changed);
        if (written() == baseline)
            unseen << row;
        form.SetThemeRowValue(row, old);
    }
    EXPECT_EQ(unseen, QStringList{});
}

// Catches the preview's data loading anything remote or running a script: a url() or @import of
// another host in the AdminLTE sheet, a remote src or href, or a script in the template.
TEST(ThemePreviewDataTest, ShippedPreviewDataNamesNoRemoteAddress)
{
    const QString base = buildTreePath(VARNISTO_BASE_FOLDER);
    const QString css = readText(base + QStringLiteral("/themes/preview/adminlte.min.css"));
    const QString page = readText(base + QStringLiteral("/themes/preview/qv.htm"));
    ASSERT_GT(css.size(), 100000) << "the AdminLTE sheet was not staged";
    ASSERT_TRUE(page.contains(QLatin1String("<!--STYLE-->")));
    const QRegularExpression remoteUrl(QStringLiteral("url\\(\\s*['\"]?\\s*(https?:|//)|@import"),
                                       QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(remoteUrl.match(css).hasMatch()) << remoteUrl.match(css).captured().toStdString();
    const QRegularExpression remoteAttribute(
        QStringLiteral("(src|href)\\s*=\\s*['\"]?\\s*(https?:|//)|<script|\\son[a-z]+\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(remoteAttribute.match(page).hasMatch())
        << remoteAttribute.match(page).captured().toStdString();
    EXPECT_FALSE(remoteUrl.match(page).hasMatch());
    const QStringList parts{"{ThemeSidebarClass}",
                            "{ThemeNavbarClass}",
                            "{ThemeBrandLogoClass}",
                            "{ThemeAccentColor}",
                            "{ThemeNavbarBorder}",
                            "<!--STYLESHEET-->",
                            "table table-sm table-striped table-hover",
                            "pagination",
                            "is-invalid",
                            "invalid-feedback",
                            "btn-primary",
                            "btn-secondary",
                            "alert"};
    for (const QString &part : parts)
        EXPECT_TRUE(page.contains(part)) << part.toStdString();
}
