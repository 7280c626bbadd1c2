#pragma once

#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/SettingsStore.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

// The start of the benchmarks that run the main window. The bench target defines
// VARNISTO_BASE_FOLDER, the base folder the program settings point the window at.
namespace Bench {

// The application over settings in a temporary folder of the run's own, messages recorded
// instead of shown. The configuration folder must be set before the application exists.
class TMainWindowApplication
{
public:
    TMainWindowApplication(int &argc, char **argv)
        : m_configured(useConfigFolder(m_home)), m_application(argc, argv)
    {
        TSettingsStore::setProgramFile(m_home.filePath(QStringLiteral("17.0.ini")));
        TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                              QStringLiteral("GitPath"),
                                              buildTreePath(VARNISTO_BASE_FOLDER));
        MessageService::setTestMode(true);
    }

private:
    static bool useConfigFolder(const QTemporaryDir &home)
    {
        return qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    }

    QTemporaryDir m_home;
    [[maybe_unused]] bool m_configured;
    QApplication m_application;
};

// The number of runs the command line asks for, at least one; five by default.
inline int runCount(int argc, char *argv[])
{
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
}

// Puts the builder's project into the window's model as its open project.
inline void adoptProject(TMainForm &window, Model::ProjectBuilder &builder)
{
    auto root = std::static_pointer_cast<Model::Root>(window.ROOT());
    root->adoptProject(builder.build());
    window.SetPROJECT(root->Project());
}

// A project "bench" of `tables` tables of `fields` fields each (named `prefix` and a number)
// open in the window.
inline void openBuiltProject(TMainForm &window, int tables, int fields,
                             const QString &prefix = QStringLiteral("table"))
{
    Model::ProjectBuilder builder(QStringLiteral("bench"));
    builder.addTables(tables, fields, prefix);
    adoptProject(window, builder);
}

// The middle one of the times; 0 for none.
inline qint64 median(std::vector<qint64> times)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

inline qint64 worst(const std::vector<qint64> &times)
{
    return times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

} // namespace Bench
