#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the Generate dialog and Git commands.
class TMainFormGit : public TMainFormPart<TMainFormGit>
{
public:
    // The Generate dialog of a run started from the Generate button; false: the run stops.
    bool runGenerateDialog();
    void dxBarBtnGitFetchClick();
    void dxBarBtnGitPullClick();
    void dxBarBtnGitPushClick();
    void dxBarBtnGitSyncClick();
    void GitMenuPopup();
    // Puts the project file as committed in place of the open one and reopens it.
    void RevertToHead();
    void connectGitCommands();

    void FetchTimerTimer();

protected:
    bool gitConfigured() const;
    void showGitLastError();

    TMainFormGit() = default;
    ~TMainFormGit() = default;
};
