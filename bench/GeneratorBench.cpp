// Timed driver: the staged generator writes a project of 100 tables with 20 fields each.
// Goal: the generator run under 10 s on this machine. Prints the time of the run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int TableCount = 100;
constexpr int FieldCount = 20;

QJsonObject benchField(int index)
{
    return QJsonObject{{"Name", QString("field%1").arg(index)}, {"AdoType", index % 3 == 0 ? 3 : 202},
        {"IsPrimaryKey", index == 0}, {"NotNull", index == 0}, {"Supported", true}, {"ShowOnList", true},
        {"ShowOnView", true}, {"ShowOnAdd", index != 0}, {"ShowOnEdit", index != 0}, {"Sortable", true},
        {"SortPosition", index == 1 ? 1 : 0}, {"SortOrder", "ASC"}, {"QuickSearch", index < 3}, {"EditTag", "TEXT"}};
}

QJsonObject benchTable(int index)
{
    QJsonArray fields;
    for (int f = 0; f < FieldCount; ++f)
        fields.append(benchField(f));
    return QJsonObject{{"TblName", QString("table%1").arg(index)}, {"TblType", "TABLE"}, {"TblGen", true},
        {"TblView", true}, {"TblAdd", true}, {"TblCopy", true}, {"TblEdit", true}, {"TblDelete", true},
        {"TblBasicSearch", true}, {"PrimaryKey", "field0"}, {"Fields", fields}};
}

QByteArray benchScript(const QString &folder)
{
    QJsonArray objects;
    for (int t = 0; t < TableCount; ++t)
        objects.append(benchTable(t));
    const QString base = QStringLiteral(VARNISTO_BASE_FOLDER);
    const QJsonObject script{{"FormatVersion", 1}, {"GenAll", true}, {"TemplateFile", base + "/tpl20210.zip"},
        {"TemplateCacheFolder", folder + "/cache"}, {"ProjectFolder", folder + "/app/"},
        {"Project", QJsonObject{{"ProjectName", "bench"}, {"SecurityMode", "None"}}},
        {"Database", QJsonObject{{"DbType", "SQLITE"}, {"DbPhyPath", folder + "/bench.db"}}},
        {"Objects", objects}};
    return QJsonDocument(script).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    QFile script(folder.filePath("script.json"));
    if (!folder.isValid() || !script.open(QIODevice::WriteOnly) || script.write(benchScript(folder.path())) < 0)
        return 1;
    script.close();

    QElapsedTimer timer;
    timer.start();
    QProcess node;
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start("node", {QStringLiteral(VARNISTO_BASE_FOLDER) + "/node/node_modules/varnisto/varnisto.js",
        script.fileName()});
    node.waitForFinished(-1);
    const qint64 elapsed = timer.elapsed();
    std::printf("generator: %d tables x %d fields, exit %d, %lld ms (goal < 10000 ms)\n", TableCount, FieldCount,
        node.exitCode(), static_cast<long long>(elapsed));
    return node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0 ? 0 : 1;
}
