// The PHP and HTML settings pages of the main window: what each control writes, what showing a
// page loads, the commands that open them, and the property editor's entry from the window.
#include "app/MainForm.h"

#include "ui/DialogService.h"
#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "settings/OptionPageRules.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class OptionPagesCaptionsTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ShowAgain::resetFlags();
        DialogService::clearQueue();
    }

    void open(bool withDatabase = true)
    {
        Model::ProjectBuilder builder(QStringLiteral("pages"));
        if (withDatabase) {
            builder.addTables(2, 2);
            builder.project()->database()->SetDbName(QStringLiteral("shop"));
            builder.project()->database()->SetDbType(QStringLiteral("SQLITE"));
        }
        auto project = builder.build();
        if (!withDatabase)
            project->removeDatabase();
        project->setModified(false);
        auto root = std::static_pointer_cast<Model::Root>(form->ROOT());
        root->adoptProject(project);
        form->SetPROJECT(root->Project());
        form->SetProjectName(QStringLiteral("pages"));
    }
    KTVProject &project() { return *form->PROJECT(); }
    template<class Widget>
    Widget *control(const char *name)
    {
        auto *widget = form->findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Types the text as a user does: every change reaches the handlers.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        // One change, as a paste over the selection makes it.
        if (text.isEmpty())
            edit->del();
        else
            edit->insert(text);
    }
};

// Catches text edits stored without their normal form, and invalid numbers written anyway.
TEST_F(OptionPagesCaptionsTest, PhpControlsStoreTheirNormalForm)
{
    open();
    form->TabASPShow();
    type(form->edPageSizesGlobal, "10, 20, 50, ALL");
    EXPECT_EQ(project().PageSizes(), "10,20,50,ALL");
    form->edRecPerRowGlobal->setCurrentText("abc");
    EXPECT_EQ(project().RecordsPerRow(), 0);
    form->edRecPerRowGlobal->setCurrentText("4");
    EXPECT_EQ(project().RecordsPerRow(), 4);

    const struct
    {
        const char *typed;
        qint64 stored;
        bool error;
    } ports[] = {{"587", 587, false},
                 {"25x", 587, true},
                 {"", 0, false},
                 {"2147483648", 0, true},
                 {" 2147483647 ", 2147483647, false}};
    for (const auto &c : ports) {
        SCOPED_TRACE(c.typed);
        MessageService::clearTest();
        type(form->edSMTPServerPort, QString::fromLatin1(c.typed));
        EXPECT_EQ(project().SmtpPort(), c.stored);
        // A bad port is named once the box is left, not on every key.
        EXPECT_TRUE(MessageService::shownTexts().isEmpty());
        emit form->edSMTPServerPort->editingFinished();
        EXPECT_EQ(MessageService::shownTexts(),
                  c.error ? QStringList{"Port is not a valid integer."} : QStringList{});
    }

    MessageService::clearTest();
    type(form->edUploadPath, " uploads\\files ");
    EXPECT_EQ(project().UploadFolder(), "uploads/files/");
    emit form->edUploadPath->editingFinished();
    EXPECT_EQ(form->edUploadPath->text(), "uploads/files/");
    type(form->edAuditTrailFolder, "logs\\2020");
    emit form->edAuditTrailFolder->editingFinished();
    EXPECT_EQ(project().AuditTrailFolder(), "logs/2020/");
    EXPECT_EQ(form->edAuditTrailFolder->text(), "logs/2020/");

    type(form->edMaxFileSize, "12x");
    EXPECT_TRUE(MessageService::shownTexts().isEmpty());
    emit form->edMaxFileSize->editingFinished();
    EXPECT_EQ(MessageService::shownTexts(), QStringList{"Max file size is not a valid integer"});
    type(form->edMaxFileSize, " 4096 ");
    EXPECT_EQ(project().Database()->MaxUploadSize(), 4096);

    form->ChkBxNoCache->setChecked(true);
    EXPECT_FALSE(project().UseCache());
    form->ChkBxNoCache->setChecked(false);
    EXPECT_TRUE(project().UseCache());
    control<QCheckBox>("chkExportCsvGlobal")->setChecked(!project().ExportCsv());
    EXPECT_EQ(project().ExportCsv(), control<QCheckBox>("chkExportCsvGlobal")->isChecked());
    EXPECT_EQ(form->edSMTPServerPassword->echoMode(), QLineEdit::Password);
}

