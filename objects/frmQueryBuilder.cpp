/*
 * Runs a dialog in which one SQL statement is edited as text or as a diagram, tried on the
 * project's database and, on OK, turned into a view or custom view. The editor and the builder
 * each hold a copy of the statement: leaving a page carries it across, and SQL() reads the editor
 * alone. Execute prepares everything through FormShow, and done lets an accepted dialog close only
 * after FormCloseQuery agrees. Page changes made by code set m_switchingPage, so that pageChanged
 * ignores them, and then bring m_currentPage up to date.
 */
#include "objects/frmQueryBuilder.h"

#include "ui_frmQueryBuilder.h"

#include "ui/DialogService.h"
#include "app/MainForm.h"
#include "ui/qvMessageBoxDlg.h"
#include "database/DatabaseError.h"
#include "database/DatabaseFile.h"
#include "database/ViewDefinitions.h"
#include "database/dmUniDac.h"
#include "objects/ObjectKindList.h"
#include "objects/querybuilder/QueryBuilderWidget.h"
#include "objects/querybuilder/ResultCells.h"
#include "platform/CodeEditor.h"
#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"

#include <Qsci/qscicommandset.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QStringDecoder>

// Filled by the first dialog constructed and emptied by that dialog's destructor; later instances
// leave it alone.
TfrmQueryBuilder *frmQueryBuilder = nullptr;

