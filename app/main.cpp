#include "app/LongLivedForms.h"
#include "app/MainForm.h"
#include "app/ProgramSetup.h"
#include "database/dmUniDac.h"
#include "platform/SettingsStore.h"
#include "platform/Taskbar.h"
#include "platform/WebPreviewLoader.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    WebPreview::prepareApplication();
    QApplication application(argc, argv);
    TMainForm::setPreviewBrowserFactory(&WebPreview::createBrowser);
    TSettingsStore &store = TSettingsStore::program();
    Taskbar::setMainFormOnTaskbar(store.readBool(QStringLiteral("Settings\\General"),
                                                 QStringLiteral("MainFormOnTaskbar"), false));
    App::prepareApplication();

    TMainForm mainForm;
    TdmUniDac connectionModule;
    dmUniDac = &connectionModule;
    // The dialogs that live for the whole run are made when a command first opens them, and go
    // before the window.
    std::unique_ptr<TfrmUserLevel> userLevelDialog;
    mainForm.setFrmUserLevelMaker([&] {
        userLevelDialog = std::make_unique<TfrmUserLevel>(&mainForm);
        return userLevelDialog.get();
    });
    std::unique_ptr<TfrmQueryBuilder> queryBuilderDialog;
    setQueryBuilderMaker(
        [&] { queryBuilderDialog = std::make_unique<TfrmQueryBuilder>(&mainForm); });
    mainForm.show();
    const int exitCode = application.exec();
    dmUniDac = nullptr; // the module goes before the main window
    setQueryBuilderMaker({});
    return exitCode;
}
