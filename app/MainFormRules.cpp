/*
 * Answers start-up questions from plain text and works out menu states from a TMenuState snapshot.
 * Each menu has two functions, one naming the actions it decides and one filling a TMenuRules with
 * flags for those names, so both must use the same names. Only constant data outlives a call, so
 * the functions can be called in any order.
 */
#include "app/MainFormRules.h"

#include "core/Versions.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace App {

// The comparison is strict, so exactly 1.6.5 is Usable while 1.6.4 is TooOld. Empty output, or a
// two-part number such as "2.5", gives no match and therefore Missing.
ComposerState composerState(const QString &versionOutput)
{
    static const QRegularExpression version(QStringLiteral("\\b\\d+\\.\\d+\\.\\d+\\b"));
    const QRegularExpressionMatch match = version.match(versionOutput);
    if (!match.hasMatch())
        return ComposerState::Missing;
    return VersionToNumber(match.captured()) < VersionToNumber(QStringLiteral("1.6.5"))
               ? ComposerState::TooOld
               : ComposerState::Usable;
}

// Puts back together a path that was split at its blanks: "/home/My" and "Project.qrx" become
// "/home/My Project.qrx". No arguments give an empty string.
QString joinCommandLine(const QStringList &arguments)
{
    QString joined;
    for (const QString &argument : arguments)
        joined += argument + QLatin1Char(' ');
    return joined.trimmed();
}

bool isProjectFileArgument(const QString &path)
{
    if (path.isEmpty())
        return false;
    // isFile() turns down a folder whose name ends in ".qrx". openCommandLineProject tests
    // separately for a missing project file, to report it.
    const QFileInfo file(path);
    return file.suffix().toLower() == QLatin1String("qrx") && file.isFile();
}

QStringList notBuiltCommands()
{
    return {};
}

QString notBuiltToolTip()
{
    return QStringLiteral("not available yet");
}

QHash<QString, QString> commandsWithoutWork()
{
    // The generated application keeps no history of its reports, so there is no table to make.
    return {{QStringLiteral("dxBarBtnCreateReportHistoryTable"),
             QStringLiteral("the generated application keeps no report history")}};
}

// createModel disables every action, then looks up each of these names and enables it, so each
// must be the name of an existing action.
QStringList commandsWithoutModel()
{
    return {QStringLiteral("FileExit"), QStringLiteral("HelpContentsItem"),
            QStringLiteral("dxBarBtnHPage"), QStringLiteral("HelpAbout"),
            QStringLiteral("dxBarBtnShowTView")};
}

QStringList fileMenuRuled()
{
    return {QStringLiteral("FileSave"),         QStringLiteral("FileSaveAs"),
            QStringLiteral("dxBarBtnSaveCopy"), QStringLiteral("Close1"),
            QStringLiteral("SaveDefault1"),     QStringLiteral("dxBarBtnImport"),
            QStringLiteral("TemplateSource1"),  QStringLiteral("DestinationFolder1")};
}

TMenuRules fileMenuRules(const TMenuState &state)
{
    TMenuRules rules;
    // Every ruled name first gets the projectNamed value; the inserts below then replace it for
    // the two browse commands, so they must stay after the loop. With an open project that has no
    // name yet, FileSave is off and TemplateSource1 is on.
    for (const QString &name : fileMenuRuled())
        rules.enabled.insert(name, state.projectNamed);
    // The two browse commands fill the open project's Generate tab.
    rules.enabled.insert(QStringLiteral("TemplateSource1"), state.projectOpen);
    rules.enabled.insert(QStringLiteral("DestinationFolder1"), state.projectOpen);
    return rules;
}

QStringList viewMenuRuled()
{
    return {QStringLiteral("dxBarBtnShowLoadedTablesOnly")};
}

TMenuRules viewMenuRules(const TMenuState &state)
{
    TMenuRules rules;
    rules.enabled.insert(QStringLiteral("dxBarBtnShowLoadedTablesOnly"), state.projectOpen);
    rules.checked.insert(QStringLiteral("dxBarBtnShowLoadedTablesOnly"),
                         state.showLoadedTablesOnly);
    return rules;
}

namespace {

// Shared by toolsMenuRuled and toolsMenuRules, so a command that only needs an open project is
// added here once.
const QStringList &toolsEnabledWhenOpen()
{
    static const QStringList names{
        QStringLiteral("dxBarBtnLang"),        QStringLiteral("dxBarBtnCaptionEditor"),
        QStringLiteral("dxBarBtnMenuEditor"),  QStringLiteral("dxBarBtnScripts"),
        QStringLiteral("dxBarBtnGenerateAll"), QStringLiteral("dxBarBtnGenerateLast"),
        QStringLiteral("dxBarBtnSync"),        QStringLiteral("dxBarBtnAutoSync"),
        QStringLiteral("dxBarBtnComposer"),    QStringLiteral("dxBarBtnAddPackage")};
    return names;
}

} // namespace

QStringList toolsMenuRuled()
{
    // This is a copy, so appending leaves the shared list unchanged. The names added here need a
    // matching insert in toolsMenuRules.
    QStringList names = toolsEnabledWhenOpen();
    names << QStringLiteral("dxBarBtnDeleteTemplateCache")
          << QStringLiteral("dxBarBtnCopyTableSettings")
          << QStringLiteral("dxBarBtnCopyFieldSettings")
          << QStringLiteral("dxBarBtnCreateEmailHistoryTable")
          << QStringLiteral("dxBarBtnSortTables") << QStringLiteral("dxBarBtnUpdateTemplate");
    return names;
}

TMenuRules toolsMenuRules(const TMenuState &state)
{
    TMenuRules rules;
    for (const QString &name : toolsEnabledWhenOpen())
        rules.enabled.insert(name, state.projectOpen);
    rules.checked.insert(QStringLiteral("dxBarBtnComposer"), state.useComposer);
    rules.enabled.insert(QStringLiteral("dxBarBtnDeleteTemplateCache"), state.templateCacheExists);
    // With a single table both copy commands stay off; two are the least that enable them.
    const bool severalObjects =
        state.projectOpen && state.hasTablesCollection && state.tableCount > 1;
    rules.enabled.insert(QStringLiteral("dxBarBtnCopyTableSettings"), severalObjects);
    rules.enabled.insert(QStringLiteral("dxBarBtnCopyFieldSettings"), severalObjects);
    // An empty tables collection is enough here, because tableCount is not looked at.
    const bool hasTables = state.projectOpen && state.hasTablesCollection;
    rules.enabled.insert(QStringLiteral("dxBarBtnCreateEmailHistoryTable"), hasTables);
    rules.enabled.insert(QStringLiteral("dxBarBtnSortTables"),
                         state.projectOpen && state.databaseCount > 0);
    // Needs no open project, but stays off while a template check is running.
    rules.enabled.insert(QStringLiteral("dxBarBtnUpdateTemplate"),
                         !state.templateCheckRunning && state.templateFileExists);
    return rules;
}

} // namespace App