namespace {

std::function<void()> &queryBuilderMaker()
{
    // A local static is built on first use, so setting the maker does not depend on the order in
    // which source files are initialised.
    static std::function<void()> make;
    return make;
}

const QString fileFilter = QStringLiteral("SQL Files (*.sql);;Text Files (*.txt);;All Files (*)");

// Compares the whole text: "select *" matches, "SELECT * FROM t" does not. Callers take a match as
// a statement the builder could not represent.
bool isSelectStar(const QString &sql)
{
    return sql.compare(QLatin1String("SELECT *"), Qt::CaseInsensitive) == 0;
}

// The text of a file: UTF-8 unless a byte-order mark says otherwise; the mark is dropped.
QString decodedFile(const QByteArray &bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder(bytes);
    // A mark left in the text would become the first character of the SQL statement.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

void setQueryBuilderMaker(std::function<void()> make)
{
    queryBuilderMaker() = std::move(make);
}

// The maker returns nothing: it is expected to construct the dialog, whose constructor fills
// frmQueryBuilder. With no dialog and no maker the result is null, so callers must check it.
TfrmQueryBuilder *queryBuilder()
{
    if (!frmQueryBuilder && queryBuilderMaker())
        queryBuilderMaker()();
    return frmQueryBuilder;
}

// The order matters: the controls need the generated form, connectHandlers needs the builder and
// the menu actions, and FormCreate sets starting values on all of them.
TfrmQueryBuilder::TfrmQueryBuilder(TMainForm *mainForm)
    : QDialog(mainForm), m_mainForm(mainForm), ui(std::make_unique<Ui::frmQueryBuilder>())
{
    ui->setupUi(this);
    buildControls();
    buildMenu();
    connectHandlers();
    FormCreate();
    if (!frmQueryBuilder)
        frmQueryBuilder = this;
}

TfrmQueryBuilder::~TfrmQueryBuilder()
{
    // The comparison keeps a second dialog from clearing the pointer to the first when it goes.
    if (frmQueryBuilder == this)
        frmQueryBuilder = nullptr;
}

// This and the following accessors hand out widgets that belong to the dialog; callers must not
// delete them or keep them beyond its life.
QTabWidget *TfrmQueryBuilder::Pages() const
{
    return ui->Pages;
}
QWidget *TfrmQueryBuilder::tsSQLBuilder() const
{
    return ui->tsSQLBuilder;
}
QWidget *TfrmQueryBuilder::tsSQL() const
{
    return ui->tsSQL;
}
QWidget *TfrmQueryBuilder::tsResult() const
{
    return ui->tsResult;
}
QLineEdit *TfrmQueryBuilder::edName() const
{
    return ui->edName;
}
QAbstractButton *TfrmQueryBuilder::btnCopySettings() const
{
    return ui->btnCopySettings;
}
QAbstractButton *TfrmQueryBuilder::tbTables() const
{
    return ui->tbTables;
}
QDialogButtonBox *TfrmQueryBuilder::DialogButtons() const
{
    return ui->DialogButtons;
}
QTableView *TfrmQueryBuilder::DBGrid() const
{
    return ui->DBGrid;
}

void TfrmQueryBuilder::buildControls()
{
    m_builder = new qb::QueryBuilderWidget(ui->tsSQLBuilder);
    m_builder->setObjectName(QStringLiteral("FQueryBuilder"));
    ui->BuilderLayout->addWidget(m_builder);
    // The toolbar's last caption is long: the dialog opens wide enough to show all of it.
    ui->btnCopySettings->setMinimumWidth(ui->btnCopySettings->sizeHint().width());
    // Takes the larger value in each direction: a 640 x 480 dialog with a minimum hint of 700 x
    // 400 becomes 700 x 480.
    resize(size().expandedTo(minimumSizeHint()));
    m_mmSQL = new TCodeEditor(ui->docSQL);
    m_mmSQL->setObjectName(QStringLiteral("mmSQL"));
    m_mmSQL->setScheme(TCodeScheme::SQL);
    m_mmSQL->setTabWidth(4);
    m_mmSQL->setAutoIndent(true);
    m_mmSQL->setAutoCompletionSource(QsciScintilla::AcsNone);
    // Undo and redo come from the key release (mmSQLKeyUp), so the editor's own bindings go.
    for (const int key :
         {(Qt::CTRL | Qt::Key_Z).toCombined(), (Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toCombined()}) {
        // A command can have a main and an alternate key. Only the one that matches is cleared, so
        // another key bound to the same command keeps working; an unbound key gives null.
        if (QsciCommand *command = m_mmSQL->standardCommands()->boundTo(key))
            command->key() == key ? command->setKey(0) : command->setAlternateKey(0);
    }
    m_mmSQL->installEventFilter(this);
    ui->docSQLLayout->addWidget(m_mmSQL);
    m_result = new QStandardItemModel(this);
    ui->DBGrid->setModel(m_result);
    // Keeps Enter in another control from pressing OK, which would start the closing checks and
    // the creation of the object.
    ui->DialogButtons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    ui->DialogButtons->button(QDialogButtonBox::Ok)->setDefault(false);
}

void TfrmQueryBuilder::buildMenu()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("miFile"));
    m_actLoad = file->addAction(QStringLiteral("&Load SQL..."));
    m_actLoad->setObjectName(QStringLiteral("miLoad"));
    m_actSaveAs = file->addAction(QStringLiteral("&Save SQL As..."));
    m_actSaveAs->setObjectName(QStringLiteral("miSaveAs"));
    m_actSaveAs->setShortcut(Qt::Key_F2);
    file->addSeparator();
    m_actExit = file->addAction(QStringLiteral("Exit"));
    m_actExit->setObjectName(QStringLiteral("miExit"));
    m_actExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    QMenu *query = menuBar->addMenu(QStringLiteral("&Query"));
    m_actExecute = query->addAction(QStringLiteral("&Execute"));
    m_actExecute->setObjectName(QStringLiteral("miExecute"));
    m_actExecute->setShortcut(Qt::Key_F9);
    m_actClear = query->addAction(QStringLiteral("&Clear"));
    m_actClear->setObjectName(QStringLiteral("miClear"));
    for (QAction *action : {m_actLoad, m_actSaveAs, m_actExit, m_actExecute, m_actClear})
        action->setShortcutContext(Qt::WindowShortcut);
    // The actions also belong to the dialog itself, so their window-wide shortcuts do not hang on
    // the menu alone.
    addActions({m_actLoad, m_actSaveAs, m_actExit, m_actExecute, m_actClear});
    layout()->setMenuBar(menuBar);
    connect(file, &QMenu::aboutToShow, this, [this] { guard([this] { miFilePopup(); }); });
}

// A toolbar button with a menu counterpart triggers that action instead of calling the handler, so
// both routes share one guarded call. Buttons without a menu item call their handler directly.
void TfrmQueryBuilder::connectHandlers()
{
    connect(m_actLoad, &QAction::triggered, this, [this] { guard([this] { miLoadClick(); }); });
    connect(ui->tbLoad, &QToolButton::clicked, m_actLoad, &QAction::trigger);
    connect(m_actSaveAs, &QAction::triggered, this, [this] { guard([this] { miSaveAsClick(); }); });
    connect(ui->tbSaveAs, &QToolButton::clicked, m_actSaveAs, &QAction::trigger);
    connect(m_actExit, &QAction::triggered, this, [this] { guard([this] { miExitClick(); }); });
    connect(m_actExecute, &QAction::triggered, this,
            [this] { guard([this] { tbExecuteClick(); }); });
    connect(ui->tbExecute, &QToolButton::clicked, m_actExecute, &QAction::trigger);
    connect(m_actClear, &QAction::triggered, this, [this] { guard([this] { tbClearClick(); }); });
    connect(ui->tbClear, &QToolButton::clicked, m_actClear, &QAction::trigger);
    connect(ui->tbTables, &QToolButton::clicked, this,
            [this] { guard([this] { tbTablesClick(); }); });
    connect(ui->btnCopySettings, &QToolButton::clicked, this,
            [this] { guard([this] { btnCopySettingsClick(); }); });
    connect(ui->edName, &QLineEdit::textChanged, this,
            [this] { guard([this] { edNameCurChange(); }); });
    connect(ui->DialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->DialogButtons, &QDialogButtonBox::helpRequested, this,
            [this] { guard([this] { DialogButtonsClickHelp(); }); });
    // Connected without guard because pageChanged guards only its inner question and must still
    // reset m_switchingPage afterwards.
    connect(ui->Pages, &QTabWidget::currentChanged, this, &TfrmQueryBuilder::pageChanged);
    connect(m_builder, &qb::QueryBuilderWidget::sqlUpdated, this,
            [this] { guard([this] { SQLBuilderSQLUpdated(); }); });
    connect(&m_builder->builder(), &qb::QueryBuilder::sqlError, this,
            [this](const QString &sql, const qb::ParseError &error) {
                FQueryBuilderSQLError(sql, error);
            });
}

// Handlers report failures by throwing, and an exception must not escape into Qt's event loop. The
// main form's guard takes over when there is one; otherwise the message of a standard exception is
// shown here.
void TfrmQueryBuilder::guard(const std::function<void()> &body)
{
    if (m_mainForm) {
        m_mainForm->guard(body);
        return;
    }
    try {
        body();
    } catch (const std::exception &error) {
        showBox(QString::fromLocal8Bit(error.what()), mtError);
    }
}

void TfrmQueryBuilder::showBox(const QString &text, int kind)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(text, TMsgDlgType(kind), mbOK, 0);
}

