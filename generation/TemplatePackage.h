#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Template packages: zip files whose archive comment is their version. Reading, the
// checksum, the safe unpack and the names the update uses; no widgets, no network.
namespace Generation {

// The archive comment of a zip file; empty when it has none. Throws when the file is not a
// readable zip.
QString zipComment(const QString &zipFile);

// The bytes of the entry with exactly that name, read without unpacking the rest. Throws when
// the file is not a readable zip, the entry is missing or it cannot be read.
QByteArray readZipEntry(const QString &zipFile, const QString &entryName);

// Whether an entry name stays inside the folder it is unpacked into: not empty, relative
// (no leading slash or backslash, no drive letter) and without a ".." part.
bool isSafeEntryName(const QString &name);

// Unpacks every entry of the zip into targetFolder (made when missing) and returns the
// entries' names. Every name is checked first: one that is absolute or holds ".." refuses
// the whole package with an error and nothing is written.
QStringList unpackZip(const QString &zipFile, const QString &targetFolder);

// The SHA-256 of a file's bytes as lower-case hex. Throws when the file cannot be read.
QString fileSha256(const QString &fileName);

// Whether a file's SHA-256 is the given hex text (any case, blanks around ignored); an
// empty expectation never matches.
bool sha256Matches(const QString &fileName, const QString &expectedHex);

// "tpl20210.zip" -> "tpl20210update.zip": "update" before the extension.
QString updatePackageName(const QString &packageName);

// The generator script's name: the product name without dots and blanks, lower case, ".js".
QString generatorScriptName(const QString &productName);

// Where a template file is backed up before it is replaced: its folder, its name without
// extension, "_", the old version number, its extension ("tpl20210_2021000300.zip").
QString templateBackupName(const QString &templateFile, int oldVersion);

} // namespace Generation

namespace Generation {

// Whether folder may be deleted as a template cache: a real folder (not a link) directly
// inside dataFolder and named after the non-empty template name.
bool isDeletableTemplateCache(const QString &folder, const QString &dataFolder,
                              const QString &templateName);

} // namespace Generation
