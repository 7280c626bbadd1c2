// libFuzzer entry point for the project file's writer: the bytes, taken as UTF-16, become the
// names and values of a project (an object, a field, its caption, a setting); the project is
// written and read back. Every text must come back exactly, or the writing must be refused
// because a text holds what XML cannot carry (an unpaired surrogate, U+FFFE, U+FFFF), and
// then for no other reason.
//
// Built by scripts/fuzz.sh with clang's -fsanitize=fuzzer.

#include "model/Project.h"
#include "model/ProjectBuilder.h"
#include "model/ProjectFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void stop(const char *what, const QString &detail, const QByteArray &written = {})
{
    std::fprintf(stderr, "ProjectWriteFuzz: %s\n%s\n", what, detail.toLocal8Bit().constData());
    if (!written.isEmpty())
        std::fprintf(stderr, "---- written\n%s\n", written.constData());
    std::abort();
}

bool carriedByXml(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace Model;
    const qsizetype units = qsizetype(size / 2);
    QString all(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i)
        all[i] = QChar(char16_t(data[2 * i] | (data[2 * i + 1] << 8)));
    // Four texts of about equal length; the names get a first letter so that none is empty.
    const qsizetype part = units / 4;
    const QString tableName = QStringLiteral("t") + all.mid(0, part);
    const QString fieldName = QStringLiteral("f") + all.mid(part, part);
    const QString caption = all.mid(2 * part, part);
    const QString settingValue = all.mid(3 * part);

    ProjectBuilder builder(QStringLiteral("fuzz"));
    auto table = builder.addTable(tableName);
    auto field = builder.addField(*table, fieldName, 3);
    field->SetCaption(caption);
    auto project = builder.build();
    project->setSetting(QStringLiteral("Note"), settingValue);

    // Each text on its own: a surrogate pair split between two texts leaves two halves.
    const bool carried = carriedByXml(tableName) && carriedByXml(fieldName) &&
                         carriedByXml(caption) && carriedByXml(settingValue);
    QString error;
    const QByteArray written = ProjectFile::write(*project, ProjectFile::Kind::Project, &error);
    if (!error.isEmpty()) {
        if (carried)
            stop("a text XML can carry was refused", error);
        return 0;
    }
    if (!carried)
        stop("a text XML cannot carry was written", {}, written);
    const ProjectFile::ReadResult read =
        ProjectFile::readBytes(written, QStringLiteral("fuzz.qrx"));
    if (!read.project)
        stop("what was written cannot be read", read.error, written);
    const auto readTables = read.project->database()->tables()->items();
    if (readTables.size() != 1 || readTables[0]->TblName() != tableName)
        stop("the object's name changed", {}, written);
    const auto readFields = readTables[0]->fields()->items();
    if (readFields.size() != 1 || readFields[0]->Name() != fieldName)
        stop("the field's name changed", {}, written);
    if (readFields[0]->Caption() != caption)
        stop("the field's caption changed", {}, written);
    if (read.project->setting(QStringLiteral("Note")).toString() != settingValue)
        stop("the setting's value changed", {}, written);
    return 0;
}
