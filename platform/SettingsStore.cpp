#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

std::unique_ptr<TSettingsStore> &programStore()
{
    static std::unique_ptr<TSettingsStore> store;
    return store;
}

QStringList sectionParts(const QString &section)
{
    QString path = section;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString findIgnoringCase(const QStringList &candidates, const QString &wanted)
{
    if (candidates.contains(wanted))
        return wanted;
    for (const QString &candidate : candidates) {
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

} // namespace

TSettingsStore::TSettingsStore(const QString &iniFile)
    : m_settings(iniFile, QSettings::IniFormat)
{
}

TSettingsStore &TSettingsStore::program()
{
    auto &store = programStore();
    if (!store)
        store = std::make_unique<TSettingsStore>(defaultProgramFile());
    return *store;
}

void TSettingsStore::setProgramFile(const QString &iniFile)
{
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
    write(section, name, QString::number(value, 'g', 17));
}

void TSettingsStore::writeBytes(const QString &section, const QString &name, const QByteArray &value)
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
    if (group.isEmpty())
        return;
    m_settings.remove(group);
    flush();
}

void TSettingsStore::flush()
{
    QDir().mkpath(QFileInfo(m_settings.fileName()).absolutePath());
    m_settings.sync();
    QFile::setPermissions(m_settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
