#include "app/LongLivedForms.h"
#include "app/MainForm.h"
#include "app/ProgramSetup.h"
#include "database/dmUniDac.h"
#include "platform/SettingsStore.h"
#include "platform/Taskbar.h"
#include "platform/WebPreviewLoader.h"

#include <QApplication>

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
    TfrmUserLevel frmUserLevel(&mainForm);
    mainForm.setFrmUserLevel(&frmUserLevel);
    TfrmQueryBuilder frmQueryBuilder(&mainForm);
    mainForm.show();
    const int exitCode = application.exec();
    dmUniDac = nullptr; // the module goes before the main window
    return exitCode;
}
