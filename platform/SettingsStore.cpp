/*
 * Reads and writes typed settings in an INI file through QSettings, finding sections and names
 * without regard to letter case. Reads go through existingKey(), which turns the caller's spelling
 * into the one in the file, and fall back to a default or an empty result when nothing matches.
 * Writes turn the value into text, pick the key with keyForWrite() and end in flush(), as
 * deletions do; it syncs the file, reads it back and records a failure in m_writeError. One shared
 * instance, made on first use, serves as the program's own store.
 */
#include "platform/SettingsStore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace {

// A static inside the function is built on the first call, so the store can be used whatever the
// order in which other globals are initialised.
std::unique_ptr<TSettingsStore> &programStore()
{
    static std::unique_ptr<TSettingsStore> store;
    return store;
}

// Both slashes separate parts and empty parts are dropped: "\Settings\\Secrets\" gives "Settings"
// and "Secrets". An empty section gives no parts and stands for the top level of the file.
QStringList sectionParts(const QString &section)
{
    QString path = section;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString findIgnoringCase(const QStringList &candidates, const QString &wanted)
{
    // An exact match wins over the list's order, so where a file holds both "key" and "Key",
    // asking for "Key" finds that one and asking for "KEY" finds whichever is listed first.
    if (candidates.contains(wanted))
        return wanted;
    for (const QString &candidate : candidates) {
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

} // namespace

TSettingsStore::TSettingsStore(const QString &iniFile) : m_settings(iniFile, QSettings::IniFormat)
{}

TSettingsStore &TSettingsStore::program()
{
    auto &store = programStore();
    if (!store)
        store = std::make_unique<TSettingsStore>(defaultProgramFile());
    return *store;
}

void TSettingsStore::setProgramFile(const QString &iniFile)
{
    // This destroys the store set before, so a reference taken from program() earlier must not be
    // used after this call.
    programStore() = std::make_unique<TSettingsStore>(iniFile);
}

QString TSettingsStore::defaultProgramFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + QStringLiteral("/Varnisto/17.0.ini");
}

QString TSettingsStore::fileName() const
{
    return m_settings.fileName();
}

// Resolves a section to the spelling already in the file, part by part; empty when absent.
QString TSettingsStore::existingGroup(const QString &section) const
{
    QStringList resolved;
    for (const QString &part : sectionParts(section)) {
        // Each part is looked up among the children of the parts resolved so far. With
        // "Settings/Secrets" in the file, "settings\SECRETS" resolves to "Settings" in the first
        // round and to "Settings/Secrets" in the second.
        m_settings.beginGroup(resolved.join(QLatin1Char('/')));
        const QString match = findIgnoringCase(m_settings.childGroups(), part);
        m_settings.endGroup();
        if (match.isEmpty())
            return {};
        resolved << match;
    }
    return resolved.join(QLatin1Char('/'));
}

QString TSettingsStore::existingKey(const QString &section, const QString &name) const
{
    const QStringList parts = sectionParts(section);
    const QString group = existingGroup(section);
    // existingGroup() returns an empty text both for an absent section and for the top level; only
    // a section that has parts is absent here.
    if (group.isEmpty() && !parts.isEmpty())
        return {};
    m_settings.beginGroup(group);
    const QString match = findIgnoringCase(m_settings.childKeys(), name);
    m_settings.endGroup();
    if (match.isEmpty())
        return {};
    return group.isEmpty() ? match : group + QLatin1Char('/') + match;
}

QString TSettingsStore::keyForWrite(const QString &section, const QString &name) const
{
    const QString existing = existingKey(section, name);
    if (!existing.isEmpty())
        return existing;
    // The value is new, but part of its path may exist. With only "Settings" in the file, writing
    // X to "settings\New" gives the key "Settings/New/X", which keeps a second group differing
    // only in case out of the file.
    QStringList resolved;
    for (const QString &part : sectionParts(section)) {
        m_settings.beginGroup(resolved.join(QLatin1Char('/')));
        const QString match = findIgnoringCase(m_settings.childGroups(), part);
        m_settings.endGroup();
        resolved << (match.isEmpty() ? part : match);
    }
    resolved << name;
    return resolved.join(QLatin1Char('/'));
}

QString TSettingsStore::readString(const QString &section, const QString &name,
                                   const QString &defaultValue) const
{
    const QString key = existingKey(section, name);
    if (key.isEmpty())
        return defaultValue;
    return m_settings.value(key).toString();
}

std::optional<bool> TSettingsStore::parseBool(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Any whole number but zero counts as true: "-1" and " 1 " are true, "0" is false. A text such
    // as "yes" gives no value, and readBool() then returns its default.
    bool isNumber = false;
    const qlonglong number = trimmed.toLongLong(&isNumber);
    if (isNumber)
        return number != 0;
    return std::nullopt;
}

bool TSettingsStore::readBool(const QString &section, const QString &name, bool defaultValue) const
{
    const QString key = existingKey(section, name);
    if (key.isEmpty())
        return defaultValue;
    return parseBool(m_settings.value(key).toString()).value_or(defaultValue);
}

int TSettingsStore::readInteger(const QString &section, const QString &name, int defaultValue) const
{
    const QString key = existingKey(section, name);
    if (key.isEmpty())
        return defaultValue;
    bool ok = false;
    // A text that is no int gives the default too, be it "12.5" or "3000000000", which overflows
    // 32 bits.
    const int value = m_settings.value(key).toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

double TSettingsStore::readFloat(const QString &section, const QString &name,
                                 double defaultValue) const
{
    const QString key = existingKey(section, name);
    if (key.isEmpty())
        return defaultValue;
    bool ok = false;
    const double value = m_settings.value(key).toString().trimmed().toDouble(&ok);
    return ok ? value : defaultValue;
}

QByteArray TSettingsStore::readBytes(const QString &section, const QString &name) const
{
    const QString key = existingKey(section, name);
    if (key.isEmpty())
        return {};
    return QByteArray::fromBase64(m_settings.value(key).toString().toLatin1());
}

void TSettingsStore::write(const QString &section, const QString &name, const QVariant &value)
{
    // The values arrive here as text from all the typed writers. The file gives back text as well,
    // so fileHoldsEverything() can compare the two sides directly.
    m_settings.setValue(keyForWrite(section, name), value);
    flush();
}

void TSettingsStore::writeString(const QString &section, const QString &name, const QString &value)
{
    write(section, name, value);
}

void TSettingsStore::writeBool(const QString &section, const QString &name, bool value)
{
    write(section, name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TSettingsStore::writeInteger(const QString &section, const QString &name, int value)
{
    write(section, name, QString::number(value));
}

void TSettingsStore::writeFloat(const QString &section, const QString &name, double value)
{
    // 17 significant digits are enough to read back exactly the same double; 0.1 is written as
    // 0.10000000000000001.
    write(section, name, QString::number(value, 'g', 17));
}

void TSettingsStore::writeBytes(const QString &section, const QString &name,
                                const QByteArray &value)
{
    write(section, name, QString::fromLatin1(value.toBase64()));
}

bool TSettingsStore::valueExists(const QString &section, const QString &name) const
{
    return !existingKey(section, name).isEmpty();
}

bool TSettingsStore::sectionExists(const QString &section) const
{
    return !existingGroup(section).isEmpty();
}

QStringList TSettingsStore::valueNames(const QString &section) const
{
    const QString group = existingGroup(section);
    // The top level resolves to an empty group too, so its own values are not listed here, while
    // sectionNames() does list its groups.
    if (group.isEmpty())
        return {};
    m_settings.beginGroup(group);
    const QStringList keys = m_settings.childKeys();
    m_settings.endGroup();
    return keys;
}

QStringList TSettingsStore::sectionNames(const QString &section) const
{
    const QString group = existingGroup(section);
    if (group.isEmpty() && !sectionParts(section).isEmpty())
        return {};
    m_settings.beginGroup(group);
    const QStringList groups = m_settings.childGroups();
    m_settings.endGroup();
    return groups;
}

void TSettingsStore::deleteValue(const QString &section, const QString &name)
{
    const QString key = existingKey(section, name);
    if (key.isEmpty())
        return;
    m_settings.remove(key);
    flush();
}

void TSettingsStore::eraseSection(const QString &section)
{
    const QString group = existingGroup(section);
    // This return also guards the top level: QSettings::remove() with an empty key would erase all
    // the settings in the file.
    if (group.isEmpty())
        return;
    m_settings.remove(group);
    flush();
}

namespace {

// Why a file was cut short: a file a little larger, written in the same folder, meets the
// system's refusal (no space left on device, file too large) and is removed again.
QString cutShortCause(const QString &file)
{
    const QString unknown = QStringLiteral("the file was cut short");
    QTemporaryFile probe(QFileInfo(file).absolutePath() + QStringLiteral("/.write-check-XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    const QByteArray block(64 * 1024, '\0');
    // The probe grows past the file's present size by two blocks. For a file of 10,000 bytes
    // wanted is 141,072, which takes three full blocks of 65,536.
    const qint64 wanted = QFileInfo(file).size() + 2 * block.size();
    for (qint64 done = 0; done < wanted;) {
        // Cleared first, since write() sets errno only on failure: a result of 0 would otherwise
        // be reported with the cause of some earlier call.
        errno = 0;
        // Written straight to the descriptor, past the buffer of QTemporaryFile, so that the
        // system's refusal shows at the call that meets it. A partial write just adds to done and
        // the loop goes on.
        const ssize_t written = ::write(probe.handle(), block.constData(), size_t(block.size()));
        if (written <= 0)
            return errno != 0 ? QString::fromStdString(std::generic_category().message(errno))
                              : unknown;
        done += written;
    }
    return unknown;
}

} // namespace

// Whether the file holds every value this store holds, read afresh through a link of another
// name (QSettings shares what it read of one file name within the process). A failure to
// make the link checks nothing.
bool TSettingsStore::fileHoldsEverything() const
{
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("check.ini"));
    if (!folder.isValid() || !QFile::link(m_settings.fileName(), link))
        return true;
    const QSettings written(link, QSettings::IniFormat);
    const QStringList keys = m_settings.allKeys();
    // The key counts are compared first, so that a key found only in the file counts as a
    // difference too; the loop below goes through this store's keys alone.
    if (written.status() != QSettings::NoError || written.allKeys().size() != keys.size())
        return false;
    return std::all_of(keys.cbegin(), keys.cend(), [&](const QString &key) {
        return written.value(key) == m_settings.value(key);
    });
}

// QSettings reports a file it cannot create (once: its status then stays), but not a write
// the disk cut short: its file device is buffered, and the failed last flush is lost when the
// file is committed. The written file is therefore read back.
void TSettingsStore::flush()
{
    const QString file = m_settings.fileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Taken before the sync, because an error status stays: only a change from NoError to an error
    // is news of this sync. With an older error the read-back below decides instead.
    const bool wasWritable = m_settings.status() == QSettings::NoError;
    m_settings.sync();
    QString why;
    if (wasWritable && m_settings.status() != QSettings::NoError) {
        // The system's cause, as opening the file for writing meets it.
        QFile probe(file);
        why = probe.open(QIODevice::ReadWrite) ? QStringLiteral("access denied")
                                               : probe.errorString();
    } else if (!fileHoldsEverything()) {
        why = cutShortCause(file);
    }
    if (!why.isEmpty()) {
        m_writeError =
            QStringLiteral("The settings file \"%1\" cannot be written: %2.").arg(file, why);
        qWarning().noquote() << m_writeError;
    } else {
        // A flush that succeeds takes back the earlier message, so m_writeError tells the outcome
        // of the latest flush only.
        m_writeError.clear();
    }
    // Only the owner may read the file, as it can hold the key TSecretStore seals with. This comes
    // after the sync so that it also reaches a file the sync has just created.
    QFile::setPermissions(m_settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
