// The Generate dialog's place in the Generate command, and the Git menu: fetch, pull, push and
// sync of the project folder, the branch status in status panel 0 and the automatic fetch.
#include "app/MainForm.h"

#include "ui/WaitCursor.h"
#include "generation/frmGenerate.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>

namespace {

const QString kBehind = QStringLiteral("\u2193");
const QString kAhead = QStringLiteral("\u2191");

// The committed version of the project file, as the revert path takes a version.
class THeadVersion : public KTVHistoryEntry
{
public:
    QString Message() const override { return QStringLiteral("HEAD"); }
    QString DateTime() const override { return {}; }
    QString Version() const override { return {}; }
    QString VersionId() const override { return QStringLiteral("HEAD"); }
};

} // namespace

// ---- the Generate dialog

bool TMainFormGit::runGenerateDialog()
{
    mainForm().BtnGenerate->setEnabled(false);
    const auto enable = qScopeGuard([this] { mainForm().BtnGenerate->setEnabled(true); });
    TfrmGenerate dialog(mainForm(), &mainForm());
    return dialog.Execute();
}

// ---- the Git menu

void TMainFormGit::connectGitCommands()
{
    const auto bind = [this](const char *name, void (TMainForm::*handler)()) {
        TMainForm::connect(
            mainForm().action(QString::fromLatin1(name)), &QAction::triggered, &mainForm(),
            [this, handler] { mainForm().guard([=, this] { (mainForm().*handler)(); }); });
    };
    bind("dxBarBtnGitFetch", &TMainForm::dxBarBtnGitFetchClick);
    bind("dxBarBtnGitPull", &TMainForm::dxBarBtnGitPullClick);
    bind("dxBarBtnGitPush", &TMainForm::dxBarBtnGitPushClick);
    bind("dxBarBtnGitSync", &TMainForm::dxBarBtnGitSyncClick);
    TMainForm::connect(mainForm().GitMenu, &QMenu::aboutToShow, &mainForm(),
                       [this] { mainForm().guard([this] { GitMenuPopup(); }); });
}

bool TMainFormGit::gitConfigured() const
{
    if (!mainForm().m_root || mainForm().m_projectFile.isEmpty())
        return false;
    for (const char *name : {"GitRemoteUrl", "GitUserName", "GitPassword"}) {
        if (mainForm().m_root->Setting(QString::fromLatin1(name)).toString().isEmpty())
            return false;
    }
    return true;
}

void TMainFormGit::GitMenuPopup()
{
    const bool enabled = gitConfigured();
    for (const char *name : {"dxBarBtnGitPull", "dxBarBtnGitPush", "dxBarBtnGitSync"})
        mainForm().action(QString::fromLatin1(name))->setEnabled(enabled);
}

void TMainFormGit::showGitLastError()
{
    const QString error = mainForm().m_root->Project()->LastError();
    if (!error.isEmpty())
        mainForm().showError(error);
}

void TMainFormGit::dxBarBtnGitFetchClick()
{
    TWaitCursor cursor;
    mainForm().ShowGitBranch();
}

void TMainFormGit::dxBarBtnGitPullClick()
{
    TWaitCursor cursor;
    mainForm().ShowGitBranch();
    if (!mainForm().StatusPanelText(0).contains(kBehind))
        return;
    mainForm().SetStatusPanel(0, TMainForm::tr("Pulling..."));
    mainForm().statusBar()->repaint();
    if (mainForm().m_root->GitPull(mainForm().m_projectFile)) {
        RevertToHead();
        return;
    }
    mainForm().ShowGitBranch();
    showGitLastError();
}

void TMainFormGit::dxBarBtnGitPushClick()
{
    TWaitCursor cursor;
    mainForm().ShowGitBranch();
    if (!mainForm().StatusPanelText(0).contains(kAhead))
        return;
    mainForm().SetStatusPanel(0, TMainForm::tr("Pushing..."));
    mainForm().statusBar()->repaint();
    mainForm().m_root->GitPush(mainForm().m_projectFile);
    mainForm().ShowGitBranch();
    showGitLastError();
}

void TMainFormGit::dxBarBtnGitSyncClick()
{
    TWaitCursor cursor;
    mainForm().ShowGitBranch();
    const QString before = mainForm().StatusPanelText(0);
    if (before.isEmpty())
        return;
    mainForm().SetStatusPanel(0, TMainForm::tr("Synchronizing..."));
    mainForm().statusBar()->repaint();
    if (mainForm().m_root->GitSync(mainForm().m_projectFile) && before.contains(kBehind)) {
        RevertToHead();
        return;
    }
    mainForm().ShowGitBranch();
    showGitLastError();
}

// Through the revert path of the history: the open project's save question, the file kept as
// a saved version, then the reopen, which shows the Git state again.
void TMainFormGit::RevertToHead()
{
    // A copy: closing the project empties m_projectFile on the way.
    const QString projectFile = mainForm().m_projectFile;
    if (projectFile.isEmpty())
        return;
    mainForm().revertToVersion(projectFile, std::make_shared<THeadVersion>());
}

void TMainFormGit::FetchTimerTimer()
{
    QTimer *fetch = mainForm().timer(QStringLiteral("FetchTimer"));
    if (!mainForm().StatusPanelVisible(0) || mainForm().m_projectFile.isEmpty() ||
        !mainForm().m_root)
        return;
    const bool autoFetch =
        TSettingsStore::parseBool(
            mainForm().m_root->Setting(QStringLiteral("GitAutoFetch")).toString())
            .value_or(false);
    if (!autoFetch) {
        fetch->stop();
        return;
    }
    try {
        mainForm().ShowGitBranch();
    } catch (...) {
        // An automatic fetch that fails is tried again at the next tick.
    }
}
