// Pictures of the PHP page's three tabs, the HTML page and the multi-language property editor on
// "Field Captions", for a person to look at. Not a test. Run under Xvfb with a window manager:
//   DISPLAY=:N CaptionsScreens <output folder>
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/SettingsStore.h"
#include "settings/frmCaptions.h"

#include "tests/main/Screens.h"
#include "tests/main/BuildTreePath.h"
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <cstdio>

// Takes all pictures in one run: first the main form's pages on a project built in memory, then
// the property editor on the same project. The exit code is 2 without an output folder, 1 when a
// picture failed and 0 otherwise.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: CaptionsScreens <output folder>\n");
        return 2;
    }
    const QString out = Screens::outputFolder(argc, argv, QString()) + QLatin1Char('/');
    QTemporaryDir settings;
    // Test mode and the temporary settings are in place before the form is constructed, so they
    // already apply to whatever it does while starting.
    MessageService::setTestMode(true);
    Screens::useSettings(settings, buildTreePath(VARNISTO_BASE_FOLDER));
    TMainForm form;
    form.resize(1200, 800);
    Model::ProjectBuilder builder(QStringLiteral("shop"));
    auto customers = builder.addTable(QStringLiteral("customers"));
    for (const char *name : {"id", "name", "city", "email"})
        builder.addField(*customers, QString::fromLatin1(name), 202, 50);
    customers->SetTblCaption(QStringLiteral("Customers"));
    builder.addTables(3, 4, QStringLiteral("order"));
    builder.project()->database()->SetDbName(QStringLiteral("shop"));
    builder.project()->database()->SetDbType(QStringLiteral("SQLITE"));
    auto root = std::static_pointer_cast<Model::Root>(form.ROOT());
    root->adoptProject(builder.build());
    // The root and the form are each given the project. The settings below go through
    // form.PROJECT(), so both must hold the same object.
    form.SetPROJECT(root->Project());
    form.SetProjectName(QStringLiteral("shop"));
    KTVProject &project = *form.PROJECT();
    project.SetMultiLanguage(true);
    project.SetLanguages(QStringLiteral("de-DE.xml,en-US.xml"));
    project.SetHtmlTitle(QStringLiteral("My Shop"));
    project.SetFooterText(QStringLiteral("(c) My Shop"));
    project.SetPageSizes(QStringLiteral("10,20,50,ALL"));
    project.SetSmtpServer(QStringLiteral("mail.example.com"));
    project.SetSmtpSecure(QStringLiteral("tls"));
    project.SetSmtpPort(587);
    // Only name and city get a German phrase. The editor's picture so shows translated fields
    // beside id and email, which have none.
    project.Language()->SetFieldPhrase(QStringLiteral("de-DE"), QStringLiteral("customers"),
                                       QStringLiteral("name"), QStringLiteral("FldCaption"),
                                       QStringLiteral("Name"));
    project.Language()->SetFieldPhrase(QStringLiteral("de-DE"), QStringLiteral("customers"),
                                       QStringLiteral("city"), QStringLiteral("FldCaption"),
                                       QStringLiteral("Stadt"));
    bool ok = true;
    form.show();
    // Each row pairs the action that opens a page with the file name of its picture.
    const struct
    {
        const char *command;
        const char *file;
    } pages[] = {{"dxBarBtnCode", "php-general.png"},
                 {"dxBarBtnScriptListOption", "php-page-options.png"},
                 {"dxBarBtnEmailSettings", "php-email.png"},
                 {"dxBarBtnHTMLGeneral", "html-general.png"}};
    for (const auto &page : pages) {
        form.action(QString::fromLatin1(page.command))->trigger();
        // This page has tabs of its own, so the wanted one is selected explicitly and the picture
        // does not depend on which was current.
        if (QString::fromLatin1(page.command) == "dxBarBtnCode")
            form.pcOptions->setCurrentWidget(form.TabASPGeneralOptions);
        // The shot stands left of &&, so it is taken even after an earlier one failed. With ok
        // first, a single failure would skip all later pictures.
        ok = Screens::shoot(form, out + QString::fromLatin1(page.file)) && ok;
    }
    // Declared after the form that is its parent, so it is destroyed first and the form never
    // tries to delete an object on the stack.
    TfrmCaptions editor(&form, form.ROOT(),
                        Settings::GetLanguageFiles(
                            buildTreePath(VARNISTO_BASE_FOLDER "/languages/"), form.PROJECT().get())
                            .files,
                        buildTreePath(VARNISTO_BASE_FOLDER "/languages/"));
    // Kind 2 is the field captions, the kind the German phrases above belong to.
    editor.selectKind(2);
    editor.resize(1000, 600);
    ok = Screens::shoot(editor, out + QStringLiteral("caption-editor-kind2.png")) && ok;
    editor.hide();
    return ok ? 0 : 1;
}
