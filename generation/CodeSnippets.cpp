/*
 * Reads snippet files from a folder, turns them into plain text and renders template text through
 * an external node process. The free functions keep no state between calls; TSnippetRenderer holds
 * one render at a time. Its start writes the inputs to a temporary folder and launches the process
 * together with a timer. The end of the process, or its failure to start, leads to done, which
 * collects the result, removes the folder and emits finished. The result therefore comes by
 * signal, not as a return value.
 */
#include "generation/CodeSnippets.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace Generation {

QString codeTypeText(int codeType)
{
    switch (codeType) {
    case 1:
        return QStringLiteral("Client");
    case 2:
        return QStringLiteral("Template");
    // Any number other than 1 and 2 counts as "Server", not just 0.
    default:
        return QStringLiteral("Server");
    }
}

std::optional<TCodeSnippet> parseSnippet(const QByteArray &xml, const QString &fileName)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return std::nullopt;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("qv-code"))
        return std::nullopt;
    TCodeSnippet snippet;
    snippet.Name = root.attribute(QStringLiteral("name"));
    snippet.Version = root.attribute(QStringLiteral("version"));
    snippet.Type = root.attribute(QStringLiteral("type"));
    snippet.For = root.attribute(QStringLiteral("for"));
    snippet.Author = root.attribute(QStringLiteral("author"));
    snippet.File = fileName;
    snippet.Description = root.firstChildElement(QStringLiteral("description")).text().trimmed();
    // Unlike the description, code and script are not trimmed, so their indentation and line
    // breaks survive.
    snippet.Code = root.firstChildElement(QStringLiteral("code")).text();
    snippet.Script = root.firstChildElement(QStringLiteral("script")).text();
    return snippet;
}

