// Saves and opens a project of 1,000 tables with 20 fields each, every field with a few
// non-default settings, and prints the time of each step and the peak memory of the process.
// Goal: each step under 300 ms, peak under 200 MB. Beside the wall time each step prints the
// processor time of this thread, which a busy machine does not stretch (waiting for the disk
// to flush the saved file is not in it).

#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace {

constexpr int tableCount = 1000;
constexpr int fieldsPerTable = 20;

std::shared_ptr<Model::Project> buildProject()
{
    Model::ProjectBuilder builder(QStringLiteral("bench"));
    builder.addTables(tableCount, fieldsPerTable);
    for (const auto &table : builder.project()->database()->tables()->items()) {
        table->SetTblCaption(table->TblName().toUpper());
        table->SetTblInlineEdit(true);
        for (const auto &field : table->fields()->items()) {
            field->SetCaption(field->Name());
            field->SetQuickSearch(true);
            field->SetEditTag(QStringLiteral("TEXT"));
            field->SetInputSize(30);
        }
    }
    return builder.build();
}

// Processor time of the calling thread in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An optional argument names a folder that keeps the written file for inspection.
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString path = QDir(folder).filePath(QStringLiteral("bench.qrx"));

    auto root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    root->adoptProject(buildProject());

    QElapsedTimer timer;
    timer.start();
    double cpu = threadCpuMs();
    if (!root->SaveProject(path)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(root->Project()->LastError()));
        return 1;
    }
    const qint64 saveMs = timer.elapsed();
    const double saveCpuMs = threadCpuMs() - cpu;

    auto reader = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    reader->NewProject(QString());
    timer.restart();
    cpu = threadCpuMs();
    if (!reader->OpenProject(path, false)) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(reader->Project()->LastError()));
        return 1;
    }
    const qint64 openMs = timer.elapsed();
    const double openCpuMs = threadCpuMs() - cpu;
    const int objects = reader->Project()->Database()->ObjectCount();

    std::printf("ProjectFileBench: %d tables x %d fields, file %lld KB\n", objects, fieldsPerTable,
                QFileInfo(path).size() / 1024);
    std::printf("  save  %lld ms, processor %.0f ms (goal < 300 ms)\n", saveMs, saveCpuMs);
    std::printf("  open  %lld ms, processor %.0f ms (goal < 300 ms)\n", openMs, openCpuMs);
    std::printf("  peak  %ld MB (goal < 200 MB)\n", peakMegabytes());
    return saveMs < 300 && openMs < 300 && peakMegabytes() < 200 ? 0 : 2;
}
