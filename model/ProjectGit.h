#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace Model {

// Git on the work tree that holds a project file, through the distribution's git found on the
// PATH, run as a program with an argument list (never through a shell). Every run has a time
// limit and never prompts: the user name and password reach git only through the askpass
// helper, which reads them from the environment of the git process, so they appear in no
// command line, no log and no error text. Failures come back as a text the user can act on.
class ProjectGit
{
public:
    struct Credentials
    {
        QString remoteUrl;
        QString userName;
        QString password;
    };

    // How long a run may take; tests shorten them.
    struct TimeLimits
    {
        int fetchMs = 20000;
        int commandMs = 120000;
    };
    static TimeLimits &timeLimits();

    ProjectGit(const QString &projectFile, Credentials credentials);
    ~ProjectGit();

    // The work tree's top folder; empty when the file's folder is in none (or git is missing).
    QString topLevel();
    // The branch, then " ↓" when it is behind its remote and " ↑" when it is ahead; empty
    // outside a work tree. With fetchFirst the remote is fetched first; a failed fetch
    // leaves the status of the last fetch.
    QString branchStatus(bool fetchFirst);
    // Each gives an empty text on success, else the reason.
    QString pull();
    QString push();
    QString sync();
    // Puts the file as committed in HEAD in place of the file, after recording the file as a
    // saved version.
    QString revertToHead();

    // The folder of the askpass helper and its file, while this object lives.
    QString askPassProgram() const { return m_askPass; }

private:
    struct Run
    {
        bool finished = false;
        int exitCode = -1;
        QByteArray output;
        QByteArray errors;
    };
    Run run(const QStringList &arguments, int timeLimitMs);
    QString failure(const QString &what, const Run &result) const;
    QString clean(QString text) const;
    QString noWorkTree() const;
    QString currentBranch();
    QString remoteName(QString *error);
    QString branchAndRemote(QString *branch, QString *remote);
    QString fetch(const QString &remote);
    QString trackingRef(const QString &remote, const QString &branch);
    bool refExists(const QString &ref);
    void keepUncommittedProjectFile();
    bool prepareAskPass();

    QString m_projectFile;
    QString m_folder;
    Credentials m_credentials;
    QString m_git;
    std::unique_ptr<QTemporaryDir> m_helperFolder;
    QString m_askPass;
};

} // namespace Model
