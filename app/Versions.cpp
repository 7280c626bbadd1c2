/*
 * Packs dotted version text into one comparable integer, and finds a Node.js program's version by
 * running it. GetFileVersion resolves the program, runs it and parses the output with its own
 * strict pattern, apart from the lenient one behind VersionToNumber.
 */
#include "app/Versions.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QRegularExpression &versionPattern()
{
    // The groups nest, so a part counts only when those before it matched: "1..5" gives 1000000.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+)(?:\\.(\\d+)(?:\\.(\\d+)(?:\\.(\\d+))?)?)?"));
    return pattern;
}

quint32 capturedPart(const QRegularExpressionMatch &match, int part)
{
    // Parts too long for 64 bits count 0; the rest wrap like the 32-bit sum they go into.
    return static_cast<quint32>(match.captured(part).toULongLong());
}

QString nodeProgram(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.fileName() != QLatin1String("node"))
        return {};
    if (!fileName.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(fileName);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

QString versionOutput(const QString &program)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, {QStringLiteral("--version")});
    // Blocks the caller for up to ten seconds. A program that failed to start also ends here, with
    // an empty result that the caller's pattern rejects.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

int VersionToNumber(const QString &text)
{
    const QRegularExpressionMatch match = versionPattern().match(text);
    if (!match.hasMatch())
        return 0;
    // Unsigned arithmetic makes an overflow wrap instead of being undefined. Parts above 99 carry
    // into the next place: "1.0.100" equals "1.1", both 1010000.
    const quint32 number = capturedPart(match, 1) * 1000000u + capturedPart(match, 2) * 10000u +
                           capturedPart(match, 3) * 100u + capturedPart(match, 4);
    return static_cast<int>(number);
}

int VersionFromParts(int major, int minor, int release, int build)
{
    return major * 1000000 + minor * 10000 + release * 100 + build;
}

bool GetFileVersion(const QString &fileName, int &major, int &minor, int &release, int &build)
{
    const QString program = nodeProgram(fileName);
    if (program.isEmpty())
        return false;
    // "v20.11.1"
    static const QRegularExpression nodeVersion(QStringLiteral("^v(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch match = nodeVersion.match(versionOutput(program));
    if (!match.hasMatch())
        return false;
    major = match.captured(1).toInt();
    minor = match.captured(2).toInt();
    release = match.captured(3).toInt();
    // The pattern admits exactly three numbers, so there is no fourth to report.
    build = 0;
    return true;
}
