#pragma once

// "Code Editor": the modal editor of one piece of code (a file, a caller's text) or of the
// project's global script and style sheet lists.
#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QPushButton;
class QTabWidget;
class TCodeEditor;
class KTVProject;

enum TpsLanguage { psCSS = 0, psVBScript = 1, psPHP = 2, psHTML = 3, psJavaScript = 4 };

class TfrmCodeEditor : public QDialog
{
    Q_OBJECT
public:
    // The project gives the global lists; null when the caller edits a file or a text.
    explicit TfrmCodeEditor(QWidget *parent = nullptr, KTVProject *project = nullptr);
    ~TfrmCodeEditor() override;

    TpsLanguage Language() const { return FLanguage; }
    void SetLanguage(TpsLanguage language);

    // False and nothing shown for a blank name; "File does not exist." and false for a missing
    // file. Saved (UTF-8, the file's own line breaks, through a temporary file) when OK closed a
    // changed text. True when OK closed the dialog. Read and write errors throw.
    bool EditFile(const QString &fileName);
    // The text goes back into the argument only when OK closed a changed text.
    bool EditString(QString &text);
    bool Modified() const;

    // The global lists mode: the "Code" tab hidden, the two global tabs shown.
    void ShowGlobalLists();
    // Each editor's lines joined by "|" (only meaningful after OK).
    QString GlobalScripts() const;
    QString GlobalStylesheets() const;
    bool GlobalScriptsModified() const;
    bool GlobalStylesheetsModified() const;

    // A "|" list as the editor's lines, and back.
    static QString listAsLines(const QString &list);
    static QString linesAsList(const QString &lines);

    QTabWidget *pcCodeEdit = nullptr;
    QWidget *tsCode = nullptr;
    QWidget *tsScript = nullptr;
    QWidget *tsStylesheet = nullptr;
    TCodeEditor *smEditor = nullptr;
    TCodeEditor *smScript = nullptr;
    TCodeEditor *smStylesheet = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

    // The Help button of every editor opens the program's help at its start page through this;
    // the main window sets it up once (every caller of the editor gets a working Help).
    static void SetHelpOpener(std::function<void(const QString &page)> opener);
    // The Help button's handler.
    void btnHelpClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *globalTab(const char *name, const QString &toolbar, TCodeEditor *&editor);

    TpsLanguage FLanguage = psHTML;
    KTVProject *m_project = nullptr;
    bool m_globalLists = false;
};
