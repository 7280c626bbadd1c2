#pragma once

// "Code Repository": the non-modal window that lists the base folder's snippets for the kind of
// code being edited and inserts the chosen one into the event editor, rendered first when it
// holds template tags.
#include "generation/CodeSnippets.h"

#include <QWidget>

#include <vector>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TMainForm;

class TfrmCodeRepository : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCodeRepository(TMainForm *mainForm);
    ~TfrmCodeRepository() override;

    int CodeType() const { return m_type; }
    // Sets the kind of code (0 server, 1 client, 2 template); a change reloads the list.
    void setCodeType(int codeType);
    void LoadCode();
    // Inserts the selected snippet (after its render); false when nothing is selected.
    bool Add();
    bool Rendering() const;
    const std::vector<Generation::TCodeSnippet> &Snippets() const { return m_snippets; }
    // Selects the row of the snippet with that id.
    void selectSnippet(int id);

    QTreeWidget *grdCode = nullptr;
    QTabWidget *pcCode = nullptr;
    QPlainTextEdit *mmCode = nullptr;
    QPlainTextEdit *mmDescription = nullptr;
    QPlainTextEdit *mmScript = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnClose = nullptr;

signals:
    // After an Add: the text was inserted, or a render failed.
    void added(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    const Generation::TCodeSnippet *selected() const;
    void showSelected();
    void renderFinished(bool ok, const QString &text, const QString &output);

    TMainForm *m_mainForm;
    bool m_placed = false;
    int m_type = 0;
    int m_newId = -1;
    std::vector<Generation::TCodeSnippet> m_snippets;
    Generation::TSnippetRenderer *m_renderer = nullptr;
};
