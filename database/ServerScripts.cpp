/*
 * Makes a ready-to-copy folder of the connection scripts. The scripts are copied byte for byte,
 * except the settings file, whose text is rebuilt with the access key and the allowed hosts put
 * into the shipped version. Values are quoted as PHP literals before they go in. Each failing step
 * throws TDatabaseError, which ends the run and leaves files already written in place.
 */
#include "database/ServerScripts.h"

#include "database/DatabaseError.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

namespace Database {

namespace {

const QString settingsName = QStringLiteral("varnisto-config.php");

QString phpString(const QString &text)
{
    // Backslashes are doubled first; the other order would also double the backslash put before
    // each quote. The text a'b becomes 'a\'b'.
    QString inner = text;
    inner.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    inner.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString phpList(const QStringList &hosts)
{
    // The first spelling of a host wins and order is kept: " localhost", "LOCALHOST" and "" give
    // ['localhost'].
    QStringList unique;
    for (const QString &host : hosts) {
        const QString trimmed = host.trimmed();
        if (!trimmed.isEmpty() && !unique.contains(trimmed, Qt::CaseInsensitive))
            unique << trimmed;
    }
    QStringList quoted;
    for (const QString &host : unique)
        quoted << phpString(host);
    return QLatin1Char('[') + quoted.join(QLatin1String(", ")) + QLatin1Char(']');
}

// The first match of `item` replaced by `value` taken as it is.
void replaceItem(QString &text, const QRegularExpression &item, const QString &value)
{
    // A missing item is an error rather than a silent skip, since the written file would otherwise
    // keep the shipped value.
    const QRegularExpressionMatch match = item.match(text);
    if (!match.hasMatch())
        throw TDatabaseError(
            QStringLiteral("The shipped %1 lacks the item %2.").arg(settingsName, item.pattern()));
    // Replacing by position inserts the value literally. Replacing by expression would read a
    // backslash and digit in it as a reference to a captured group.
    text.replace(match.capturedStart(), match.capturedLength(), value);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TDatabaseError(QStringLiteral("%1 could not be read: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that takes the real name only in commit(), so a failed
    // write leaves an earlier file at this path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw TDatabaseError(QStringLiteral("%1 could not be written: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace

QString newScriptKey()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

QString scriptSettingsText(const QString &shipped, const QString &key, const QStringList &hosts)
{
    // The value part runs to the next single quote, and in the list below to the next "]", so the
    // shipped values must not contain those characters themselves.
    static const QRegularExpression keyItem(QStringLiteral("'access_key'\\s*=>\\s*'[^']*'"));
    static const QRegularExpression hostsItem(
        QStringLiteral("'allowed_hosts'\\s*=>\\s*\\[[^\\]]*\\]"));
    QStringList allowed{QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                        QStringLiteral("::1")};
    allowed += hosts;
    QString text = shipped;
    replaceItem(text, keyItem, QStringLiteral("'access_key' => ") + phpString(key));
    replaceItem(text, hostsItem, QStringLiteral("'allowed_hosts' => ") + phpList(allowed));
    return text;
}

void writeServerScripts(const QString &scriptsFolder, const QString &target, const QString &key,
                        const QStringList &hosts)
{
    const QDir source(scriptsFolder);
    const QStringList scripts = source.entryList({QStringLiteral("*.php")}, QDir::Files);
    // Checked before the target is made, so a wrong source folder leaves nothing behind.
    if (!scripts.contains(QStringLiteral("varnisto-tunnel.php")))
        throw TDatabaseError(QStringLiteral("The connection scripts are not in %1.")
                                 .arg(QDir::toNativeSeparators(scriptsFolder)));
    if (!QDir().mkpath(target))
        throw TDatabaseError(QStringLiteral("The folder %1 could not be made.")
                                 .arg(QDir::toNativeSeparators(target)));
    const QDir folder(target);
    for (const QString &name : scripts) {
        const QByteArray content = readFile(source.filePath(name));
        // The settings file matches *.php too, but must not be copied with its shipped values; it
        // is written after the loop.
        if (name != settingsName)
            writeFile(folder.filePath(name), content);
    }
    const QString shipped = QString::fromUtf8(readFile(source.filePath(settingsName)));
    writeFile(folder.filePath(settingsName), scriptSettingsText(shipped, key, hosts).toUtf8());
}

} // namespace Database
