// The Generate dialog's place in the Generate command, and the Git menu: fetch, pull, push and
// sync of the project folder, the branch status in status panel 0 and the automatic fetch.
#include "app/MainForm.h"

#include "app/WaitCursor.h"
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

bool TMainForm::runGenerateDialog()
{
    BtnGenerate->setEnabled(false);
    const auto enable = qScopeGuard([this] { BtnGenerate->setEnabled(true); });
    TfrmGenerate dialog(*this, this);
    return dialog.Execute();
}

// ---- the Git menu

void TMainForm::connectGitCommands()
{
    const auto bind = [this](const char *name, void (TMainForm::*handler)()) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, handler] { guard([=, this] { (this->*handler)(); }); });
    };
    bind("dxBarBtnGitFetch", &TMainForm::dxBarBtnGitFetchClick);
    bind("dxBarBtnGitPull", &TMainForm::dxBarBtnGitPullClick);
    bind("dxBarBtnGitPush", &TMainForm::dxBarBtnGitPushClick);
    bind("dxBarBtnGitSync", &TMainForm::dxBarBtnGitSyncClick);
    connect(GitMenu, &QMenu::aboutToShow, this, [this] { guard([this] { GitMenuPopup(); }); });
}

bool TMainForm::gitConfigured() const
{
    if (!m_root || m_projectFile.isEmpty())
        return false;
    for (const char *name : {"GitRemoteUrl", "GitUserName", "GitPassword"}) {
        if (m_root->Setting(QString::fromLatin1(name)).toString().isEmpty())
            return false;
    }
    return true;
}

void TMainForm::GitMenuPopup()
{
    const bool enabled = gitConfigured();
    for (const char *name : {"dxBarBtnGitPull", "dxBarBtnGitPush", "dxBarBtnGitSync"})
        action(QString::fromLatin1(name))->setEnabled(enabled);
}

void TMainForm::showGitLastError()
{
    const QString error = m_root->Project()->LastError();
    if (!error.isEmpty())
        showError(error);
}

void TMainForm::dxBarBtnGitFetchClick()
{
    TWaitCursor cursor;
    ShowGitBranch();
}

void TMainForm::dxBarBtnGitPullClick()
{
    TWaitCursor cursor;
    ShowGitBranch();
    if (!StatusPanelText(0).contains(kBehind))
        return;
    SetStatusPanel(0, tr("Pulling..."));
    statusBar()->repaint();
    if (m_root->GitPull(m_projectFile)) {
        RevertToHead();
        return;
    }
    ShowGitBranch();
    showGitLastError();
}

void TMainForm::dxBarBtnGitPushClick()
{
    TWaitCursor cursor;
    ShowGitBranch();
    if (!StatusPanelText(0).contains(kAhead))
        return;
    SetStatusPanel(0, tr("Pushing..."));
    statusBar()->repaint();
    m_root->GitPush(m_projectFile);
    ShowGitBranch();
    showGitLastError();
}

void TMainForm::dxBarBtnGitSyncClick()
{
    TWaitCursor cursor;
    ShowGitBranch();
    const QString before = StatusPanelText(0);
    if (before.isEmpty())
        return;
    SetStatusPanel(0, tr("Synchronizing..."));
    statusBar()->repaint();
    if (m_root->GitSync(m_projectFile) && before.contains(kBehind)) {
        RevertToHead();
        return;
    }
    ShowGitBranch();
    showGitLastError();
}

// Through the revert path of the history: the open project's save question, the file kept as
// a saved version, then the reopen, which shows the Git state again.
void TMainForm::RevertToHead()
{
    // A copy: closing the project empties m_projectFile on the way.
    const QString projectFile = m_projectFile;
    if (projectFile.isEmpty())
        return;
    revertToVersion(projectFile, std::make_shared<THeadVersion>());
}

void TMainForm::FetchTimerTimer()
{
    QTimer *fetch = timer(QStringLiteral("FetchTimer"));
    if (!StatusPanelVisible(0) || m_projectFile.isEmpty() || !m_root)
        return;
    const bool autoFetch
        = TSettingsStore::parseBool(m_root->Setting(QStringLiteral("GitAutoFetch")).toString()).value_or(false);
    if (!autoFetch) {
        fetch->stop();
        return;
    }
    try {
        ShowGitBranch();
    } catch (...) {
        // An automatic fetch that fails is tried again at the next tick.
    }
}
