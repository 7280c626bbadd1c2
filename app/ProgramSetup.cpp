#include "app/ProgramSetup.h"

#include "ui/Icons.h"

#include <QApplication>
#include <QIcon>

namespace App {

void prepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Varnisto"));
    QApplication::setWindowIcon(Icons::programIcon());
    // The file-type images of the Generate dialog come from the icon theme; where the desktop
    // has none of them, the Tango theme the program installs with it answers.
    QIcon::setFallbackThemeName(QStringLiteral("Tango"));
}

} // namespace App
