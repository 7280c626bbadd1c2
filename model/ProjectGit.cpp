/*
 * Runs the installed git program as a child process in the folder of a project file, and turns its
 * exit codes and output into a branch label, a pull, a push or a restored file. All git commands
 * here go through run(), which supplies the environment and a time limit. Pull, push, sync and
 * revert return a message that is empty on success, so a later step runs only after an empty one.
 * The Root methods at the end build a short-lived ProjectGit per call from the project settings;
 * pull, push and sync store the message as the project's last error.
 */
#include "model/ProjectGit.h"

#include "model/Project.h"
#include "model/ProjectFile.h"
#include "model/ProjectHistory.h"
#include "model/Root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace Model {

namespace {

// The askpass script below reads both variables by these literal names, so a rename has to be made
// in both places.
const QString kUserVariable = QStringLiteral("VARNISTO_GIT_USERNAME");
const QString kPasswordVariable = QStringLiteral("VARNISTO_GIT_PASSWORD");

// The helper git runs for a user name or a password. It holds no secret itself: it prints the
// variable that this program set in the environment of the git process only.
const QByteArray kAskPassScript = "#!/bin/sh\n"
                                  "case \"$1\" in\n"
                                  "  [Uu]sername*) printf '%s\\n' \"$VARNISTO_GIT_USERNAME\" ;;\n"
                                  "  *) printf '%s\\n' \"$VARNISTO_GIT_PASSWORD\" ;;\n"
                                  "esac\n";

// Each arrow brings its own leading space, so both can be appended in turn: a diverged "main"
// becomes "main ↓ ↑".
const QString kBehind = QStringLiteral(" \u2193");
const QString kAhead = QStringLiteral(" \u2191");

// remoteName() passes both sides of its comparison through here, so "repo.git/" and "repo.git"
// count as the same address.
QString withoutTrailingSlashes(QString url)
{
    url = url.trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// Trimming drops git's final newline and turns blank output into an empty string, which callers
// test for. Line breaks between lines stay, and leading spaces of the first line go too.
QString lines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace

// One set of limits is shared by all instances, and the reference lets a caller change it. The
// values are read again for each command, so a change applies from the next one.
ProjectGit::TimeLimits &ProjectGit::timeLimits()
{
    static TimeLimits limits;
    return limits;
}

// Paths are made absolute at once, so a later change of the current directory does not matter.
// m_git stays empty when no git is found; run() then starts nothing and the messages say so.
ProjectGit::ProjectGit(const QString &projectFile, Credentials credentials)
    : m_projectFile(QFileInfo(projectFile).absoluteFilePath())
    , m_folder(QFileInfo(projectFile).absolutePath())
    , m_credentials(std::move(credentials))
    , m_git(QStandardPaths::findExecutable(QStringLiteral("git")))
{}

// Destroying m_helperFolder deletes the temporary folder with the script, so the path in m_askPass
// is usable only while this object lives.
ProjectGit::~ProjectGit() = default;

// Creates the script on the first command and reuses it afterwards. m_askPass is set last, so a
// failure part-way leaves it empty and the next command tries again with a new folder.
bool ProjectGit::prepareAskPass()
{
    if (!m_askPass.isEmpty())
        return true;
    m_helperFolder = std::make_unique<QTemporaryDir>();
    if (!m_helperFolder->isValid())
        return false;
    const QString path = m_helperFolder->filePath(QStringLiteral("askpass.sh"));
    QFile helper(path);
    if (!helper.open(QIODevice::WriteOnly) || helper.write(kAskPassScript) != kAskPassScript.size())
        return false;
    // Closing flushes the buffered bytes to disk before git runs the script; some systems also
    // refuse to execute a file that is still open for writing.
    helper.close();
    helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_askPass = path;
    return true;
}

// Blocks the calling thread until git ends or the limit passes; the limit applies to starting and
// to finishing separately. Callers must check both finished and exitCode, since an early return
// leaves the result as constructed.
ProjectGit::Run ProjectGit::run(const QStringList &arguments, int timeLimitMs)
{
    Run result;
    if (m_git.isEmpty() || !QFileInfo(m_folder).isDir() || !prepareAskPass())
        return result;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With prompting off, git fails when it lacks credentials instead of waiting at a terminal for
    // an answer.
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_ASKPASS"), m_askPass);
    environment.insert(QStringLiteral("SSH_ASKPASS"), m_askPass);
    // Keeps git's messages untranslated whatever the user's locale, and failure() quotes them.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(kUserVariable, m_credentials.userName);
    environment.insert(kPasswordVariable, m_credentials.password);
    QProcess git;
    git.setProcessEnvironment(environment);
    git.setWorkingDirectory(m_folder);
    // A child that reads standard input gets end of file at once rather than waiting until the
    // time limit.
    git.setStandardInputFile(QProcess::nullDevice());
    // No credential helper of the user's configuration gets to store the password.
    git.start(m_git,
              QStringList{QStringLiteral("-c"), QStringLiteral("credential.helper=")} + arguments);
    if (!git.waitForStarted(timeLimitMs))
        return result;
    if (!git.waitForFinished(timeLimitMs)) {
        git.kill();
        git.waitForFinished(1000);
        // failure() and fetch() compare with this exact text to tell a timeout from other
        // failures.
        result.errors = "timeout";
        return result;
    }
    // The exit code means something only after a normal exit, so a crashed git counts as not
    // finished.
    result.finished = git.exitStatus() == QProcess::NormalExit;
    result.exitCode = git.exitCode();
    result.output = git.readAllStandardOutput();
    result.errors = git.readAllStandardError();
    return result;
}

// Git's own words, with the password masked and no address's user information.
QString ProjectGit::clean(QString text) const
{
    // Replacing an empty string would insert the mask around every character of the text.
    if (!m_credentials.password.isEmpty())
        text.replace(m_credentials.password, QStringLiteral("****"));
    // Turns "://user:pw@host/repo" into "://host/repo"; the slash excluded from the match keeps an
    // "@" later in the path from being taken for user information.
    static const QRegularExpression userInfo(QStringLiteral("(://)[^/@\\s]*@"));
    text.replace(userInfo, QStringLiteral("\\1"));
    return text.trimmed();
}

QString ProjectGit::failure(const QString &what, const Run &result) const
{
    if (m_git.isEmpty())
        return QStringLiteral("Git is not installed: no \"git\" program was found on the PATH.");
    // Names commandMs in whole seconds, so 1500 ms reads as 1. A command run under another limit
    // has to word its own timeout, as fetch() does.
    if (!result.finished && result.errors == "timeout")
        return QStringLiteral("%1 did not finish within %2 seconds.")
            .arg(what)
            .arg(timeLimits().commandMs / 1000);
    // Standard error comes first, with standard output as the fallback, because git merge reports
    // conflicts there.
    const QString reason =
        clean(lines(result.errors).isEmpty() ? lines(result.output) : lines(result.errors));
    // The two-argument arg() fills both places in one pass, so a "%1" inside git's own text is not
    // replaced.
    return reason.isEmpty() ? QStringLiteral("%1 failed.").arg(what)
                            : QStringLiteral("%1 failed: %2").arg(what, reason);
}

// topLevel() is also empty when git is not installed, so that case is told apart here.
QString ProjectGit::noWorkTree() const
{
    if (m_git.isEmpty())
        return QStringLiteral("Git is not installed: no \"git\" program was found on the PATH.");
    return QStringLiteral("The folder of \"%1\" is no Git work tree.").arg(m_projectFile);
}

QString ProjectGit::topLevel()
{
    const Run result = run({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")},
                           timeLimits().commandMs);
    return result.finished && result.exitCode == 0 ? lines(result.output) : QString();
}

// symbolic-ref also names the branch of a repository without commits. On a detached HEAD it fails
// quietly, which gives an empty string.
QString ProjectGit::currentBranch()
{
    const Run result = run({QStringLiteral("symbolic-ref"), QStringLiteral("--short"),
                            QStringLiteral("-q"), QStringLiteral("HEAD")},
                           timeLimits().commandMs);
    return result.finished && result.exitCode == 0 ? lines(result.output) : QString();
}

// The remote with the project's address, else the branch's upstream remote, else "origin".
QString ProjectGit::remoteName(QString *error)
{
    const Run remotes = run({QStringLiteral("remote")}, timeLimits().commandMs);
    const QStringList names = lines(remotes.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString wanted = withoutTrailingSlashes(m_credentials.remoteUrl);
    for (const QString &name : names) {
        const Run url = run({QStringLiteral("remote"), QStringLiteral("get-url"), name.trimmed()},
                            timeLimits().commandMs);
        // Without the check for an empty wanted address, a remote whose get-url failed would match
        // it, since both texts are empty.
        if (!wanted.isEmpty() && withoutTrailingSlashes(lines(url.output)) == wanted)
            return name.trimmed();
    }
    const QString branch = currentBranch();
    if (!branch.isEmpty()) {
        const Run upstream = run({QStringLiteral("config"), QStringLiteral("--get"),
                                  QStringLiteral("branch.%1.remote").arg(branch)},
                                 timeLimits().commandMs);
        const QString name = lines(upstream.output);
        // Rejects an unset key, which reads as empty, and the "." git stores for a branch that
        // follows a local one.
        if (names.contains(name))
            return name;
    }
    if (names.contains(QStringLiteral("origin")))
        return QStringLiteral("origin");
    if (error)
        *error = names.isEmpty()
                     ? QStringLiteral("The Git repository of \"%1\" has no remote.").arg(m_folder)
                     : QStringLiteral(
                           "The Git repository of \"%1\" has no remote for the address \"%2\".")
                           .arg(m_folder, clean(m_credentials.remoteUrl));
    return {};
}

QString ProjectGit::fetch(const QString &remote)
{
    const Run result =
        run({QStringLiteral("fetch"), QStringLiteral("--quiet"), remote}, timeLimits().fetchMs);
    if (result.finished && result.exitCode == 0)
        return {};
    if (!result.finished && result.errors == "timeout")
        return QStringLiteral("Fetching from the remote did not finish within %1 seconds.")
            .arg(timeLimits().fetchMs / 1000);
    return failure(QStringLiteral("Fetching from the remote"), result);
}

// For "origin" and "main" this is refs/remotes/origin/main. The full path keeps a tag or local
// branch of a similar name from being picked.
QString ProjectGit::trackingRef(const QString &remote, const QString &branch)
{
    return QStringLiteral("refs/remotes/%1/%2").arg(remote, branch);
}

bool ProjectGit::refExists(const QString &ref)
{
    const Run result =
        run({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"), ref},
            timeLimits().commandMs);
    return result.finished && result.exitCode == 0;
}

// Reports no errors: the result is empty outside a work tree, a short commit hash on a detached
// HEAD, and otherwise the branch with its arrows.
QString ProjectGit::branchStatus(bool fetchFirst)
{
    if (topLevel().isEmpty())
        return {};
    const QString branch = currentBranch();
    if (branch.isEmpty()) {
        const Run head =
            run({QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("HEAD")},
                timeLimits().commandMs);
        return lines(head.output);
    }
    const QString remote = remoteName(nullptr);
    // Before the first commit HEAD resolves to nothing, so there is nothing to count and the plain
    // name is returned.
    if (remote.isEmpty() || !refExists(QStringLiteral("HEAD")))
        return branch;
    if (fetchFirst)
        fetch(remote); // a remote out of reach leaves the status of the last fetch
    const QString tracking = trackingRef(remote, branch);
    if (!refExists(tracking))
        return branch + kAhead; // the branch is not on the remote yet
    // Prints the commits found only in HEAD, then those only in the tracking ref. An output of "2
    // 3" means two to push and three to merge, so both arrows appear.
    const Run counts = run({QStringLiteral("rev-list"), QStringLiteral("--left-right"),
                            QStringLiteral("--count"), QStringLiteral("HEAD...") + tracking},
                           timeLimits().commandMs);
    const QStringList numbers =
        lines(counts.output).split(QRegularExpression(QStringLiteral("\\s+")));
    QString status = branch;
    // A failed command gives a list with one empty entry, so the size check leaves the status
    // without arrows.
    if (numbers.size() == 2 && numbers.at(1).toInt() > 0)
        status += kBehind;
    if (numbers.size() == 2 && numbers.at(0).toInt() > 0)
        status += kAhead;
    return status;
}

// Changes of the project file that are saved but not committed would stop the merge: they are
// kept as a saved version first, then the file goes back to its committed state.
void ProjectGit::keepUncommittedProjectFile()
{
    const Run changed = run({QStringLiteral("status"), QStringLiteral("--porcelain"),
                             QStringLiteral("--"), m_projectFile},
                            timeLimits().commandMs);
    if (lines(changed.output).isEmpty() || lines(changed.output).startsWith(QLatin1String("??")))
        return;
    if (!History::record(m_projectFile, QStringLiteral("Before Git pull")).isEmpty())
        return; // not kept: the file stays as it is, and the merge says why it cannot go on
    // Overwrites the file on disk, so it may run only after the record above has succeeded.
    run({QStringLiteral("checkout"), QStringLiteral("--"), m_projectFile}, timeLimits().commandMs);
}

// The branch the work tree is on and the remote it is pushed to and pulled from; the error
// when the project has no work tree, the tree is on no branch, or no remote is known.
QString ProjectGit::branchAndRemote(QString *branch, QString *remote)
{
    if (topLevel().isEmpty())
        return noWorkTree();
    *branch = currentBranch();
    if (branch->isEmpty())
        return QStringLiteral("The Git work tree of \"%1\" is not on a branch.").arg(m_projectFile);
    QString error;
    *remote = remoteName(&error);
    if (remote->isEmpty())
        return error;
    return {};
}

// Fetches and merges as separate steps, so that the remote branch can be checked and the project
// file put aside in between.
QString ProjectGit::pull()
{
    QString branch;
    QString remote;
    QString error = branchAndRemote(&branch, &remote);
    if (!error.isEmpty())
        return error;
    error = fetch(remote);
    if (!error.isEmpty())
        return error;
    const QString tracking = trackingRef(remote, branch);
    if (!refExists(tracking))
        return QStringLiteral("The remote has no branch \"%1\".").arg(branch);
    // Comes after the fetch and the ref check, so a remote out of reach leaves the project file
    // untouched.
    keepUncommittedProjectFile();
    // --no-edit accepts the generated message; otherwise git could open an editor for the merge
    // commit.
    const Run merge = run({QStringLiteral("merge"), QStringLiteral("--no-edit"), tracking},
                          timeLimits().commandMs);
    if (merge.finished && merge.exitCode == 0)
        return {};
    // A merge that stopped half-way leaves the work tree as it was before.
    run({QStringLiteral("merge"), QStringLiteral("--abort")}, timeLimits().commandMs);
    // Describes the merge's result, not that of the abort, whose outcome is ignored.
    return failure(QStringLiteral("Pull"), merge);
}

QString ProjectGit::push()
{
    QString branch;
    QString remote;
    const QString error = branchAndRemote(&branch, &remote);
    if (!error.isEmpty())
        return error;
    // Spelling out both sides, as in refs/heads/main:refs/heads/main, makes the push independent
    // of the user's push.default and upstream settings. It is not forced, so the remote refuses it
    // when it holds commits this branch lacks.
    const QString ref = QStringLiteral("refs/heads/") + branch;
    const Run result = run(
        {QStringLiteral("push"), QStringLiteral("--quiet"), remote, ref + QLatin1Char(':') + ref},
        timeLimits().commandMs);
    if (result.finished && result.exitCode == 0)
        return {};
    return failure(QStringLiteral("Push"), result);
}

// Merging first brings in the remote's commits, so the push can fast-forward. A failed pull skips
// the push, also when the remote does not have the branch yet.
QString ProjectGit::sync()
{
    const QString error = pull();
    return error.isEmpty() ? push() : error;
}

QString ProjectGit::revertToHead()
{
    if (topLevel().isEmpty())
        return noWorkTree();
    // "HEAD:./" resolves the name against the working directory, so a project in a subfolder of
    // the repository is found as well.
    const Run committed = run(
        {QStringLiteral("show"), QStringLiteral("HEAD:./") + QFileInfo(m_projectFile).fileName()},
        timeLimits().commandMs);
    if (!committed.finished || committed.exitCode != 0)
        return QStringLiteral("\"%1\" is not committed in its Git repository.").arg(m_projectFile);
    // The present content is recorded before it is overwritten, and a failed record stops the
    // revert. A deleted file has nothing to record and is simply written anew.
    if (QFileInfo::exists(m_projectFile)) {
        const QString error =
            History::record(m_projectFile, QStringLiteral("Before revert to HEAD"));
        if (!error.isEmpty())
            return error;
    }
    // Passes on git's raw output; lines() would trim it and change the file.
    return ProjectFile::saveBytes(committed.output, m_projectFile);
}

// ---- the root's Git operations

namespace {

// The values fill Credentials by position, so their order here must follow the order of its
// fields.
ProjectGit::Credentials credentialsOf(const KTV &root)
{
    const auto text = [&root](const char *name) {
        return root.Setting(QString::fromLatin1(name)).toString();
    };
    return {text("GitRemoteUrl"), text("GitUserName"), text("GitPassword")};
}

} // namespace

// Needs no open project check and reports no error. With a remote configured it fetches on each
// call, so it can block for as long as the fetch limit.
QString Root::GitBranch(const QString &projectFile)
{
    if (projectFile.isEmpty())
        return {};
    const ProjectGit::Credentials credentials = credentialsOf(*this);
    // Without a configured remote nothing goes over the network.
    const bool fetchFirst = !credentials.remoteUrl.isEmpty();
    return ProjectGit(projectFile, credentials).branchStatus(fetchFirst);
}

bool Root::GitPull(const QString &projectFile)
{
    requireOpenProject();
    // The message is stored on success too, so an empty one clears the error of an earlier
    // operation, and the return value is read back from it.
    m_project->setLastError(ProjectGit(projectFile, credentialsOf(*this)).pull());
    return m_project->LastError().isEmpty();
}

bool Root::GitPush(const QString &projectFile)
{
    requireOpenProject();
    m_project->setLastError(ProjectGit(projectFile, credentialsOf(*this)).push());
    return m_project->LastError().isEmpty();
}

bool Root::GitSync(const QString &projectFile)
{
    requireOpenProject();
    m_project->setLastError(ProjectGit(projectFile, credentialsOf(*this)).sync());
    return m_project->LastError().isEmpty();
}

// Unlike the three methods above, this hands the message to the caller and leaves the project's
// last error alone.
QString Root::gitRevertToHead(const QString &projectFile)
{
    return ProjectGit(projectFile, credentialsOf(*this)).revertToHead();
}

} // namespace Model
