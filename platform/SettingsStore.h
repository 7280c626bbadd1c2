#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// The program's settings store: the registry key "\Software\Varnisto\17.0\" on Windows,
// kept here as the INI file "Varnisto/17.0.ini" in the user's configuration folder.
// Sections are written with backslashes ("Settings\General"); section and value names are
// matched ignoring letter case, as the registry does. Every write reaches the file at once,
// and the file is readable by its owner only.
class TSettingsStore
{
public:
    explicit TSettingsStore(const QString &iniFile);

    // The store the whole program shares. Tests point it at a temporary file first.
    static TSettingsStore &program();
    static void setProgramFile(const QString &iniFile);
    static QString defaultProgramFile();

    QString fileName() const;

    QString readString(const QString &section, const QString &name,
                       const QString &defaultValue = {}) const;
    bool readBool(const QString &section, const QString &name, bool defaultValue) const;
    int readInteger(const QString &section, const QString &name, int defaultValue) const;
    double readFloat(const QString &section, const QString &name, double defaultValue) const;
    QByteArray readBytes(const QString &section, const QString &name) const;

    void writeString(const QString &section, const QString &name, const QString &value);
    void writeBool(const QString &section, const QString &name, bool value);
    void writeInteger(const QString &section, const QString &name, int value);
    void writeFloat(const QString &section, const QString &name, double value);
    void writeBytes(const QString &section, const QString &name, const QByteArray &value);

    // Why the last write did not reach the file (the system's cause), empty when it did.
    QString lastWriteError() const { return m_writeError; }

    bool valueExists(const QString &section, const QString &name) const;
    bool sectionExists(const QString &section) const;
    QStringList valueNames(const QString &section) const;
    QStringList sectionNames(const QString &section) const;
    void deleteValue(const QString &section, const QString &name);
    void eraseSection(const QString &section);

    // Lenient reading of a stored flag: "True"/"False" in any case, or an integer (0 is false).
    static std::optional<bool> parseBool(const QString &text);

private:
    QString existingGroup(const QString &section) const;
    QString existingKey(const QString &section, const QString &name) const;
    QString keyForWrite(const QString &section, const QString &name) const;
    void write(const QString &section, const QString &name, const QVariant &value);
    void flush();
    bool fileHoldsEverything() const;

    mutable QSettings m_settings;
    QString m_writeError;
};
