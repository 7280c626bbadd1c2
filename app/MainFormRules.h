#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The main window's decisions that need no widget: the version checks of start-up, the
// command-line project and the enabling rules of the menus.
namespace App {

enum class ComposerState { Usable, TooOld, Missing };
// From the output of "composer --version": the first three-part version number decides;
// none at all counts as Composer missing.
ComposerState composerState(const QString &versionOutput);

// The program's parameters, each followed by one blank, trimmed.
QString joinCommandLine(const QStringList &arguments);
// True when the text names an existing file with the extension ".qrx" in any letter case.
bool isProjectFileArgument(const QString &path);

// What the enabling rules of the Project, View and Tools menus look at.
struct TMenuState
{
    bool projectNamed = false; // ProjectName is not empty
    bool projectOpen = false;  // the model's ProjectOpen
    bool showLoadedTablesOnly = false;
    bool useComposer = false;
    bool templateCacheExists = false; // this project's template has a cache folder to delete
    bool hasTablesCollection = false; // the main database has a tables collection
    int tableCount = 0;
    int databaseCount = 0;
    bool templateCheckRunning = false;
    bool templateFileExists = false;
};

struct TMenuRules
{
    QHash<QString, bool> enabled; // by action objectName
    QHash<QString, bool> checked;
};

TMenuRules fileMenuRules(const TMenuState &state);
TMenuRules viewMenuRules(const TMenuState &state);
TMenuRules toolsMenuRules(const TMenuState &state);

// The commands whose work is not built yet, by objectName: they stay disabled, with a tool tip
// that says so, whatever the other rules decide.
QStringList notBuiltCommands();
QString notBuiltToolTip();

// The commands that have no work in this program, by objectName, with the reason their tool
// tip gives: they stay disabled whatever the other rules decide.
QHash<QString, QString> commandsWithoutWork();

// The commands that stay enabled when the project object model could not be created: Exit, the
// help, the home page and View > Database. Every other command is disabled for good.
QStringList commandsWithoutModel();

// The objectNames of the commands each rule set decides.
QStringList fileMenuRuled();
QStringList viewMenuRuled();
QStringList toolsMenuRuled();

} // namespace App