// Catches the security list without "TLS", a stored value in upper case, and an upper-case
// stored value that no longer selects its item.
TEST_F(OptionPagesCaptionsTest, SmtpSecurityShownUpperStoredLower)
{
    open();
    EXPECT_EQ(form->cbSMTPSecure->count(), 2);
    project().SetSmtpSecure("SSL");
    form->TabASPShow();
    EXPECT_EQ(form->cbSMTPSecure->currentText(), "SSL");
    form->cbSMTPSecure->setCurrentIndex(1);
    EXPECT_EQ(project().SmtpSecure(), "tls");
    project().SetSmtpSecure(QString());
    form->TabASPShow();
    EXPECT_EQ(form->cbSMTPSecure->currentIndex(), -1);
}

// Catches the export type written in its caption's words, message 40 not shown or shown on
// other choices, and a stored type outside the list selecting something.
TEST_F(OptionPagesCaptionsTest, ExportTypeBothWaysAndMessage40)
{
    open();
    form->TabASPShow();
    const struct
    {
        int index;
        const char *stored;
        bool notice;
    } cases[] = {{0, "ALL", false}, {2, "SELECTED", true}, {1, "PAGE", false}, {-1, "", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        MessageService::clearTest();
        MessageService::testQueue().push(TQueuedAnswer(mrOk));
        form->cbExportType->setCurrentIndex(c.index);
        EXPECT_EQ(project().ExportType(), c.stored);
        EXPECT_EQ(MessageService::shownTexts(),
                  c.notice ? QStringList{Settings::selectedRecordsNotice()} : QStringList{});
    }
    for (const char *stored : {"PAGE", "SELECTED", "ALL", "other"}) {
        SCOPED_TRACE(stored);
        project().SetExportType(QString::fromLatin1(stored));
        MessageService::clearTest();
        form->TabASPShow();
        EXPECT_EQ(form->cbExportType->currentIndex(),
                  Settings::exportTypeIndex(QString::fromLatin1(stored)));
    }
    // Ticking the box's show-again option silences the notice for the rest of the run.
    MessageService::clearTest();
    MessageService::testQueue().push(TQueuedAnswer(mrOk, true));
    form->cbExportType->setCurrentIndex(2);
    form->cbExportType->setCurrentIndex(0);
    form->cbExportType->setCurrentIndex(2);
    EXPECT_EQ(MessageService::shown().size(), 1);
}

// Catches the PDF note shown while the page loads, or not on a click.
TEST_F(OptionPagesCaptionsTest, PdfNoteOnAClickOnly)
{
    open();
    project().SetExportPdf(true);
    form->TabASPShow();
    EXPECT_TRUE(MessageService::shown().isEmpty());
    EXPECT_TRUE(form->chkExportPdfGlobal->isChecked());
    form->chkExportPdfGlobal->setChecked(false);
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    form->chkExportPdfGlobal->click();
    EXPECT_EQ(MessageService::shownTexts(), QStringList{Settings::pdfNotice()});
    EXPECT_TRUE(project().ExportPdf());
}

// Catches the maximum file size read or written without a database.
TEST_F(OptionPagesCaptionsTest, NoDatabaseLeavesTheFileSizeAlone)
{
    open(false);
    form->edMaxFileSize->setText("777");
    form->TabASPShow();
    EXPECT_EQ(form->edMaxFileSize->text(), "777");
    type(form->edMaxFileSize, "12x");
    EXPECT_TRUE(MessageService::shown().isEmpty());
}

// Catches a page whose loading writes values it has just read, so that the project seems
// changed by looking at it.
TEST_F(OptionPagesCaptionsTest, ShowingPagesTwiceLeavesModifiedFalse)
{
    open();
    project().SetPageSizes("10,20,ALL");
    project().SetCharset("windows-1252");
    project().SetCodePage(1252);
    form->TabASPShow();
    form->TabHTMLShow();
    auto root = std::static_pointer_cast<Model::Root>(form->ROOT());
    root->project()->setModified(false);
    form->TabASPShow();
    form->TabHTMLShow();
    EXPECT_FALSE(form->ROOT()->Modified());
    EXPECT_EQ(form->cbCharSet->text(), "windows-1252");
}

// Catches a charset looked up ignoring case, and "(None)" leaving a code page behind.
TEST_F(OptionPagesCaptionsTest, CharsetAndCodePage)
{
    open();
    form->TabHTMLShow();
    const struct
    {
        const char *text;
        int codePage;
    } cases[] = {{"utf-8", 65001}, {"UTF-8", 0}, {"windows-1252", 1252}, {"", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        form->cbCharSet->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(project().Charset(), c.text);
        EXPECT_EQ(project().CodePage(), c.codePage);
    }
}

// Catches sizes read with the system's number format: under a comma locale "1.25" is no number
// there and would be replaced.
TEST_F(OptionPagesCaptionsTest, FontSizeKeptOrReplaced)
{
    open();
    const QLocale before;
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    const struct
    {
        const char *stored;
        const char *shown;
        const char *locale;
    } cases[] = {{"0.875", "0.875", "en_US"},
                 {"1", "1", "en_US"},
                 {"14", "0.875", "en_US"},
                 {"14px", "0.875", "en_US"},
                 {"1.25", "1.25", "de_DE"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        project().SetFontSize(QString::fromLatin1(c.stored));
        form->TabHTMLShow();
        EXPECT_EQ(project().FontSize(), c.shown);
        EXPECT_EQ(form->CbBxFontSize->text(), c.shown);
    }
    EXPECT_EQ(Settings::loadedFontSize("7"), "0.875");
    EXPECT_EQ(Settings::loadedFontSize("6.5"), "6.5");
}

// Catches the font list, given to the box when it is first shown, replacing the project's font
// with the first font of the list or marking the project changed.
TEST_F(OptionPagesCaptionsTest, FontListArrivesKeepingTheProjectsFont)
{
    open();
    project().SetFontName(QStringLiteral("No Such Font, serif"));
    form->TabHTMLShow();
    std::static_pointer_cast<Model::Root>(form->ROOT())->project()->setModified(false);
    EXPECT_EQ(form->cbFontName->count(), 0);

    form->show();
    form->pcMain->setCurrentWidget(form->tsSettings);
    form->PageControl2->setCurrentWidget(form->TabHTML);
    form->pcHTML->setCurrentWidget(form->TabHTMLGeneral);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->cbFontName->isVisible());
    EXPECT_GT(form->cbFontName->count(), 0);
    EXPECT_EQ(form->cbFontName->currentText(), "No Such Font, serif");
    EXPECT_EQ(project().FontName(), "No Such Font, serif");
    EXPECT_FALSE(form->ROOT()->Modified());
}

// Catches pickers that do not write the chosen file, or a typed path checked for existence.
TEST_F(OptionPagesCaptionsTest, SiteIconAndLogoPickers)
{
    open();
    form->TabHTMLShow();
    type(form->edSiteIcon, "/no/such/favicon.ico");
    EXPECT_EQ(project().SiteIcon(), "/no/such/favicon.ico");
    const QString icon = settings.filePath("site.ico");
    TestEnvironment::writeText(icon, "icon");
    DialogService::queueAnswer(icon);
    form->edSiteIconPropertiesButtonClick();
    EXPECT_EQ(project().SiteIcon(), icon);
    DialogService::queueAnswer(settings.filePath("logo.PNG"));
    form->edHeaderSiteLogoButtonClick();
    EXPECT_EQ(project().HeaderLogo(), settings.filePath("logo.PNG"));
    type(form->EditHTMLTitle, "Shop");
    type(form->edFooterText, "(c) Shop");
    type(form->edBrandHref, "https://example.com/");
    EXPECT_EQ(project().HtmlTitle(), "Shop");
    EXPECT_EQ(project().FooterText(), "(c) Shop");
    EXPECT_EQ(project().BrandHref(), "https://example.com/");
}

// Catches a page button or command that opens the wrong page or tab.
TEST_F(OptionPagesCaptionsTest, CommandsOpenTheirPageAndTab)
{
    open();
    const struct
    {
        const char *command;
        const char *page;
        const char *tab;
    } cases[] = {{"dxBarBtnCode", "TabASP", nullptr},
                 {"dxBarBtnScriptListOption", "TabASP", "TabASPListOptions"},
                 {"dxBarBtnEmailSettings", "TabASP", "TabEmailSettings"},
                 {"dxBarBtnHTMLGeneral", "TabHTML", nullptr},
                 {"dxBarBtnTheme", "TabHTML", "TabTheme"},
                 {"dxBarBtnStyles", "TabHTML", "TabStyles"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        form->pcMain->setCurrentWidget(form->tsGrids);
        form->action(QString::fromLatin1(c.command))->trigger();
        EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);
        EXPECT_EQ(form->PageControl2->currentWidget()->objectName(), c.page);
        if (c.tab) {
            QTabWidget *tabs =
                QString::fromLatin1(c.page) == "TabASP" ? form->pcOptions : form->pcHTML;
            EXPECT_EQ(tabs->currentWidget()->objectName(), c.tab);
        }
    }
    EXPECT_TRUE(form->action("dxBarBtnCaptionEditor")->isEnabled() || !form->ROOT()->ProjectOpen());
}

// Catches the editor opened on a project that is not multi-language, and the jump to the
// switch missing.
TEST_F(OptionPagesCaptionsTest, PropertyEditorNeedsMultiLanguage)
{
    open();
    project().SetMultiLanguage(false);
    form->pcMain->setCurrentWidget(form->tsGrids);
    form->EditHTMLTitleButtonClick();
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(MessageService::shown().at(0).text.startsWith("Multi-Language is not enabled."));
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabASP);
    EXPECT_EQ(form->pcOptions->currentWidget(), form->TabASPGeneralOptions);
}

// Catches a caption button that opens another kind than its own.
TEST_F(OptionPagesCaptionsTest, EachButtonOpensItsKind)
{
    open();
    project().SetMultiLanguage(true);
    project().SetLanguages("en-US.xml");
    const struct
    {
        std::function<void()> click;
        const char *title;
    } cases[] = {
        {[this] { form->EditHTMLTitleButtonClick(); }, "(Site Title)"},
        {[this] { form->edFooterTextButtonClick(); }, "(Site Footer Text)"},
        {[this] { form->action("dxBarBtnCaptionEditor")->trigger(); }, "(Table Captions)"},
        {[this] { form->ShowPropertyEditor(2); }, "(Field Captions)"},
        {[this] { form->colTitlePropertiesButtonClick(); }, "(Field Edit Tag Title)"},
        {[this] { form->ShowPropertyEditor(9); }, "(Menu Text)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QString seen;
        // The editor lets timers run while it loads: the probe waits until it is shown modally.
        TModalAnswer<QWidget> probe([&seen](QWidget &dialog) {
            seen = dialog.windowTitle();
            dialog.close();
        });
        c.click();
        EXPECT_TRUE(seen.endsWith(QString::fromLatin1(c.title))) << seen.toStdString();
    }
}

} // namespace

namespace {

// Catches a testing URL stored with the blanks it was typed with (the browser would be sent to
// " http://…"), and the URL edit left enabled while "Browse after generation" is off.
TEST_F(OptionPagesCaptionsTest, TestingUrlTrimmedAndEnabledByBrowse)
{
    open();
    auto *browse = control<QCheckBox>("chkbxBrowse");
    auto *url = control<QLineEdit>("edTestingURL");
    ASSERT_TRUE(browse && url);
    browse->setChecked(true);
    EXPECT_TRUE(url->isEnabled());
    type(url, "  http://127.0.0.1:8080/shop/ ");
    EXPECT_EQ(project().TestingUrl(), "http://127.0.0.1:8080/shop/");
    browse->setChecked(false);
    EXPECT_FALSE(url->isEnabled());
    EXPECT_FALSE(project().BrowseAfterGeneration());
}

} // namespace