std::vector<TCodeSnippet> loadSnippets(const QString &codeFolder, int codeType)
{
    std::vector<TCodeSnippet> snippets;
    const QString wanted = codeTypeText(codeType);
    const QDir folder(codeFolder);
    for (const QString &name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        std::optional<TCodeSnippet> snippet = parseSnippet(file.readAll(), name);
        // A file without a "for" attribute has an empty For and is skipped, because codeTypeText
        // never returns an empty text.
        if (!snippet || snippet->For.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // The ID equals the index in the returned vector. It is given after the filter, so skipped
        // files leave no gaps.
        snippet->ID = int(snippets.size());
        snippets.push_back(std::move(*snippet));
    }
    return snippets;
}

QString snippetText(const TCodeSnippet &snippet)
{
    QString text = snippet.Script + QLatin1Char('\n') + snippet.Code;
    // The pair has to go first: replacing single carriage returns before it would turn one "\r\n"
    // into two line feeds.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

bool needsRender(const QString &text)
{
    return text.contains(QLatin1String("<#")) && text.contains(QLatin1String("#>"));
}

QString withTableName(const QString &text, const QString &currentObject)
{
    if (currentObject.isEmpty())
        return text;
    return QString(text).replace(QLatin1String("{TblName}"), currentObject);
}

QStringList renderArguments(const QString &cliScript, const QString &templateFile,
                            const QString &dataFile, const QString &outputFile)
{
    return {cliScript,
            templateFile,
            QStringLiteral("-l"),
            QStringLiteral("PROJ"),
            QStringLiteral("-m"),
            QStringLiteral("#"),
            QStringLiteral("-f"),
            dataFile,
            QStringLiteral("-o"),
            outputFile};
}

QString cleanRenderedOutput(const QString &text)
{
    // Matches two line feeds with nothing but white space between them.
    static const QRegularExpression blankLines(QStringLiteral("\\n[^\\S\\n]*\\n"));
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Repeated until no run of blank lines is left, since each replacement may form a new one.
    for (QString before; before != result;) {
        before = result;
        // For "a\n\n\nb" the first pass gives "a\n\nb" and the second "a\nb"; the third changes
        // nothing and ends the loop.
        result.replace(blankLines, QStringLiteral("\n"));
    }
    // Only line feeds are skipped, so the indentation of the first line of text is kept.
    qsizetype start = 0;
    while (start < result.size() && result.at(start) == QLatin1Char('\n'))
        ++start;
    return result.mid(start);
}

TSnippetRenderer::TSnippetRenderer(QString nodeProgram, QString cliScript, QObject *parent)
    : QObject(parent), m_node(std::move(nodeProgram)), m_cli(std::move(cliScript))
{}

TSnippetRenderer::~TSnippetRenderer()
{
    // Disconnecting first keeps the kill from calling done on an object that is being destroyed.
    // The wait, two seconds at most, gives the process time to end before its folder is removed.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    cleanUp();
}

bool TSnippetRenderer::running() const
{
    // The pointer doubles as the running flag: start sets it and done clears it.
    return m_process != nullptr;
}

QString TSnippetRenderer::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

bool TSnippetRenderer::start(const QString &snippet, const QByteArray &projectJson, int timeLimitMs)
{
    if (m_process)
        return false;
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                               QStringLiteral("/varnisto-snippet-XXXXXX"));
    if (!m_folder->isValid() ||
        !QFile::setPermissions(m_folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner)) {
        cleanUp();
        return false;
    }
    const QString json = m_folder->filePath(QStringLiteral("project.json"));
    const QString ejs = m_folder->filePath(QStringLiteral("snippet.ejs"));
    m_outputFile = m_folder->filePath(QStringLiteral("snippet.html"));
    // NewOnly makes the open fail when the file already exists, and a short write counts as a
    // failure too.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
               file.write(bytes) == bytes.size();
    };
    if (!write(json, projectJson) || !write(ejs, snippet.toUtf8())) {
        cleanUp();
        return false;
    }
    m_timedOut = false;
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setWorkingDirectory(m_folder->path());
    connect(m_process, &QProcess::finished, this, &TSnippetRenderer::done);
    // QProcess emits no finished signal for a program that never started, so that one error is
    // passed to done with values that mean failure. Other errors are left alone, since a crash
    // also emits finished and is handled there.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            done(-1, QProcess::CrashExit);
    });
    m_limit = new QTimer(this);
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this, [this] {
        // Set before the kill, so that done reports a time-out and not a crash when the killed
        // process ends.
        m_timedOut = true;
        if (m_process)
            m_process->kill();
    });
    // The timer runs before the process is started, because a failed start may call done at once,
    // and done has to find the timer to stop it.
    m_limit->start(timeLimitMs);
    m_process->start(m_node, renderArguments(m_cli, ejs, json, m_outputFile));
    // True means only that the launch was attempted. A program that cannot be started is reported
    // later, or already was, by finished with ok false.
    return true;
}

void TSnippetRenderer::done(int exitCode, QProcess::ExitStatus status)
{
    // The first call clears m_process, so a further call returns here and finished is emitted once
    // per render.
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    QString output = QString::fromUtf8(process->readAll()).trimmed();
    if (output.isEmpty() && process->error() == QProcess::FailedToStart)
        output = process->errorString();
    if (m_timedOut)
        output = QStringLiteral("The renderer did not finish in time.");
    // Deleted later, not here, because this method can be running inside a signal of that same
    // process.
    process->deleteLater();
    if (m_limit) {
        m_limit->stop();
        m_limit->deleteLater();
        m_limit = nullptr;
    }
    QString text;
    bool ok = !m_timedOut && status == QProcess::NormalExit && exitCode == 0;
    // The rendered text comes from the output file, while the process's own output is kept as the
    // message. An exit code of 0 without a readable file still counts as a failure.
    if (ok) {
        QFile file(m_outputFile);
        ok = file.open(QIODevice::ReadOnly);
        if (ok)
            text = cleanRenderedOutput(QString::fromUtf8(file.readAll()));
    }
    // Cleaning up before the signal lets a slot of finished call start again: m_process is already
    // null, and the new render's folder is not removed here.
    cleanUp();
    emit finished(ok, text, output);
}

void TSnippetRenderer::cleanUp()
{
    if (m_folder) {
        m_folder->remove();
        m_folder.reset();
    }
}

} // namespace Generation
