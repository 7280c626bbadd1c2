// libFuzzer entry point for the project file: reads a project file from the bytes, writes it
// back, reads that again and writes it once more. Whatever the reader accepts must be written
// (or refused for a text XML cannot carry), read back, and written to the same bytes: a value
// the writer drops or bends, or a reader that accepts what the writer cannot give back, stops
// the run.
//
// Built by scripts/fuzz.sh with clang's -fsanitize=fuzzer; the inputs that showed a fault are
// kept in tests/fixtures/ and read by the model's round-trip tests.

#include "model/Project.h"
#include "model/ProjectFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void stop(const char *what, const QString &detail, const QByteArray &first = {},
                       const QByteArray &second = {})
{
    std::fprintf(stderr, "ProjectFileFuzz: %s\n%s\n", what, detail.toLocal8Bit().constData());
    if (!first.isEmpty())
        std::fprintf(stderr, "---- first writing\n%s\n", first.constData());
    if (!second.isEmpty())
        std::fprintf(stderr, "---- second writing\n%s\n", second.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace Model;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("fuzz.qrx");
    const ProjectFile::ReadResult read = ProjectFile::readBytes(bytes, name);
    if (!read.project) {
        if (read.error.isEmpty())
            stop("a file was refused without a reason", {});
        return 0;
    }
    QString error;
    const QByteArray first = ProjectFile::write(*read.project, read.kind, &error);
    // A file of another encoding can bring a text XML cannot carry (an unpaired surrogate
    // from UTF-16): it opens, and the save refuses it with the property's name.
    if (error.contains(QLatin1String("holds a character that a project file cannot hold")))
        return 0;
    if (!error.isEmpty())
        stop("what was read cannot be written", error);
    const ProjectFile::ReadResult again = ProjectFile::readBytes(first, name);
    if (!again.project)
        stop("what was written cannot be read", again.error, first);
    if (again.kind != read.kind)
        stop("the kind of document changed", {}, first);
    const QByteArray second = ProjectFile::write(*again.project, again.kind, &error);
    if (!error.isEmpty())
        stop("what was read back cannot be written", error, first);
    if (second != first)
        stop("writing what was read back gives other bytes", {}, first, second);
    return 0;
}
