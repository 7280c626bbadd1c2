/*
 * Shows a modal dialog that edits either one text or the project's two global lists. For one text,
 * EditFile() or EditString() fills the "Code" tab, runs the dialog and writes back only after OK
 * and a change. For the lists, ShowGlobalLists() must be called before the dialog is shown, since
 * showEvent() decides by the visible tabs what to load; the caller then collects the result
 * through GlobalScripts() and GlobalStylesheets(). The project itself is only read here.
 */
#include "generation/frmCodeEditor.h"

#include "model/KTVProject.h"
#include "ui/qvMessageBoxDlg.h"
#include "platform/CodeEditor.h"
#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The key under which the placement is stored. It differs from the object name, and changing it
// would lose the places already saved.
const QString kPlacement = QStringLiteral("frmCssEditor");

} // namespace

// Tab order matters: 0 is the code, 1 the scripts and 2 the style sheets, and the other methods
// address the tabs by these numbers.
TfrmCodeEditor::TfrmCodeEditor(QWidget *parent, KTVProject *project)
    : QDialog(parent), m_project(project)
{
    setObjectName(QStringLiteral("frmCodeEditor"));
    setWindowTitle(tr("Code Editor"));
    resize(734, 461);
    pcCodeEdit = new QTabWidget(this);
    pcCodeEdit->setObjectName(QStringLiteral("pcCodeEdit"));
    tsCode = new QWidget(pcCodeEdit);
    tsCode->setObjectName(QStringLiteral("tsCode"));
    smEditor = new TCodeEditor(tsCode);
    smEditor->setObjectName(QStringLiteral("smEditor"));
    auto *codeLayout = new QVBoxLayout(tsCode);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->addWidget(smEditor);
    pcCodeEdit->addTab(tsCode, tr("Code"));
    tsScript = globalTab("tsScript", tr("Script"), smScript);
    pcCodeEdit->addTab(tsScript, tr("Scripts (Global)"));
    tsStylesheet = globalTab("tsStylesheet", tr("Stylesheet"), smStylesheet);
    pcCodeEdit->addTab(tsStylesheet, tr("Stylesheets (Global)"));
    pcCodeEdit->setTabVisible(1, false);
    pcCodeEdit->setTabVisible(2, false);

    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnHelp = buttons->addButton(QDialogButtonBox::Help);
    // Enter belongs to the editor: no button takes it.
    for (QPushButton *button : {btnOK, btnCancel, btnHelp}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &TfrmCodeEditor::btnHelpClick);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcCodeEdit);
    layout->addWidget(buttons);
    // Needs smEditor to exist, and replaces the "Code Editor" title with the one for HTML.
    SetLanguage(psHTML);
    // Comes after resize(), so that a restored place wins over the 734 x 461 default.
    TWindowPlacement(TSettingsStore::program(), kPlacement).restore(*this);
}

TfrmCodeEditor::~TfrmCodeEditor() = default;

namespace {

// A static inside the function is built on first use, so the opener can be set at any time without
// depending on the order in which globals are initialised. All editors share it.
std::function<void(const QString &)> &helpOpener()
{
    static std::function<void(const QString &)> opener;
    return opener;
}

} // namespace

// Replaces the earlier opener; an empty function makes the Help button do nothing.
void TfrmCodeEditor::SetHelpOpener(std::function<void(const QString &page)> opener)
{
    helpOpener() = std::move(opener);
}

void TfrmCodeEditor::btnHelpClick()
{
    if (helpOpener())
        helpOpener()(QString()); // the start page
}

// Builds one list tab and hands its editor back through the reference, which sets smScript or
// smStylesheet. The tab still has to be added by the caller.
QWidget *TfrmCodeEditor::globalTab(const char *name, const QString &toolbar, TCodeEditor *&editor)
{
    auto *tab = new QWidget(pcCodeEdit);
    tab->setObjectName(QString::fromLatin1(name));
    auto *bar = new QToolBar(toolbar, tab);
    bar->setObjectName(toolbar);
    editor = new TCodeEditor(tab);
    // Swaps the two-letter prefix: "tsScript" gives "smScript".
    editor->setObjectName(QString::fromLatin1(name).replace(0, 2, QStringLiteral("sm")));
    TCodeEditor *target = editor;
    // Both list tabs use the same action names, so a search by object name has to start at the
    // tab, not at the dialog.
    bar->addAction(tr("Move up"), this, [target] { target->moveCaretLine(-1); })
        ->setObjectName(QStringLiteral("actMoveUp"));
    bar->addAction(tr("Move down"), this, [target] { target->moveCaretLine(1); })
        ->setObjectName(QStringLiteral("actMoveDown"));
    bar->addAction(tr("Delete"), this, [target] { target->deleteCaretLine(); })
        ->setObjectName(QStringLiteral("actDelete"));
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(editor);
    return tab;
}

