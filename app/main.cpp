#include "app/LongLivedForms.h"
#include "app/MainForm.h"
#include "app/ProgramSetup.h"
#include "database/dmUniDac.h"
#include "platform/SettingsStore.h"
#include "platform/Taskbar.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TSettingsStore &store = TSettingsStore::program();
    Taskbar::setMainFormOnTaskbar(store.readBool(QStringLiteral("Settings\\General"),
                                                 QStringLiteral("MainFormOnTaskbar"), false));
    App::prepareApplication();

    TMainForm mainForm;
    TdmUniDac connectionModule;
    dmUniDac = &connectionModule;
    TfrmUserLevel frmUserLevel(&mainForm);
    TfrmQueryBuilder frmQueryBuilder(&mainForm);
    mainForm.show();
    const int exitCode = application.exec();
    dmUniDac = nullptr; // the module goes before the main window
    return exitCode;
}
