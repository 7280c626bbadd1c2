/*
 * Triggers the main window's commands and checks what they leave in the project, the option pages
 * and the form's own pointers to open dialogs. A modal dialog blocks inside trigger, so those
 * tests first create a TModalAnswer, whose callback edits and closes the dialog, then trigger the
 * action, and only afterwards look at the project. They also check seen(), because expectations
 * inside a callback that never ran would fail nobody. The remaining tests work on the form
 * directly, one of them in real time.
 */
#include "../main/MainWindowFixture.h"
#include "../main/ModalAnswer.h"

#include "app/MainForm.h"
#include "generation/frmCodeEditor.h"
#include "generation/frmExtension.h"
#include "platform/CodeEditor.h"
#include "platform/PropertyGrid.h"
#include "settings/frmSetting.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

namespace {

class ExtensionCommandsTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        form->ROOT()->NewProject(QStringLiteral("lists"));
        // The form has a project pointer of its own, and project() dereferences it, so it must be
        // given the root's new project before a test body runs.
        form->SetPROJECT(form->ROOT()->Project());
        form->SetProjectName(QStringLiteral("lists"));
    }
    KTVProject &project() { return *form->PROJECT(); }

    // Runs the Scripts & Stylesheets command; edit changes the pages, ok closes with OK.
    void runScripts(std::function<void(TfrmCodeEditor &)> edit, bool ok)
    {
        TModalAnswer<TfrmCodeEditor> answer([&](TfrmCodeEditor &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scripts & Stylesheets"));
            // A test that only opens and closes the dialog passes {}, and calling an empty
            // std::function would throw.
            if (edit)
                edit(dialog);
            // Clicks the dialog's buttons instead of calling accept or reject, so whatever is
            // attached to the buttons runs as well.
            ok ? dialog.btnOK->click() : dialog.btnCancel->click();
        });
        form->action(QStringLiteral("dxBarBtnScripts"))->trigger();
        EXPECT_TRUE(answer.seen());
    }
};

} // namespace

// Catches a list rewritten when nothing was typed, blank lines kept, and a Cancel that writes.
TEST_F(ExtensionCommandsTest, ScriptsAndStylesheetsWriteOnlyWhatWasModified)
{
    project().SetGlobalScripts(QStringLiteral("js/a.js||js/b.js"));
    project().SetGlobalStylesheets(QStringLiteral("css/a.css"));
    EXPECT_TRUE(form->action(QStringLiteral("dxBarBtnScripts"))->isEnabled());
    // The doubled separator is the marker here: writing the list again would drop the empty entry
    // and give js/a.js|js/b.js, so an unchanged text proves that OK wrote nothing.
    runScripts({}, true);
    EXPECT_EQ(project().GlobalScripts(), QStringLiteral("js/a.js||js/b.js"));

    // Three lines, a, a blank one and b, become a|b; neither the blank line nor the last line
    // break leaves an entry. The stylesheets page was not touched, so its list has to stay.
    runScripts([](TfrmCodeEditor &d) { d.smScript->setText(QStringLiteral("a\n\nb\n")); }, true);
    EXPECT_EQ(project().GlobalScripts(), QStringLiteral("a|b"));
    EXPECT_EQ(project().GlobalStylesheets(), QStringLiteral("css/a.css"));

    // Emptying a page counts as a change and clears the list; it must not be taken for an
    // untouched page.
    runScripts([](TfrmCodeEditor &d) { d.smStylesheet->setText(QString()); }, true);
    EXPECT_EQ(project().GlobalStylesheets(), QString());

    runScripts([](TfrmCodeEditor &d) { d.smScript->setText(QStringLiteral("x")); }, false);
    EXPECT_EQ(project().GlobalScripts(), QStringLiteral("a|b"));
}

// Catches Composer rows that lose their order or their empty values, and a Cancel that writes.
TEST_F(ExtensionCommandsTest, ComposerPackagesKeepTheRowOrder)
{
    // The keys are deliberately out of alphabetical order, since a sorted container such as
    // QJsonObject would write alpha/first before zeta/last. One value is empty to show that such a
    // package is kept.
    project().SetComposerPackages(
        QStringLiteral("{\"zeta/last\":\"^1.0\",\"alpha/first\":\"\",\"mid/dle\":\"2.*\"}"));
    {
        TModalAnswer<TfrmSetting> answer([&](TfrmSetting &sheet) {
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Composer Packages"));
            EXPECT_TRUE(sheet.AllowAdd());
            EXPECT_EQ(form->m_openSettingSheet.data(), &sheet);
            const QStringList rows = sheet.editorRowNames();
            ASSERT_EQ(rows.size(), 3);
            // The third row is mid/dle. Clearing it must leave the key with an empty value, not
            // remove the package.
            sheet.vgSetting->setValue(rows[2], QString());
            sheet.accept();
        });
        form->action(QStringLiteral("dxBarBtnAddPackage"))->trigger();
        EXPECT_TRUE(answer.seen());
    }
    // The form points to the sheet only while it is open; afterwards the pointer must be null
    // again.
    EXPECT_EQ(form->m_openSettingSheet.data(), nullptr);
    EXPECT_EQ(project().ComposerPackages(),
              QStringLiteral("{\"zeta/last\":\"^1.0\",\"alpha/first\":\"\",\"mid/dle\":\"\"}"));
    {
        TModalAnswer<TfrmSetting> answer([&](TfrmSetting &sheet) {
            // Changes zeta/last to 9 and cancels, so the text compared below must still hold ^1.0.
            sheet.vgSetting->setValue(sheet.editorRowNames().first(), QStringLiteral("9"));
            sheet.reject();
        });
        form->action(QStringLiteral("dxBarBtnAddPackage"))->trigger();
        EXPECT_TRUE(answer.seen());
    }
    EXPECT_EQ(project().ComposerPackages(),
              QStringLiteral("{\"zeta/last\":\"^1.0\",\"alpha/first\":\"\",\"mid/dle\":\"\"}"));
}

