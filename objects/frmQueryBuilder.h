#pragma once

#include "objects/querybuilder/DialogRules.h"
#include "objects/querybuilder/ParseError.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QDialogButtonBox;
class QLineEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class TCodeEditor;
class TMainForm;
class TWindowPlacement;
namespace Ui {
class frmQueryBuilder;
}
namespace qb {
class QueryBuilderWidget;
}

// The dialog in which the user writes the SELECT of a database view or a custom view, in the
// visual builder or as SQL text, tries it against the database and names the object; in SQL
// editor mode a free SQL editor. It lives for the whole run; the caller sets the mode, the
// dialect (TMainForm::SetupQueryBuilder), the name, the SQL and the edit mode, then Execute.
// Closing with OK checks the name and the SQL and adds the object (view and custom view modes).
class TfrmQueryBuilder : public QDialog
{
    Q_OBJECT
public:
    // The last error the builder's parser reported; ClearParserError empties it.
    struct TParserError
    {
        QString ErrMsg;
        QString Token;
        int LineNo = -1;
        int LinePos = -1;
        int SelStart = -1;
    };

    explicit TfrmQueryBuilder(TMainForm *mainForm);
    ~TfrmQueryBuilder() override;

    // Shows the dialog modally; true when it closed with OK.
    bool Execute();

    qb::TqbType QBType() const { return m_qbType; }
    void SetQBType(qb::TqbType type) { m_qbType = type; }
    // The SQL editor's text through NormalizeSQL.
    QString SQL() const;
    // The SQL to show when the dialog opens.
    void SetSQL(const QString &sql) { m_sql = sql; }
    QString ConnectionString() const { return m_connectionString; }
    void SetConnectionString(const QString &text) { m_connectionString = text; }
    bool CopySettings() const { return m_copySettingsTag != 0; }
    QString Name() const;
    void SetName(const QString &name);
    bool EditMode() const { return m_editMode; }
    void SetEditMode(bool editMode) { m_editMode = editMode; }
    qb::TqbMode QBMode() const { return m_qbMode; }
    void SetQBMode(qb::TqbMode mode);
    const TParserError &ParserError() const { return m_parserError; }

    // ---- handlers
    void FormCreate();
    void FormShow();
    void FormClose();
    // False keeps the dialog open (the failed check has shown why).
    bool FormCloseQuery();
    // Leaving the current page for `newPage`; the page control passes itself as Sender, the
    // dialog passes neither. False refuses the change.
    bool PagesPageChanging(QObject *Sender, QWidget *newPage);
    void tbExecuteClick();
    void tbClearClick();
    void tbTablesClick();
    void miLoadClick();
    void miSaveAsClick();
    void miExitClick();
    void miFilePopup();
    void edNameCurChange();
    void btnCopySettingsClick();
    void DialogButtonsClickHelp();
    void FQueryBuilderSQLError(const QString &sql, const qb::ParseError &error);
    void SQLBuilderSQLUpdated();
    void LoadMetadata();
    void ShowParseError();
    void ClearParserError();

    // ---- controls (each objectName is the designed name)
    QTabWidget *Pages() const;
    QWidget *tsSQLBuilder() const;
    QWidget *tsSQL() const;
    QWidget *tsResult() const;
    QLineEdit *edName() const;
    QAbstractButton *btnCopySettings() const;
    QAbstractButton *tbTables() const;
    QDialogButtonBox *DialogButtons() const;
    QTableView *DBGrid() const;
    TCodeEditor *mmSQL() const { return m_mmSQL; }
    qb::QueryBuilderWidget *FQueryBuilder() const { return m_builder; }
    // The result rows of the last SELECT Execute ran, copied out of the connection.
    QStandardItemModel *resultModel() const { return m_result; }
    bool resultTabVisible() const;

    // The texts of the SELECT check and of the routes (tests compare with them).
    static QString noFromClauseText()
    {
        return QStringLiteral("SELECT statement must contain a FROM clause.");
    }
    static QString executedText() { return QStringLiteral("SQL has been executed successfully."); }

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void connectHandlers();
    void pageChanged(int index);
    void setEditorText(const QString &text, bool modified);
    void setResultTabVisible(bool visible);
    void showResultPage();
    // Runs `text` on the database's route; false when nothing was run.
    void runStatement(const QString &text);
    void runDirect(const QString &text);
    void runByScript(const QString &text);
    void guard(const std::function<void()> &body);
    void showBox(const QString &text, int kind);
    bool objectExists(const QString &name) const;
    void updateCopySettingsLook();

    TMainForm *m_mainForm;
    std::unique_ptr<Ui::frmQueryBuilder> ui;
    qb::QueryBuilderWidget *m_builder = nullptr;
    TCodeEditor *m_mmSQL = nullptr;
    QStandardItemModel *m_result = nullptr;
    QAction *m_actExecute = nullptr;
    QAction *m_actClear = nullptr;
    QAction *m_actLoad = nullptr;
    QAction *m_actSaveAs = nullptr;
    QAction *m_actExit = nullptr;
    QString m_sql;
    qb::TqbType m_qbType = qb::qbSQL;
    qb::TqbMode m_qbMode = qb::qbView;
    bool m_editMode = false;
    QString m_caption;
    QString m_connectionString;
    QString m_initialName;
    int m_copySettingsTag = 1;
    TParserError m_parserError;
    int m_currentPage = 0;
    bool m_switchingPage = false;
    bool m_showing = false;
};

// The instance of the run; null before it is made and after it is gone.
extern TfrmQueryBuilder *frmQueryBuilder;

// The program makes its dialog when a command first needs it, not at start: `make` creates
// the instance (which sets frmQueryBuilder) and keeps it for the run.
void setQueryBuilderMaker(std::function<void()> make);
// The instance, made now when there is none and a maker is set; null when neither.
TfrmQueryBuilder *queryBuilder();
