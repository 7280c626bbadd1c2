/*
 * Lists code snippets in a tree grouped by type, previews the selected one and inserts it into the
 * main form's event editor. LoadCode() fills m_snippets and the tree together, and each snippet
 * row carries an ID that selected() uses as an index into m_snippets. Add() inserts plain snippets
 * at once; those that need rendering go to a TSnippetRenderer, and renderFinished() completes the
 * job later. In both cases the added() signal reports the outcome.
 */
#include "generation/frmCodeRepository.h"

#include "app/MainForm.h"
#include "ui/WaitCursor.h"
#include "ui/WindowFit.h"
#include "ui/qvMessageBoxDlg.h"
#include "platform/SettingsStore.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Generation;

namespace {

const QString kPlacement = QStringLiteral("CodeRepositoryForm");
// Set on snippet rows only. A group row has no value under this role, which is how the code tells
// the two apart.
constexpr int kIdRole = Qt::UserRole + 1;

QPlainTextEdit *readOnlyText(QWidget *parent, const char *name)
{
    auto *text = new QPlainTextEdit(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    text->setFont(font);
    return text;
}

} // namespace

// With Qt::Window the widget is a window of its own, yet it remains a child of the main form and
// is deleted with it.
TfrmCodeRepository::TfrmCodeRepository(TMainForm *mainForm)
    : QWidget(mainForm, Qt::Window), m_mainForm(mainForm)
{
    setObjectName(QStringLiteral("frmCodeRepository"));
    setWindowTitle(tr("Code Repository"));
    setMinimumWidth(658);
    resize(658, 466);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    grdCode = new QTreeWidget(splitter);
    grdCode->setObjectName(QStringLiteral("grdCode"));
    grdCode->setHeaderLabels({tr("Name"), tr("Version"), tr("Type"), tr("Author"), tr("File")});
    grdCode->setRootIsDecorated(true);
    pcCode = new QTabWidget(splitter);
    pcCode->setObjectName(QStringLiteral("pcCode"));
    mmCode = readOnlyText(pcCode, "mmCode");
    mmDescription = readOnlyText(pcCode, "mmDescription");
    mmDescription->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmScript = readOnlyText(pcCode, "mmScript");
    pcCode->addTab(mmCode, tr("Code"));
    pcCode->addTab(mmDescription, tr("Description"));
    pcCode->addTab(mmScript, tr("Script"));
    btnAdd = new QPushButton(tr("Add"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);
    // Add() always runs inside the main form's guard(), from the button as well as from a
    // double-click.
    connect(btnAdd, &QPushButton::clicked, this, [this] { m_mainForm->guard([this] { Add(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(grdCode, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    connect(grdCode, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // A double-click on a group row inserts nothing and keeps its usual effect of opening or
        // closing the group.
        if (item && item->data(0, kIdRole).isValid())
            m_mainForm->guard([this] { Add(); });
    });
    const QByteArray geometry =
        TSettingsStore::program().readBytes(kPlacement, QStringLiteral("Geometry"));
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

TfrmCodeRepository::~TfrmCodeRepository() = default;

void TfrmCodeRepository::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without a stored place the window opens over the main window, and it is whole on the
    // screen whatever was stored (a screen that has since shrunk or gone).
    if (!m_placed &&
        TSettingsStore::program().readBytes(kPlacement, QStringLiteral("Geometry")).isEmpty())
        App::centreOver(*this, *m_mainForm);
    else
        App::keepOnScreen(*this, m_mainForm);
    m_placed = true;
    // The "Script" tab is hidden at each showing, although showSelected() still fills its text.
    pcCode->setTabVisible(2, false);
    // The snippets are read again at each showing, so changes in the code folder appear when the
    // window is reopened.
    LoadCode();
}

// The place is written only here; the constructor and showEvent() read it back.
void TfrmCodeRepository::closeEvent(QCloseEvent *event)
{
    TSettingsStore::program().writeBytes(kPlacement, QStringLiteral("Geometry"), saveGeometry());
    QWidget::closeEvent(event);
}

// Accepts 0 to 2 and ignores other values as well as the current type. A hidden window only
// remembers the type, because showEvent() loads the list anyway.
void TfrmCodeRepository::setCodeType(int codeType)
{
    if (codeType < 0 || codeType > 2 || codeType == m_type)
        return;
    m_type = codeType;
    if (isVisible())
        LoadCode();
}

// Rebuilds list and tree from the "code" folder for the current type. Pointers obtained from
// selected() must not be kept across this call, since m_snippets is replaced.
void TfrmCodeRepository::LoadCode()
{
    TWaitCursor wait;
    btnAdd->setEnabled(false);
    btnClose->setEnabled(false);
    grdCode->clear();
    m_newId = -1;
    m_snippets = loadSnippets(m_mainForm->BaseFolder() + QStringLiteral("code"), m_type);
    QHash<QString, QTreeWidgetItem *> groups;
    for (const TCodeSnippet &snippet : m_snippets) {
        // A type not seen before gets a null entry in the hash, and the reference lets the new
        // group be stored straight into it. Types A, B, A thus give two groups in order of first
        // appearance, the first holding two rows.
        QTreeWidgetItem *&group = groups[snippet.Type];
        if (!group) {
            group = new QTreeWidgetItem(grdCode, {snippet.Type});
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
        }
        auto *row = new QTreeWidgetItem(
            group, {snippet.Name, snippet.Version, snippet.Type, snippet.Author, snippet.File});
        row->setData(0, kIdRole, snippet.ID);
        // Ends up as the ID of the last snippet loaded, or -1 when there are none.
        m_newId = snippet.ID;
    }
    grdCode->expandAll();
    // Done after expandAll(), because rows in collapsed groups would not count towards the width.
    for (int column = 0; column < grdCode->columnCount(); ++column)
        grdCode->resizeColumnToContents(column);
    btnAdd->setEnabled(true);
    btnClose->setEnabled(true);
}

// Making the row current also refreshes the preview through showSelected(). An unknown ID leaves
// the selection as it was.
void TfrmCodeRepository::selectSnippet(int id)
{
    for (QTreeWidgetItemIterator it(grdCode); *it; ++it) {
        // Without the isValid() test a group row would read as 0 and be taken for the snippet with
        // ID 0.
        if ((*it)->data(0, kIdRole).isValid() && (*it)->data(0, kIdRole).toInt() == id) {
            grdCode->setCurrentItem(*it);
            return;
        }
    }
}

// Relies on each ID being the snippet's position in m_snippets. With three snippets, 0 to 2 are
// found and 3 gives null, as do a group row and an empty selection.
const TCodeSnippet *TfrmCodeRepository::selected() const
{
    const QTreeWidgetItem *item = grdCode->currentItem();
    if (!item || !item->data(0, kIdRole).isValid())
        return nullptr;
    const int id = item->data(0, kIdRole).toInt();
    return id >= 0 && id < int(m_snippets.size()) ? &m_snippets[id] : nullptr;
}

void TfrmCodeRepository::showSelected()
{
    const TCodeSnippet *snippet = selected();
    mmCode->setPlainText(snippet ? snippet->Code : QString());
    mmDescription->setPlainText(snippet ? snippet->Description : QString());
    mmScript->setPlainText(snippet ? snippet->Script : QString());
}

// False until the first render has created the renderer.
bool TfrmCodeRepository::Rendering() const
{
    return m_renderer && m_renderer->running();
}

// True means that the request was taken up, not that it succeeded: a render that fails, even at
// its start, still returns true and reports through added(false). False means nothing was selected
// or a render is running, and then no signal is sent.
bool TfrmCodeRepository::Add()
{
    const TCodeSnippet *snippet = selected();
    // The disabled button alone does not prevent a second render: a double-click calls Add()
    // directly, and LoadCode() enables the button again.
    if (!snippet || Rendering())
        return false;
    const QString text = snippetText(*snippet);
    if (!needsRender(text)) {
        m_mainForm->InsertIntoEventEditor(text);
        emit added(true);
        return true;
    }
    const KTVTablePtr table = m_mainForm->GetCurrentTable();
    // Without a current table the name passed on is empty.
    const QString source = withTableName(text, table ? table->TblName() : QString());
    // A node folder of "/opt/node" gives "/opt/node/node"; an empty one leaves the bare command
    // name.
    const QString node = m_mainForm->NodeFolder().isEmpty()
                             ? QStringLiteral("node")
                             : m_mainForm->NodeFolder() + QStringLiteral("/node");
    // Created once and reused, so finished() is connected only once and each result is handled a
    // single time.
    if (!m_renderer) {
        m_renderer = new TSnippetRenderer(
            node, m_mainForm->BaseFolder() + QStringLiteral("node/node_modules/ejs/bin/cli.js"),
            this);
        connect(m_renderer, &TSnippetRenderer::finished, this,
                [this](bool ok, const QString &rendered, const QString &output) {
                    m_mainForm->guard([=, this] { renderFinished(ok, rendered, output); });
                });
    }
    // Without an open project the template gets an empty JSON object as its data.
    const QByteArray json =
        m_mainForm->ROOT() ? m_mainForm->ROOT()->ProjectJson().toUtf8() : QByteArray("{}");
    btnAdd->setEnabled(false);
    if (!m_renderer->start(source, json)) {
        btnAdd->setEnabled(true);
        // A failed start takes the same path as a failed render, so the user sees the message and
        // listeners get added(false).
        renderFinished(false, {}, tr("The temporary files of the render cannot be written."));
    }
    return true;
}

void TfrmCodeRepository::renderFinished(bool ok, const QString &text, const QString &output)
{
    // Comes first so that the button works again even if showing the message or inserting the text
    // throws.
    btnAdd->setEnabled(true);
    if (!ok) {
        TqvMessageBoxDlg box;
        box.MessageDlg(tr("Failed to render template file.") + QStringLiteral("\r\n") + output,
                       mtError, mbOK, 0);
        emit added(false);
        return;
    }
    m_mainForm->InsertIntoEventEditor(text);
    emit added(true);
}
