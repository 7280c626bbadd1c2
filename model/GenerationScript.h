#pragma once

#include "model/KTVProject.h"

#include <QJsonObject>

#include <functional>
#include <optional>

namespace Model {

class Project;
class Table;
class Field;
class Chart;

// Writes the generation script that the generator reads (template/README.md): the project, its
// database connection with the password, every object with its options, fields and output
// pages, the other files, the template package, the template cache folder and the project
// folder. The script holds a secret, so it goes into a folder of its own that only the user
// can enter, as a file only the user can read; removeGenerationScript takes both away.
class GenerationScript
{
public:
    using AbortCheck = std::function<bool()>;

    // projectFile: the project's file, from whose folder a relative SQLite file is found;
    // sink: where progress lines go (may be empty); aborted: polled after each line.
    GenerationScript(const Project &project, const QString &projectFile, KTVLineSink sink,
                     AbortCheck aborted);

    // The script's path; empty when it failed (error()) or was aborted (wasAborted()).
    QString write();
    QString error() const { return m_error; }
    bool wasAborted() const { return m_aborted; }

    static constexpr const char *folderPrefix = "varnisto-generation-";
    static constexpr const char *fileName = "generation.json";

private:
    bool say(const QString &line);
    std::optional<QJsonObject> content();
    QJsonObject projectObject() const;
    QJsonObject logSettingsObject() const;
    QJsonObject databaseObject() const;
    QJsonObject tableObject(const Table &table) const;
    QJsonObject fieldObject(const Field &field) const;
    QJsonObject chartObject(const Table &table, const Chart &chart) const;
    QString absoluteDatabaseFile() const;
    QString writeFile(const QByteArray &json);

    const Project &m_project;
    QString m_projectFile;
    KTVLineSink m_sink;
    AbortCheck m_abortCheck;
    QString m_error;
    bool m_aborted = false;
};

// Removes a script written by GenerationScript and its private folder. Anything else (a path
// outside such a folder, a folder holding other files) is left alone. True when it is gone.
bool removeGenerationScript(const QString &path);

} // namespace Model
