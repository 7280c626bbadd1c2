#pragma once

#include <QString>
#include <QStringList>

// The connection scripts the program ships (the base folder's "server" folder) and their
// settings file, which the program writes with the project's access key for the user to copy
// to the web server beside the scripts.
namespace Database {

// The name of the project secret that keeps the access key.
inline constexpr const char *kScriptKeySecret = "TunnelSecret";

// A new access key: 32 bytes of the system's random source as 64 hexadecimal characters.
QString newScriptKey();

// The shipped settings text with the key, and as allowed hosts the loopback names followed by
// `hosts` (each once, ignoring letter case). Throws TDatabaseError when the text names no
// access key or allowed hosts.
QString scriptSettingsText(const QString &shipped, const QString &key, const QStringList &hosts);

// Copies the scripts (*.php) from `scriptsFolder` into `target`, replacing what is there, the
// settings file with the key and hosts of scriptSettingsText. Throws TDatabaseError naming a file
// that could not be read or written.
void writeServerScripts(const QString &scriptsFolder, const QString &target, const QString &key,
                        const QStringList &hosts);

} // namespace Database
