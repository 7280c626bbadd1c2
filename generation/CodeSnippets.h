#pragma once

// The code repository's snippets (code/*.xml of the base folder, root "qv-code") and their
// render with the pinned EJS command line. Widget-free.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QTemporaryDir;
class QTimer;

namespace Generation {

struct TCodeSnippet
{
    int ID = 0;
    QString Name;
    QString Version;
    QString Type;
    QString For;
    QString Author;
    QString File;
    QString Description;
    QString Code;
    QString Script;
};

// 0 "Server", 1 "Client", 2 "Template".
QString codeTypeText(int codeType);

// One snippet file; nothing for a file that is not XML or not "qv-code". Missing items are
// empty texts.
std::optional<TCodeSnippet> parseSnippet(const QByteArray &xml, const QString &fileName);

// The snippets of the folder meant for the code type (compared ignoring case), numbered 0, 1,
// ... in the order they were listed; unreadable files are skipped.
std::vector<TCodeSnippet> loadSnippets(const QString &codeFolder, int codeType);

// Script, a line feed, then code, every line break a line feed.
QString snippetText(const TCodeSnippet &snippet);

// A snippet is rendered only when it holds both "<#" and "#>".
bool needsRender(const QString &text);

// Every "{TblName}" replaced by the current object's name; unchanged without one.
QString withTableName(const QString &text, const QString &currentObject);

// The renderer's arguments after node: the pinned cli, the snippet, the data variable PROJ,
// the tag delimiter #, the data file and the output file.
QStringList renderArguments(const QString &cliScript, const QString &templateFile,
                            const QString &dataFile, const QString &outputFile);

// The rendered text as it is inserted: a line feed, blanks and another line feed become one line
// feed, and the leading line feeds go.
QString cleanRenderedOutput(const QString &text);

// One render: the project's JSON and the snippet in a private temporary folder (0700) that is
// removed afterwards, node on the pinned EJS cli with an argument list (no shell), under a time
// limit; finished() reports the rendered text or the failure's output.
class TSnippetRenderer : public QObject
{
    Q_OBJECT
public:
    TSnippetRenderer(QString nodeProgram, QString cliScript, QObject *parent = nullptr);
    ~TSnippetRenderer() override;

    // False (and nothing started) when the folder or its files cannot be written.
    bool start(const QString &snippet, const QByteArray &projectJson, int timeLimitMs = 20000);
    bool running() const;
    // The last render's private folder; empty once it has been removed.
    QString folder() const;

signals:
    void finished(bool ok, const QString &text, const QString &output);

private:
    void done(int exitCode, QProcess::ExitStatus status);
    void cleanUp();

    QString m_node;
    QString m_cli;
    QProcess *m_process = nullptr;
    QTimer *m_limit = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_outputFile;
    bool m_timedOut = false;
};

} // namespace Generation
