/*
 * Reads and unpacks zip packages through libzip, checks file hashes, and builds the names used by
 * a template update. Archives and entries are held in owning pointers, so they are closed even
 * when a failure throws std::runtime_error. Unpacking goes in a fixed order: read every name,
 * refuse the package if one is unacceptable, and only then write. The name functions work on text
 * alone and touch no file contents.
 */
#include "generation/TemplatePackage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace Generation {

namespace {

// zip_discard closes without writing anything back, which suits archives that are opened for
// reading only.
struct TZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using TZipPtr = std::unique_ptr<zip_t, TZipCloser>;

struct TZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using TZipFilePtr = std::unique_ptr<zip_file_t, TZipFileCloser>;

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

TZipPtr openZip(const QString &zipFile)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        // The text belongs to the error object, so it is copied before zip_error_fini releases it.
        const QString reason = QString::fromUtf8(zip_error_strerror(&details));
        zip_error_fini(&details);
        fail(QStringLiteral("Cannot open the zip file \"%1\": %2")
                 .arg(QDir::toNativeSeparators(zipFile), reason));
    }
    return TZipPtr(archive);
}

// Keeps the archive's order without gaps, because unpackZip uses a name's position in the list as
// its entry index.
QStringList entryNames(zip_t *archive, const QString &zipFile)
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char *name =
            zip_get_name(archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
        if (!name)
            fail(QStringLiteral("Cannot read the entries of \"%1\".")
                     .arg(QDir::toNativeSeparators(zipFile)));
        names << QString::fromUtf8(name);
    }
    return names;
}

void refuseUnsafeNames(const QStringList &names, const QString &zipFile)
{
    for (const QString &name : names) {
        if (!isSafeEntryName(name))
            fail(QStringLiteral("The package \"%1\" is refused: its entry \"%2\" would be "
                                "written outside the folder it is unpacked into.")
                     .arg(QDir::toNativeSeparators(zipFile), name));
    }
}

// Copies one entry in blocks of up to 64 KB. The parent folder must already exist. An existing
// file is overwritten, and a failure midway leaves the part written so far for the caller to
// remove.
void writeEntry(zip_t *archive, zip_uint64_t index, const QString &path)
{
    TZipFilePtr entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        fail(QStringLiteral("Cannot read \"%1\" from the package: %2")
                 .arg(QFileInfo(path).fileName(), QString::fromUtf8(zip_strerror(archive))));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Cannot write \"%1\": %2")
                 .arg(QDir::toNativeSeparators(path), out.errorString()));
    char buffer[65536];
    zip_int64_t read = 0;
    while ((read = zip_fread(entry.get(), buffer, sizeof buffer)) > 0) {
        if (out.write(buffer, read) != read)
            fail(QStringLiteral("Cannot write \"%1\": %2")
                     .arg(QDir::toNativeSeparators(path), out.errorString()));
    }
    // A negative count ends the loop just as the end of the entry does, so damage has to be told
    // apart here.
    if (read < 0)
        fail(
            QStringLiteral("The package entry \"%1\" is damaged.").arg(QFileInfo(path).fileName()));
}

void makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Cannot create the folder \"%1\".")
                 .arg(QDir::toNativeSeparators(folder)));
}

} // namespace

// An archive without a comment gives an empty string, while a file that cannot be opened as a zip
// throws.
QString zipComment(const QString &zipFile)
{
    const TZipPtr archive = openZip(zipFile);
    int length = 0;
    const char *comment = zip_get_archive_comment(archive.get(), &length, ZIP_FL_ENC_GUESS);
    return comment ? QString::fromUtf8(comment, length) : QString();
}

QByteArray readZipEntry(const QString &zipFile, const QString &entryName)
{
    const TZipPtr archive = openZip(zipFile);
    // Declared after the archive so that it is destroyed first; an entry must not outlive its
    // archive.
    TZipFilePtr entry(zip_fopen(archive.get(), entryName.toUtf8().constData(), 0));
    if (!entry)
        fail(QStringLiteral("The package \"%1\" has no readable \"%2\": %3")
                 .arg(QDir::toNativeSeparators(zipFile), entryName,
                      QString::fromUtf8(zip_strerror(archive.get()))));
    QByteArray bytes;
    char buffer[65536];
    zip_int64_t read = 0;
    while ((read = zip_fread(entry.get(), buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(read));
    if (read < 0)
        fail(QStringLiteral("The package entry \"%1\" is damaged.").arg(entryName));
    return bytes;
}

// Refuses absolute paths, drive prefixes and any ".." part, with both slash kinds as separators:
// "a/../b" and "C:x" fail, while "a..b" passes because ".." is not a whole part there.
bool isSafeEntryName(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        drive.match(name).hasMatch())
        return false;
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return !parts.contains(QStringLiteral(".."));
}

QStringList unpackZip(const QString &zipFile, const QString &targetFolder)
{
    const TZipPtr archive = openZip(zipFile);
    const QStringList names = entryNames(archive.get(), zipFile);
    // Runs before the target folder is created, so a refused package leaves nothing on disk.
    refuseUnsafeNames(names, zipFile);
    const QString target = QDir(targetFolder).absolutePath();
    makeFolder(target);
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QString path = QDir::cleanPath(target + QLatin1Char('/') + names.at(index));
        if (!path.startsWith(target + QLatin1Char('/')))
            continue; // the folder itself ("./")
        // Tests the original name, because cleanPath has already removed the trailing slash that
        // marks a folder entry.
        if (names.at(index).endsWith(QLatin1Char('/'))) {
            makeFolder(path);
            continue;
        }
        // A zip need not list its folders, so the parent of a file is created here if it is
        // missing.
        makeFolder(QFileInfo(path).absolutePath());
        writeEntry(archive.get(), static_cast<zip_uint64_t>(index), path);
    }
    return names;
}

QString fileSha256(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read \"%1\": %2")
                 .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// Case and surrounding blanks of the expected value do not matter, since fileSha256 returns
// lower-case hex. An empty value gives false without reading the file; an unreadable file throws.
bool sha256Matches(const QString &fileName, const QString &expectedHex)
{
    const QString expected = expectedHex.trimmed().toLower();
    return !expected.isEmpty() && fileSha256(fileName) == expected;
}

// Inserts "update" before the last suffix and drops any path: "t/base.v2.zip" becomes
// "base.v2update.zip".
QString updatePackageName(const QString &packageName)
{
    const QFileInfo info(packageName);
    const QString suffix = info.suffix();
    return info.completeBaseName() + QStringLiteral("update") +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString generatorScriptName(const QString &productName)
{
    QString name = productName.toLower();
    name.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    return name + QStringLiteral(".js");
}

QString templateBackupName(const QString &templateFile, int oldVersion)
{
    const QFileInfo info(templateFile);
    const QString suffix = info.suffix();
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('_') +
           QString::number(oldVersion) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace Generation

namespace Generation {

// True only for a folder that lies directly in dataFolder and is named exactly after the template.
// With data folder /d and template base, /d/base passes and /d/x/base does not.
bool isDeletableTemplateCache(const QString &folder, const QString &dataFolder,
                              const QString &templateName)
{
    // An empty name would match the empty file name of "/d/" and so let the data folder itself
    // pass.
    if (templateName.isEmpty() || templateName == QLatin1String(".") ||
        templateName == QLatin1String("..") || templateName.contains(QLatin1Char('/')) ||
        templateName.contains(QLatin1Char('\\')) || dataFolder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (info.isSymLink() || info.fileName() != templateName)
        return false;
    return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QDir(dataFolder).absolutePath());
}

} // namespace Generation
