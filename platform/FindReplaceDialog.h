#pragma once

// The small find and find-and-replace dialog of the code editor. It is non-modal and keeps
// what was last done, so that "Find next" can repeat it.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TCodeEditor;

class TFindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Action { None, Find, Replace };

    TFindReplaceDialog(TCodeEditor *editor, QWidget *parent = nullptr);

    // Shows the dialog for finding, or for finding and replacing.
    void open(bool replace);

    // The steps the buttons take; true when a match was found (and replaced).
    bool findNext();
    bool replaceNext();
    int replaceAll();
    // Repeats the last action; nothing before the first.
    bool repeat();
    Action lastAction() const { return m_last; }
    // The dialog may be shared: the editor it works on from now on.
    void setEditor(TCodeEditor *editor) { m_editor = editor; }
    TCodeEditor *editor() const { return m_editor; }

    QLineEdit *edFind = nullptr;
    QLineEdit *edReplace = nullptr;
    QCheckBox *chkCase = nullptr;
    QCheckBox *chkWholeWord = nullptr;

private:
    bool find(bool fromStart);

    TCodeEditor *m_editor;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_replaceAllButton = nullptr;
    Action m_last = Action::None;
};
