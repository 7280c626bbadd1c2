// Timed driver: a project of 100 tables with 20 fields each generates the way the Generate
// command does it: the model writes the generation script, then the staged generator runs on it.
// Prints the time of the whole run and the generator's share. Goal: the whole run under 10 s on
// this machine.
#include "generation/GeneratorCommand.h"
#include "generation/GeneratorRunner.h"
#include "model/GenerationScript.h"
#include "model/Project.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int TableCount = 100;
constexpr int FieldCount = 20;

std::shared_ptr<Model::Project> benchProject(const QString &folder)
{
    Model::ProjectBuilder builder(QStringLiteral("bench"));
    builder.addTables(TableCount, FieldCount);
    const auto project = builder.build();
    const auto tables = project->database()->tables();
    for (int i = 1; i <= tables->Count(); ++i) {
        for (const char *option : {"TblView", "TblAdd", "TblCopy", "TblEdit", "TblDelete",
                                   "TblBasicSearch"})
            tables->Item(i)->SetProperty(QLatin1String(option), true);
        const auto fields = tables->Item(i)->Fields();
        for (int f = 1; f <= fields->Count(); ++f) {
            fields->Item(f)->SetShowOnAdd(f != 1);
            fields->Item(f)->SetShowOnEdit(f != 1);
            fields->Item(f)->SetQuickSearch(f <= 3);
            fields->Item(f)->SetSortable(true);
        }
    }
    project->database()->SetDbPhyPath(folder + QStringLiteral("/bench.db"));
    project->SetTemplateFile(QStringLiteral(VARNISTO_BASE_FOLDER "/tpl20210.zip"));
    project->SetProjectFolder(folder + QStringLiteral("/app/"));
    return project;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const auto root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    root->adoptProject(benchProject(folder.path()));
    root->SetSetting(QStringLiteral("GenAll"), true);

    QElapsedTimer whole;
    whole.start();
    const QString script = root->CreateGenerationScript();
    const qint64 scriptMs = whole.elapsed();
    if (script.isEmpty()) {
        std::fprintf(stderr, "no generation script: %s\n", qPrintable(root->Project()->LastError()));
        return 1;
    }
    TGeneratorCommandInputs inputs;
    inputs.baseFolder = QStringLiteral(VARNISTO_BASE_FOLDER);
    inputs.generationScript = script;
    int errorLines = 0;
    QElapsedTimer generator;
    generator.start();
    const TGeneratorOutcome outcome =
        TGeneratorRunner().run(Generation::buildGeneratorCommand(inputs), [&](const QString &line) {
            if (line.startsWith(QLatin1String("Error: ")))
                ++errorLines;
        });
    const qint64 generatorMs = generator.elapsed();
    const qint64 wholeMs = whole.elapsed();
    Model::removeGenerationScript(script);

    std::printf("whole run: %d tables x %d fields, %lld ms (goal < 10000 ms); generation script "
                "%lld ms, generator %lld ms (%lld%%)%s\n",
                TableCount, FieldCount, static_cast<long long>(wholeMs),
                static_cast<long long>(scriptMs), static_cast<long long>(generatorMs),
                static_cast<long long>(wholeMs > 0 ? generatorMs * 100 / wholeMs : 0),
                outcome == TGeneratorOutcome::Succeeded && errorLines == 0 ? "" : ", FAILED");
    return outcome == TGeneratorOutcome::Succeeded && errorLines == 0 ? 0 : 1;
}