// Affects the "Code" tab and the window title only. VBScript and PHP are shown with the HTML
// scheme and title, but Language() still returns the exact value that was set.
void TfrmCodeEditor::SetLanguage(TpsLanguage language)
{
    FLanguage = language;
    switch (language) {
    case psCSS:
        setWindowTitle(QStringLiteral("CSS"));
        smEditor->setScheme(TCodeScheme::CSS);
        break;
    case psJavaScript:
        setWindowTitle(QStringLiteral("Client-side Events (JavaScript)"));
        smEditor->setScheme(TCodeScheme::JavaScript);
        break;
    case psVBScript:
    case psPHP:
    case psHTML:
        setWindowTitle(QStringLiteral("HTML"));
        smEditor->setScheme(TCodeScheme::HTML);
        break;
    }
}

bool TfrmCodeEditor::EditFile(const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return false;
    if (!QFileInfo::exists(name)) {
        TqvMessageBoxDlg box;
        box.MessageDlg(tr("File does not exist."), mtError, mbOK, 0);
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            tr("Cannot read %1: %2").arg(name, file.errorString()).toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The file keeps its own line breaks: CR LF when its first line break is one.
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    // The test for > 0 covers both no line break (-1) and a break as the very first character,
    // where there is nothing before it to look at. In "a\r\nb" the break is at 2 and position 1
    // holds the CR, so the file counts as CR LF.
    const bool crlf = firstBreak > 0 && text.at(firstBreak - 1) == QLatin1Char('\r');
    QString shown = text;
    // The editor gets plain LF, and the saved text is converted back as a whole. A file with mixed
    // breaks therefore takes on the style of its first break once it is changed and saved.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    smEditor->loadText(shown);
    if (exec() != QDialog::Accepted)
        return false;
    if (smEditor->isModified()) {
        QString saved = smEditor->text();
        if (crlf)
            saved.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        // QSaveFile replaces the file only in commit(), so a failed write leaves the old content
        // in place.
        QSaveFile out(name);
        if (!out.open(QIODevice::WriteOnly) || out.write(saved.toUtf8()) < 0 || !out.commit())
            throw std::runtime_error(
                tr("Cannot write %1: %2").arg(name, out.errorString()).toStdString());
    }
    return true;
}

// True means that OK was pressed, not that the text changed; Modified() tells that. Line breaks
// are not converted here, unlike in EditFile().
bool TfrmCodeEditor::EditString(QString &text)
{
    smEditor->loadText(text);
    if (exec() != QDialog::Accepted)
        return false;
    if (smEditor->isModified())
        text = smEditor->text();
    return true;
}

// Looks at the "Code" tab only; the list editors have their own queries below.
bool TfrmCodeEditor::Modified() const
{
    return smEditor->isModified();
}

void TfrmCodeEditor::ShowGlobalLists()
{
    m_globalLists = true;
    pcCodeEdit->setTabVisible(0, false);
    pcCodeEdit->setTabVisible(1, true);
    pcCodeEdit->setTabVisible(2, true);
}

// Loading happens here, not in ShowGlobalLists(), so each showing in list mode starts from the
// project's current lists. Without a project the list editors are left as they are.
void TfrmCodeEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (pcCodeEdit->isTabVisible(0)) {
        pcCodeEdit->setCurrentIndex(0);
    } else if (pcCodeEdit->isTabVisible(1)) {
        pcCodeEdit->setCurrentIndex(1);
        if (m_project) {
            smScript->loadText(listAsLines(m_project->GlobalScripts()));
            smStylesheet->loadText(listAsLines(m_project->GlobalStylesheets()));
        }
    }
    smEditor->setFocus();
}

// OK, Cancel and closing the window all end in done(), so this one place saves the placement,
// while the dialog is still open.
void TfrmCodeEditor::done(int result)
{
    TWindowPlacement(TSettingsStore::program(), kPlacement).save(*this);
    QDialog::done(result);
}

// Reads the editor, not the project, so it returns the edited list whether or not OK was pressed.
QString TfrmCodeEditor::GlobalScripts() const
{
    return linesAsList(smScript->text());
}

QString TfrmCodeEditor::GlobalStylesheets() const
{
    return linesAsList(smStylesheet->text());
}

bool TfrmCodeEditor::GlobalScriptsModified() const
{
    return smScript->isModified();
}

bool TfrmCodeEditor::GlobalStylesheetsModified() const
{
    return smStylesheet->isModified();
}

// "a.js|b.js" becomes two lines, one entry each.
QString TfrmCodeEditor::listAsLines(const QString &list)
{
    return list.isEmpty() ? QString() : list.split(QLatin1Char('|')).join(QLatin1Char('\n'));
}

// Nothing is trimmed or dropped: "a.js\nb.js\n" gives "a.js|b.js|" with an empty last entry, and a
// "|" typed inside a line becomes a separator.
QString TfrmCodeEditor::linesAsList(const QString &lines)
{
    QString text = lines;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(QLatin1Char('\n')).join(QLatin1Char('|'));
}
