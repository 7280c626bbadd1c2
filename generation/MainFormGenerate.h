#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the generation: the Generate command and the Generate tab.
class TMainFormGenerate : public TMainFormPart<TMainFormGenerate>
{
public:
    // Builds the Generate tab's controls; the frame calls it where it builds its pages.
    void buildGenerateTab();
    void TabGenerateShow();
    void TemplateFileOpenEditChange();
    void BrowEditDestFolderChange();
    void EditOutFileExtChange();
    void cbOutputFileNameChange();
    void chkbxLowercaseClick();
    void ExeBrowDestFolderDlg(QObject *sender);
    void ExeBrowDestFolderDlg(QLineEdit *box);
    void TemplateFileOpenEditButtonClick();
    // True from the start of a Generate command to its end: no second run starts meanwhile.
    bool GenerationRunning() const { return m_generationRunning; }
    // Thrown to end a run the user stopped; the run's guard catches it.
    struct TGenerationStopped
    {
    };

    class TProgressForm *ProgressForm = nullptr;
    QString ExecuteCommand;
    QString ExecuteDirectory;
    QLineEdit *TemplateFileOpenEdit = nullptr;
    QLineEdit *BrowEditDestFolder = nullptr;
    QComboBox *cbOutputFileName = nullptr;
    QLineEdit *EditOutFileExt = nullptr;
    class QCheckBox *chkbxLowercase = nullptr;
    QLineEdit *edStartPage = nullptr;
    class QCheckBox *chkRestore = nullptr;
    class QCheckBox *chkbxBrowse = nullptr;
    QLineEdit *edTestingURL = nullptr;
    class QPushButton *BtnGenerate = nullptr;

    // The Generate command; fromButton is the Generate button (the user picks pages first).
    virtual void BtnGenerateClick(bool fromButton);
    void dxBarBtnGenerateAllClick();
    void dxBarBtnGenerateLastClick();
    void CheckGenerationAborted();

protected:
    bool passGenerateChecks();
    void showCheckFailure(const struct TCheckFailure &failure);
    void focusCheckTarget(const struct TCheckFailure &failure);
    void runGeneration();
    void generateSteps(QString &generationScript);
    void openConsole();
    void saveWithoutGenAll();
    void runGenerator(const QString &generationScript);
    void finishCleanRun();
    void endFailedRun();
    void browseAfterGeneration();
    void connectGenerateTab();
    void fillGenerateTabFolders();
    void fillGenerateTabOptions();

    void refreshViewDefinitions();
    void goBackToBookmark() noexcept;

    bool m_generationRunning = false;

    TMainFormGenerate() = default;
    ~TMainFormGenerate() = default;
};