// ---- properties

QString TfrmQueryBuilder::SQL() const
{
    // Reads the editor only, so changes made in the diagram must have been copied there first, as
    // FormCloseQuery does through PagesPageChanging.
    return qb::NormalizeSQL(m_mmSQL->text());
}

QString TfrmQueryBuilder::Name() const
{
    return ui->edName->text();
}

// Call it after SetQBMode, which supplies m_caption and sets a title without the name. The name is
// also kept as m_initialName, for DecideClose to compare with what the field holds at closing.
void TfrmQueryBuilder::SetName(const QString &name)
{
    m_initialName = name;
    ui->edName->setText(name);
    setWindowTitle(m_caption + QStringLiteral(" - ") + name);
}

// The SQL editor mode creates nothing, so the name, the copy button, OK and Help disappear and the
// remaining button reads "Close".
void TfrmQueryBuilder::SetQBMode(qb::TqbMode mode)
{
    m_qbMode = mode;
    m_caption = mode == qb::qbView ? QStringLiteral("View") : QStringLiteral("Custom View");
    const bool editor = mode == qb::qbSQLEditor;
    ui->lblName->setVisible(!editor);
    ui->edName->setVisible(!editor);
    ui->btnCopySettings->setVisible(!editor);
    ui->DialogButtons->button(QDialogButtonBox::Ok)->setVisible(!editor);
    ui->DialogButtons->button(QDialogButtonBox::Help)->setVisible(!editor);
    ui->DialogButtons->button(QDialogButtonBox::Cancel)
        ->setText(editor ? QStringLiteral("Close") : QStringLiteral("Cancel"));
    setWindowTitle(editor ? QStringLiteral("SQL Editor") : m_caption);
}

bool TfrmQueryBuilder::resultTabVisible() const
{
    return ui->Pages->isTabVisible(ui->Pages->indexOf(ui->tsResult));
}

void TfrmQueryBuilder::setResultTabVisible(bool visible)
{
    // Hiding leaves the page in the tab widget, so indexOf keeps finding it.
    ui->Pages->setTabVisible(ui->Pages->indexOf(ui->tsResult), visible);
}

// ---- lifecycle

bool TfrmQueryBuilder::Execute()
{
    FormShow();
    // FormCloseQuery runs its checks only while this is set; the scope guard resets it even if
    // exec is left by an exception.
    m_showing = true;
    const auto notShowing = qScopeGuard([this] { m_showing = false; });
    return exec() == QDialog::Accepted;
}

// Sets the defaults a new dialog starts with: no result page, the generic SQL type, an empty
// statement and view mode.
void TfrmQueryBuilder::FormCreate()
{
    setResultTabVisible(false);
    m_builder->setTreeVisible(ui->tbTables->isChecked());
    m_qbType = qb::qbSQL;
    m_sql.clear();
    updateCopySettingsLook();
    SetQBMode(qb::qbView);
}

