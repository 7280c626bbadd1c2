// Run by the build: compresses the Bootstrap and AdminLTE style sheets of each shipped theme
// piece by piece into the base folder's "styles-seed" folder, so that a new install's first
// generation with one of them finds the pieces compressed (TStyleChunkMinifier only reads
// there). Everything is made here from the base folder's sources, with the packages of its
// node folder. Usage: varnisto_style_seed <base folder>
#include "settings/StyleChunkMinifier.h"
#include "settings/ThemePlaceholders.h"
#include "settings/ThemeStyleCompiler.h"
#include "settings/ThemeValueFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <cstdio>

namespace {

// The theme files whose colours a new project can start from: the default colour sets, then
// the ready-made themes, each completed from the defaults as the style build completes them.
const QStringList kDefaultColourFiles{QStringLiteral("bootstrap.xml"),
                                      QStringLiteral("adminlte.xml")};
const QStringList kThemeFiles{QString(), QStringLiteral("forest.xml"), QStringLiteral("ocean.xml"),
                              QStringLiteral("silver.xml")};
// A new project's font size; its font is empty.
const QString kNewProjectFontSize = QStringLiteral("0.875");

using TThemeValues = QHash<QString, QString>;

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

void addThemeValues(TThemeValues &values, const QString &path)
{
    const theme::TXMLThemeType file = theme::Loadtheme(path);
    for (int i = 0; i < file.count(); ++i)
        values.insert(file.style(i).id(), file.style(i).value());
}

// The run's variables file of a project with these theme values, as the style build fills it.
QString variablesText(const QString &themes, const TThemeValues &values)
{
    Settings::TThemePlaceholderSource source;
    source.setting = [&values](const QString &name) { return values.value(name); };
    // Every theme placeholder of the variable templates is a colour row of the theme grid.
    source.themeRowIsColour = [](const QString &) -> std::optional<bool> { return true; };
    source.fontSize = kNewProjectFontSize;
    source.locale = QLocale::c();
    return Settings::replaceThemePlaceholders(
        readText(themes + QStringLiteral("/_bootstrap_variables.scss")) +
            readText(themes + QStringLiteral("/_adminlte_variables.scss")),
        source);
}

struct TFrameworkSheet
{
    QString source;        // below the themes folder
    QString includeFolder; // below the themes folder; empty for the folder itself
};

// The sheet compiled by sassc, uncompressed; empty when it failed.
QByteArray compiledSheet(const Settings::TStyleTools &tools, const QString &themes,
                         const TFrameworkSheet &sheet, const QString &output)
{
    const Settings::TThemeStyleCompiler compiler(
        tools, [](const QString &text, bool) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    Settings::TStyleCompileRequest request;
    request.sourceLines =
        readText(themes + QLatin1Char('/') + sheet.source).split(QLatin1Char('\n'));
    request.outputPath = output;
    request.includeFolder = QDir(themes).filePath(sheet.includeFolder);
    request.prefix = QStringLiteral("seed");
    const Settings::TStyleCompileResult result = compiler.compile(request);
    if (!result.compiled) {
        std::fprintf(stderr, "%s\n", qPrintable(result.compilerOutput));
        return {};
    }
    QFile file(output);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void makeReadOnly(const QString &folder)
{
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files))
        QFile::setPermissions(entry.absoluteFilePath(),
                              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnisto_style_seed <base folder>\n");
        return 2;
    }
    Settings::TStyleTools tools;
    tools.baseFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    tools.nodeFolder =
        QFileInfo(QStandardPaths::findExecutable(QStringLiteral("node"))).absolutePath();
    const QString seed = Settings::styleSeedFolder(tools);
    QDir(seed).removeRecursively();
    const QString themes = tools.baseFolder + QStringLiteral("themes");
    const QString variables =
        QDir(Settings::themeWorkFolder()).filePath(QStringLiteral("_variables.scss"));
    const QString output = Settings::freshWorkFile(QStringLiteral("seed"), QStringLiteral(".css"));
    TThemeValues defaults;
    for (const QString &file : kDefaultColourFiles)
        addThemeValues(defaults, QDir(themes).filePath(file));
    QList<QByteArray> sheets;
    for (const QString &themeFile : kThemeFiles) {
        TThemeValues values = defaults;
        if (!themeFile.isEmpty())
            addThemeValues(values, QDir(themes).filePath(themeFile));
        if (!writeBytes(variables, variablesText(themes, values).toUtf8()))
            return 1;
        for (const TFrameworkSheet &sheet :
             {TFrameworkSheet{QStringLiteral("bootstrap/bootstrap.scss"),
                              QStringLiteral("bootstrap")},
              TFrameworkSheet{QStringLiteral("adminlte.scss"), QString()}}) {
            sheets << compiledSheet(tools, themes, sheet, output);
            if (sheets.last().isEmpty())
                return 1;
        }
    }
    tools.cacheFolder = seed;
    const Settings::TStyleMinifyOutcome outcome =
        Settings::TStyleChunkMinifier(tools).minify(sheets);
    for (const auto &sheet : outcome.sheets) {
        if (!sheet)
            return 1;
    }
    makeReadOnly(QDir(seed).filePath(QStringLiteral("chunks")));
    std::printf("%lld sheets, %d pieces, %d of them distinct, compressed into %s\n",
                static_cast<long long>(sheets.size()), outcome.chunks, outcome.compressed,
                qPrintable(seed));
    return 0;
}