// Catches a page button that opens the tab but not its page, from any page.
TEST_F(ExtensionCommandsTest, OptionShortcutsOpenTheirPageAndTab)
{
    struct Case
    {
        const char *command;
        QTabWidget *tabs;
        QWidget *tab;
        QTabWidget *pages;
        const char *page;
    };
    const Case cases[] = {
        {"dxBarBtnCode", form->PageControl2, form->TabASP, form->pcOptions, "TabASPGeneralOptions"},
        {"dxBarBtnScriptListOption", form->PageControl2, form->TabASP, form->pcOptions,
         "TabASPListOptions"},
        {"dxBarBtnHTMLGeneral", form->PageControl2, form->TabHTML, form->pcHTML, "TabHTMLGeneral"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Sets a known start for each case: another main tab and the last inner page. The first
        // two cases share pcOptions, so without this the second would begin where the first ended.
        form->pcMain->setCurrentWidget(form->tsGrids);
        c.pages->setCurrentIndex(c.pages->count() - 1);
        form->action(QString::fromLatin1(c.command))->trigger();
        EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);
        EXPECT_EQ(c.tabs->currentWidget(), c.tab);
        EXPECT_EQ(c.pages->currentWidget()->objectName(), QString::fromLatin1(c.page));
    }
}

// Catches a notice given when the program is left again within half a second.
TEST_F(ExtensionCommandsTest, ActivatingAndLeavingWithinHalfASecondGivesNoNotice)
{
    QTimer *timer = form->timer(QStringLiteral("Timer4"));
    ASSERT_NE(timer, nullptr);
    int notices = 0;
    QObject::connect(timer, &QTimer::timeout, [&] { ++notices; });
    form->ApplicationEvents1Activate();
    // 200 ms lies inside the half second, so the timer is still pending when the program is left.
    // The 800 ms wait after that is long enough for a timer that was not stopped to show itself.
    QThread::msleep(200);
    QCoreApplication::processEvents();
    form->ApplicationEvents1Deactivate();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(notices, 0);
    // The same activation, now left alone, must give one notice within 800 ms. This shows that the
    // zero above came from leaving and not from a timer that never fires.
    form->ApplicationEvents1Activate();
    waited.restart();
    while (waited.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(notices, 1);
}

// Catches a new project that ignores the program's default extensions.
TEST_F(ExtensionCommandsTest, NewProjectStartsWithTheStoredExtensions)
{
    // Has to be stored before NewProj, which starts the project from it. The section carries the
    // extension's type and the value its template file; the project then holds the extension under
    // its name, DateTimePicker, together with its script.
    TSettingsStore::program().writeString(QStringLiteral("Extensions\\Date/Time Picker"),
                                          QStringLiteral("Template"),
                                          QStringLiteral("datetimepicker.js"));
    form->SetProjectName(QStringLiteral("fresh"));
    form->NewProj();
    const auto picker = form->PROJECT()->Extensions()->Item(QStringLiteral("DateTimePicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->Enabled());
    EXPECT_FALSE(form->PROJECT()->Extensions()->Contains(QStringLiteral("CAPTCHA")));
    EXPECT_EQ(form->PROJECT()->GlobalScripts(), QStringLiteral("js/flatpickr.min.js"));
}

// Catches an Extensions command whose dialog can be cancelled or is not registered for the two
// apply-to-all commands while it is open.
TEST_F(ExtensionCommandsTest, ExtensionsDialogIsRegisteredWhileOpen)
{
    EXPECT_TRUE(form->action(QStringLiteral("dxBarBtnExt"))->isEnabled());
    TModalAnswer<TfrmExtension> answer([&](TfrmExtension &dialog) {
        EXPECT_EQ(form->m_openExtensionDialog.data(), &dialog);
        EXPECT_TRUE(dialog.btnCancel->isHidden());
        EXPECT_FALSE(dialog.rows().isEmpty());
        // Nothing focused on a grid: the commands do nothing and ask nothing.
        form->action(QStringLiteral("miApplyColToAll"))->trigger();
        form->action(QStringLiteral("miApplyRowToAll"))->trigger();
        // No answer was queued for a question, and the empty list shows that neither command asked
        // one.
        EXPECT_TRUE(MessageService::shownTexts().isEmpty());
        dialog.btnOK->click();
    });
    form->action(QStringLiteral("dxBarBtnExt"))->trigger();
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(form->m_openExtensionDialog.data(), nullptr);
}