// Prepares each showing from nothing. The type comes first because LoadMetadata quotes names by
// it, the metadata comes before the parse so that the builder knows the tables, and clearing comes
// before the statement is loaded because it empties both the editor and the builder.
void TfrmQueryBuilder::FormShow()
{
    TWindowPlacement(TSettingsStore::program(), QStringLiteral("CustomViewForm"), QSize(640, 480))
        .restore(*this);
    m_result->clear();
    // Changing the page emits currentChanged at once; the flag keeps pageChanged from treating it
    // as the user's choice. The SQL page is made current first so that SQLBuilderSQLUpdated
    // ignores the clearing and parsing below.
    m_switchingPage = true;
    ui->Pages->setCurrentWidget(ui->tsSQL);
    m_currentPage = ui->Pages->currentIndex();
    m_switchingPage = false;
    m_builder->builder().setType(m_qbType);
    m_mmSQL->setSqlDialect(m_qbType == qb::qbMySQL ? TSqlDialect::MySQL : TSqlDialect::Common);
    LoadMetadata();
    tbClearClick();
    bool parsed = false;
    try {
        m_builder->builder().loadSql(m_sql);
        // An empty result or a bare "SELECT *" counts as not parsed, even though loadSql did not
        // throw.
        parsed = !isSelectStar(m_builder->sql()) && !m_builder->sql().isEmpty();
    } catch (const std::exception &) {
        parsed = false;
    }
    const qb::PageChoice choice = qb::ChoosePage(m_sql, parsed, m_qbMode);
    // Puts back the text exactly as given instead of the builder's version of it. Marked
    // unmodified, it is not parsed again when the user turns to the Builder page.
    if (!m_sql.isEmpty())
        setEditorText(m_sql, false);
    m_switchingPage = true;
    ui->Pages->setCurrentWidget(choice.builderPage ? ui->tsSQLBuilder : ui->tsSQL);
    m_currentPage = ui->Pages->currentIndex();
    m_switchingPage = false;
    // The error shown is the one that FQueryBuilderSQLError stored during loadSql above.
    if (choice.showParseError)
        ShowParseError();
}

// Both accept and reject end here. Only an accepted dialog is checked, and a refusal returns
// before the base call, which leaves the dialog open; Cancel always gets through.
void TfrmQueryBuilder::done(int result)
{
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    FormClose();
    QDialog::done(result);
}

// Creates the object as part of the question whether the dialog may close, so a failed creation
// returns false and the user can correct the input.
bool TfrmQueryBuilder::FormCloseQuery()
{
    // Outside Execute, or in the SQL editor mode, there is nothing to create and nothing to check.
    if (!m_showing || m_qbMode == qb::qbSQLEditor)
        return true;
    // With null arguments this only copies the diagram into the editor when the Builder page is
    // current; it has to happen before SQL() is read below.
    PagesPageChanging(nullptr, nullptr);
    qb::CloseInputs inputs;
    inputs.mode = m_qbMode;
    inputs.editMode = m_editMode;
    inputs.name = ui->edName->text();
    inputs.initialName = m_initialName;
    inputs.sql = SQL();
    inputs.nameExists = [this](const QString &name) { return objectExists(name); };
    const qb::CloseDecision decision = qb::DecideClose(inputs);
    // Objects are created under the trimmed name, so " v1 " becomes "v1", while DecideClose
    // receives the text as typed.
    QString name = ui->edName->text().trimmed();
    switch (decision.action) {
    case qb::CloseAction::Refuse:
        showBox(decision.message, mtError);
        if (decision.focusName)
            ui->edName->setFocus();
        return false;
    // Neither action creates anything here; with CallerRenames the new name is left to the code
    // that opened the dialog.
    case qb::CloseAction::Close:
    case qb::CloseAction::CallerRenames:
        return true;
    case qb::CloseAction::AddCustomView: {
        m_mainForm->ROOT()->AddCustomView(name, inputs.sql, CopySettings());
        // The outcome is read from the project's last error, so it must be fetched right after the
        // call and before anything else uses the project.
        const QString error = m_mainForm->ROOT()->Project()->LastError();
        if (!error.isEmpty()) {
            showBox(error, mtError);
            return false;
        }
        return true;
    }
    case qb::CloseAction::CreateView: {
        // DoView gets a copy, so the model receives inputs.sql whatever happens to this one. The
        // name, in contrast, is written back to the field after the call.
        QString sql = inputs.sql;
        // The database comes first: if the view is not created there, the model stays untouched
        // and the dialog open.
        if (!m_mainForm->DoView(QStringLiteral("CREATE"), name, sql))
            return false;
        ui->edName->setText(name);
        m_mainForm->ROOT()->AddDatabaseView(name, inputs.sql, CopySettings());
        const QString error = m_mainForm->ROOT()->Project()->LastError();
        if (!error.isEmpty()) {
            showBox(error, mtError);
            return false;
        }
        return true;
    }
    }
    return true;
}

// Looks in the tree's list first and then in the project's model, where case is ignored: "orders"
// is taken if "ORDERS" exists.
bool TfrmQueryBuilder::objectExists(const QString &name) const
{
    if (m_mainForm->ObjectKindList().indexOf(name) >= 0)
        return true;
    // Objects the tree has not listed yet still hold their name in the model.
    const KTVPtr root = m_mainForm->ROOT();
    if (!root || root->DatabaseCount() < 1)
        return false;
    const KTVDatabasePtr database = root->Project()->Database();
    for (int i = 1; database && i <= database->ObjectCount(); ++i) {
        if (const KTVTablePtr table = database->ObjectByIndex(i);
            table && table->TblName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Runs for OK and Cancel alike. The placement is stored under the same key and default size that
// FormShow restores from, so the two must change together.
void TfrmQueryBuilder::FormClose()
{
    if (dmUniDac)
        dmUniDac->Close();
    TWindowPlacement(TSettingsStore::program(), QStringLiteral("CustomViewForm"), QSize(640, 480))
        .save(*this);
}

// ---- pages

void TfrmQueryBuilder::pageChanged(int index)
{
    if (m_switchingPage)
        return;
    // The tab widget has already switched when the signal arrives, so the page being left is known
    // only from m_currentPage. Going from page 1 to page 0 first returns to 1, asks, and then
    // moves to 0 or stays at 1.
    const int from = m_currentPage;
    bool allowed = true;
    m_switchingPage = true;
    ui->Pages->setCurrentIndex(from); // the page being left is current while it is asked
    // If the question throws and guard returns, allowed is still true and the change goes through.
    guard([&] { allowed = PagesPageChanging(ui->Pages, ui->Pages->widget(index)); });
    ui->Pages->setCurrentIndex(allowed ? index : from);
    m_switchingPage = false;
    m_currentPage = ui->Pages->currentIndex();
}

// Carries the statement to the page that will need it and tells whether the change may happen.
// Leaving the Builder page always succeeds; leaving the SQL page for the builder can be refused.
// Calls with a null Sender skip the parse and serve only to copy the diagram.
bool TfrmQueryBuilder::PagesPageChanging(QObject *Sender, QWidget *newPage)
{
    QWidget *current = ui->Pages->currentWidget();
    if (current == ui->tsSQLBuilder) {
        // An empty diagram leaves the editor's text as it is.
        if (!m_builder->sql().isEmpty())
            setEditorText(m_builder->sql(), false);
        return true;
    }
    // Only text changed since the last transfer is parsed; untouched text lets the page change at
    // once and keeps the current diagram.
    if (Sender && current == ui->tsSQL && newPage == ui->tsSQLBuilder && m_mmSQL->isModified()) {
        // Drops the error of an earlier attempt, so the message below can only belong to this
        // parse.
        ClearParserError();
        bool allowed = false;
        try {
            m_builder->builder().loadSql(m_mmSQL->text());
            allowed = !isSelectStar(m_builder->sql());
        } catch (const std::exception &) {
            allowed = false;
        }
        // After a refusal the text stays marked as modified, so the next attempt parses it again;
        // after success the mark goes.
        m_mmSQL->setModified(!allowed);
        if (!allowed)
            ShowParseError();
        return allowed;
    }
    return true;
}

void TfrmQueryBuilder::setEditorText(const QString &text, bool modified)
{
    m_mmSQL->setText(text);
    // Set last, since replacing the text affects the editor's modified state by itself.
    m_mmSQL->setModified(modified);
}

void TfrmQueryBuilder::SQLBuilderSQLUpdated()
{
    // The diagram's changes reach the editor; a statement read into the builder from the SQL
    // page or a file keeps the text as the user wrote it, and one the builder could not
    // represent ("SELECT *") never replaces it.
    if (ui->Pages->currentWidget() != ui->tsSQLBuilder)
        return;
    const QString sql = m_builder->sql();
    // Equal text is not set again, because setText would reset the cursor for nothing.
    if (!isSelectStar(sql) && m_mmSQL->text() != sql)
        m_mmSQL->setText(sql);
}

void TfrmQueryBuilder::FQueryBuilderSQLError(const QString &, const qb::ParseError &error)
{
    // Only stores the error, because the signal arrives in the middle of loadSql; ShowParseError
    // displays it once the page change or the opening is settled.
    m_parserError = {error.message(), error.token(), error.line(), error.column(), error.offset()};
}

void TfrmQueryBuilder::ClearParserError()
{
    m_parserError = {};
}

void TfrmQueryBuilder::ShowParseError()
{
    // Nothing is shown unless the builder reported an error since the last ClearParserError.
    if (m_parserError.ErrMsg.isEmpty())
        return;
    showBox(QStringLiteral("The SQL cannot be parsed and displayed visually by query builder.\r\n"
                           "\r\nError: %1\r\n\r\nCheck the syntax of SQL. You can verify by "
                           "executing it. If the SQL works, it can\r\nbe used as normal.")
                .arg(m_parserError.ErrMsg),
            mtWarning);
}

// ---- metadata

void TfrmQueryBuilder::LoadMetadata()
{
    qb::Metadata &metadata = m_builder->builder().metadata();
    const KTVPtr root = m_mainForm ? m_mainForm->ROOT() : nullptr;
    const KTVDatabasePtr database =
        root && root->DatabaseCount() > 0 ? root->Project()->Database() : nullptr;
    const int count = database ? database->ObjectCount() : 0;
    // A count above zero proves that the main form, root and database exist, so the code below
    // uses them without further checks.
    if (count == 0)
        return;
    m_mainForm->SetBookmark();
    metadata.beginUpdate();
    // Ends the update and returns to the bookmark even when an exception leaves the loop, so that
    // both pairs stay balanced.
    const auto restore = qScopeGuard([&] {
        metadata.endUpdate();
        m_mainForm->GotoBookmark();
    });
    metadata.clear();
    // Tables, fields and both ends of a relation are quoted by this one function, so a relation's
    // names match the entries they refer to.
    const auto quoted = [this](const QString &name) {
        return qb::QuoteMetadataName(
            name, m_qbType, [this](const QString &n) { return m_mainForm->QuotedName(n); });
    };
    const KTVProjectPtr project = root->Project();
    for (int i = 1; i <= count; ++i) {
        const KTVTablePtr table = database->ObjectByIndex(i);
        // Tables not loaded yet are left out instead of being loaded here.
        if (!table || !table->Loaded())
            continue;
        const QString kind = table->TblType();
        if (kind != QLatin1String("TABLE") && kind != QLatin1String("VIEW"))
            continue;
        // The schema is passed for SQL Server alone; with other types the object is added with an
        // empty one.
        const QString schema = m_qbType == qb::qbMSSQL && !table->TblSchema().isEmpty()
                                   ? quoted(table->TblSchema())
                                   : QString();
        const int object = kind == QLatin1String("TABLE")
                               ? metadata.addTable(schema, quoted(table->TblName()))
                               : metadata.addView(schema, quoted(table->TblName()));
        const KTVFieldsPtr fields = table->Fields();
        for (int j = 1; fields && j <= fields->Count(); ++j) {
            const KTVFieldPtr field = fields->Item(j);
            if (!field)
                continue;
            metadata.addField(object, quoted(field->Name()),
                              qb::MapFieldType(field->AdoType(), true), field->Size(),
                              field->IsPrimaryKey(), field->FldTypeName());
        }
        // Relations are added to their master table. One that links Orders to Details is skipped
        // for every other table, and for Orders it passes the key fields, the name Details and its
        // matching fields.
        for (int k = 1; k <= project->RelationshipCount(); ++k) {
            const KTVRelationshipPtr relation = project->Relationship(k);
            if (!relation || relation->MasterTable() != table->TblName())
                continue;
            QStringList keys, children;
            for (int p = 1; p <= relation->FieldPairCount(); ++p) {
                // Both lists grow together, so in a key of two fields keys[1] belongs to
                // children[1].
                keys << quoted(relation->MasterField(p));
                children << quoted(relation->DetailField(p));
            }
            metadata.addRelation(object, keys, {}, quoted(relation->DetailTable()), children);
        }
    }
}

// ---- commands

void TfrmQueryBuilder::tbExecuteClick()
{
    QString text;
    QWidget *page = ui->Pages->currentWidget();
    // The result page holds no statement of its own to run.
    if (page == ui->tsResult)
        return;
    // Takes the text of the page in view; the next call then copies the diagram into the editor,
    // so the SQL page shows what was run.
    text = page == ui->tsSQLBuilder ? m_builder->sql() : m_mmSQL->text();
    PagesPageChanging(nullptr, nullptr);
    text = qb::NormalizeSQL(text);
    if (text.isEmpty())
        return;
    // A SELECT without FROM is turned away before a connection is opened and before the old result
    // is cleared.
    if (qb::IsSelect(text) && !qb::HasFromClause(text)) {
        showBox(noFromClauseText(), mtError);
        return;
    }
    m_result->clear();
    runStatement(text);
    // Execution never starts on the result page, so finding it current here means that this run
    // returned rows to display.
    if (ui->Pages->currentWidget() == ui->tsResult)
        ui->DBGrid->resizeColumnsToContents();
}

// Chooses the route by database type: MySQL and PostgreSQL go through the script when the project
// connects by URL, otherwise directly, as Oracle, SQLite and SQL Server do.
void TfrmQueryBuilder::runStatement(const QString &text)
{
    const TdbType type = m_mainForm->GetDbType();
    switch (type) {
    case dbMySQL:
    case dbPostgreSQL:
        if (m_mainForm->IsUrlConnect()) {
            runByScript(text);
            return;
        }
        runDirect(text);
        return;
    case dbOracle:
    case dbSQLite:
    case dbMSSQL:
        runDirect(text);
        return;
    case dbAccess:
        showBox(QStringLiteral("SQL cannot be executed on a Microsoft Access database here."),
                mtError);
        return;
    default:
        if (!m_connectionString.isEmpty())
            showBox(QStringLiteral("SQL cannot be executed on this type of database here."),
                    mtError);
        return;
    }
}

void TfrmQueryBuilder::runByScript(const QString &text)
{
    const Database::TScriptResult result = m_mainForm->GetXMLSchema(4, text, false);
    // Only an integer outcome of 0 or more is confirmed: 0 shows the message, while -1 or another
    // kind of outcome shows nothing here.
    if (result.outcome == Database::TScriptOutcome::Integer && result.number >= 0)
        showBox(executedText(), mtInformation);
}

// Through the connection module as the direct route of the database views; the rows are
// copied out and the module is closed before they show, so no other user of the module can
// empty the grid.
void TfrmQueryBuilder::runDirect(const QString &text)
{
    const KTVPtr root = m_mainForm->ROOT();
    const KTVDatabasePtr database =
        root && root->DatabaseCount() > 0 ? root->Project()->Database() : nullptr;
    if (!database)
        return;
    const TdbType type = m_mainForm->GetDbType();
    Database::TOpenArgs args;
    args.ProviderName = Database::viewProviderName(type);
    args.Server = database->DbHost();
    args.Port = database->DbPort();
    args.Username = database->DbUID();
    args.Password = database->DbPWD();
    // SQLite needs a file instead of a database name, so its path is resolved together with the
    // project file's location.
    args.Database = type == dbSQLite ? Database::resolveDatabaseFile(database->DbPhyPath(),
                                                                     m_mainForm->ProjectFile())
                                     : database->DbName();
    args.Schema = database->DbSchema();
    args.SslCaCert = database->DbSslCaCert();
    args.SslCert = database->DbSslCert();
    args.SslCipherList = database->DbSslCipherList();
    args.SslKey = database->DbSslKey();
    args.SslMode = database->DbSslMode();
    // Stands in when there is no shared module. Declared before the scope guard, it is destroyed
    // after it, so the guard's reference stays valid.
    TdmUniDac ownModule;
    TdmUniDac &module = dmUniDac ? *dmUniDac : ownModule;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Covers exits by exceptions that the handlers below do not catch.
    auto restore = qScopeGuard([&module] {
        module.Close();
        QApplication::restoreOverrideCursor();
    });
    bool select = qb::IsSelect(text);
    QString failure;
    try {
        module.HttpUrl = m_mainForm->GetHttpUrl();
        module.Open(args);
        // The false keeps Qt from opening the connection by itself, as module.Open has done so.
        // The query lives inside the try block and is gone before the module closes, because a
        // connection must not be closed under a live query.
        QSqlQuery query(QSqlDatabase::database(module.ConnectionName(), false));
        // Rows are read once from first to last, so the driver need not keep them all; it has to
        // be set before exec.
        query.setForwardOnly(true);
        if (!query.exec(text))
            throw TDatabaseError(query.lastError().text());
        if (select) {
            const QSqlRecord record = query.record();
            QStringList headers;
            for (int c = 0; c < record.count(); ++c)
                headers << record.fieldName(c);
            // Columns and headers are set before any row is read, so a SELECT that finds nothing
            // still shows its column names.
            m_result->setColumnCount(record.count());
            m_result->setHorizontalHeaderLabels(headers);
            while (query.next()) {
                QList<QStandardItem *> row;
                for (int c = 0; c < record.count(); ++c) {
                    auto *item =
                        new QStandardItem(qb::ResultCellText(query.value(c), QLocale::system()));
                    item->setEditable(false);
                    row << item;
                }
                // The model takes ownership of the row's items.
                m_result->appendRow(row);
            }
        }
    } catch (const TDatabaseError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    // The same steps are done by hand now, so that the module is closed and the cursor normal
    // before a message box waits for the user. Without dismiss they would run a second time on
    // return.
    restore.dismiss();
    module.Close();
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        showBox(failure, mtError);
        return;
    }
    if (select)
        showResultPage();
    else
        showBox(executedText(), mtInformation);
}

// The tab is made visible before it becomes current. The flag skips the question to the page being
// left, whose diagram tbExecuteClick has already copied into the editor.
void TfrmQueryBuilder::showResultPage()
{
    setResultTabVisible(true);
    m_switchingPage = true;
    ui->Pages->setCurrentWidget(ui->tsResult);
    m_currentPage = ui->Pages->currentIndex();
    m_switchingPage = false;
}

// Empties both copies of the statement, the stored error and the grid. FormShow relies on it too,
// before it loads its own statement.
void TfrmQueryBuilder::tbClearClick()
{
    ClearParserError();
    m_builder->builder().clear();
    setEditorText(QString(), false);
    m_result->clear();
    // The result page is about to be hidden, so the Builder page takes its place; any other page
    // stays current.
    if (ui->Pages->currentWidget() == ui->tsResult) {
        m_switchingPage = true;
        ui->Pages->setCurrentWidget(ui->tsSQLBuilder);
        m_currentPage = ui->Pages->currentIndex();
        m_switchingPage = false;
    }
    setResultTabVisible(false);
}

void TfrmQueryBuilder::tbTablesClick()
{
    m_builder->setTreeVisible(ui->tbTables->isChecked());
}

void TfrmQueryBuilder::miLoadClick()
{
    const QString path =
        DialogService::openFileName(this, QStringLiteral("Load SQL File"), {}, fileFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    // The exception reaches the guard that connectHandlers puts around this handler.
    if (!file.open(QIODevice::ReadOnly))
        throw KTVError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    const QString text = decodedFile(file.readAll());
    // On the SQL page the text counts as modified, so a later change to the Builder page parses it
    // again and reports what is wrong, which the silent attempt below does not.
    setEditorText(text, ui->Pages->currentWidget() == ui->tsSQL);
    ClearParserError();
    try {
        m_builder->builder().loadSql(text);
    } catch (const std::exception &) {
        // What the builder cannot show stays on the SQL page.
    }
}

void TfrmQueryBuilder::miSaveAsClick()
{
    QString path =
        DialogService::saveFileName(this, QStringLiteral("Save SQL File"), {}, fileFilter);
    if (path.isEmpty())
        return;
    // "query" becomes "query.sql", while "query.txt" keeps its own suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".sql");
    // The file is written from the editor, so the diagram's statement has to be copied there
    // first.
    if (ui->Pages->currentWidget() == ui->tsSQLBuilder)
        setEditorText(m_builder->sql(), false);
    QFile file(path);
    // The text goes out as UTF-8 without a byte-order mark, which decodedFile reads back by
    // default.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(m_mmSQL->text().toUtf8()) < 0)
        throw KTVError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

void TfrmQueryBuilder::miExitClick()
{
    // Ends like Cancel: no closing check runs, but done still saves the window's placement.
    reject();
}

void TfrmQueryBuilder::miFilePopup()
{
    // The diagram's own items (none shown in the menu) follow the Builder page.
}

void TfrmQueryBuilder::edNameCurChange()
{
    if (m_qbMode != qb::qbSQLEditor)
        setWindowTitle(m_caption + QStringLiteral(" - ") + ui->edName->text());
}

void TfrmQueryBuilder::btnCopySettingsClick()
{
    // Flips the lowest bit, so clicks give 0, 1, 0 and so on; the mask keeps the value between 0
    // and 127.
    m_copySettingsTag = (m_copySettingsTag ^ 1) & 127;
    updateCopySettingsLook();
}

void TfrmQueryBuilder::updateCopySettingsLook()
{
    // The tag decides and the button follows: any value other than 0 shows it pressed, whatever
    // the click itself did to it.
    ui->btnCopySettings->setChecked(m_copySettingsTag != 0);
}

void TfrmQueryBuilder::DialogButtonsClickHelp()
{
    m_mainForm->OpenHelpFile(QStringLiteral("customviewsetup.htm"));
}

// Replaces the editor's own undo and redo keys, which buildControls removed. Every other event
// goes on to the base class.
bool TfrmQueryBuilder::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (watched == m_mmSQL && (press || event->type() == QEvent::KeyRelease)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Ctrl and Shift are compared, so further modifiers do not prevent a match.
        const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        const bool undo = key->key() == Qt::Key_Z && mods == Qt::ControlModifier;
        const bool redo =
            key->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier);
        // The press is swallowed (the editor would type a "z"); the release acts.
        if (undo || redo) {
            // Releases produced by auto-repeat are ignored, so holding the keys down undoes one
            // step and not a whole series.
            if (!press && !key->isAutoRepeat())
                undo ? m_mmSQL->undo() : m_mmSQL->redo();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
