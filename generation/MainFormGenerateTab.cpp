// The Generate tab: its controls, filled from the model when the tab is shown and written
// back to the model on every change the user makes. What the tab proposes where the project
// has no value of its own (the template file, the output folder) stays in the boxes until the
// user edits it or generates: looking at the tab leaves the project unmodified.
#include "app/MainForm.h"

#include "ui/DialogService.h"
#include "core/FileReaders.h"
#include "platform/EditableCombo.h"
#include "platform/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The values stored in the project, in the order of the entries of cbOutputFileName: the combo's
// index is the index here, so "Infix" is 2 in both lists. Index 0 is stored as "Original" and
// shown as "None". A mode added or moved must change in both places.
const QStringList kOutputNameModes = {QStringLiteral("Original"), QStringLiteral("Prefix"),
                                      QStringLiteral("Infix"), QStringLiteral("Suffix")};
// The error text in EditOutFileExtChange spells out this same set, so change the two together.
const QString kForbiddenAffixCharacters = QStringLiteral("\\/:*?\"<>|");

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Compares text only: case and a missing final slash are ignored, so "/docs/WebSites" equals
// "/docs/websites/". Links and ".." are not resolved.
bool sameFolder(const QString &left, const QString &right)
{
    return withSlash(left).toUpper() == withSlash(right).toUpper();
}

QLineEdit *addLineEdit(QWidget *parent, const QString &objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

QCheckBox *addCheckBox(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    return box;
}

// The project setting that names the group the generated files take (the generator reads it as
// the script's Project.WebServerGroup).
const QString kWebServerGroupSetting = QStringLiteral("WebServerGroup");
// The group box has no member of its own; connectGenerateTab and fillGenerateTabFolders find it
// under TabGenerate by this object name.
const QString kWebServerGroupBox = QStringLiteral("cbWebServerGroup");

// The groups of this computer that web servers run as, for the web server group box.
QStringList webServerGroups()
{
    static const QStringList known = {QStringLiteral("www-data"), QStringLiteral("apache"),
                                      QStringLiteral("nginx"),    QStringLiteral("http"),
                                      QStringLiteral("www"),      QStringLiteral("_www")};
    // If the file cannot be opened the list stays empty, and the box then offers just its blank
    // entry.
    QFile file(QStringLiteral("/etc/group"));
    QStringList present;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            // The group name is what stands before the first colon: "www-data:x:33:" gives
            // "www-data". The empty piece after the last newline gives an empty name, which the
            // known list does not hold.
            const QString name = QString::fromUtf8(line.left(line.indexOf(':')));
            if (known.contains(name) && !present.contains(name))
                present << name;
        }
    }
    return present;
}

// A box with its browse button beside it, as one row of the grid.
QToolButton *addBoxRow(QGridLayout *grid, int row, const QString &caption, QLineEdit *box)
{
    // The label and the button take the box's parent, so the box must already sit on its page. The
    // row's layout gets its owner when the grid takes it.
    auto *label = new QLabel(caption, box->parentWidget());
    label->setBuddy(box);
    auto *browse = new QToolButton(box->parentWidget());
    // The button is named after its box, for example "TemplateFileOpenEditButton".
    browse->setObjectName(box->objectName() + QStringLiteral("Button"));
    browse->setText(QStringLiteral("..."));
    grid->addWidget(label, row, 0);
    auto *line = new QHBoxLayout;
    line->addWidget(box);
    line->addWidget(browse);
    grid->addLayout(line, row, 1);
    return browse;
}

} // namespace

// Builds the controls once: a second call sees TemplateFileOpenEdit set and returns, as does a
// call made before TabGenerate exists. The boxes start without project values; TabGenerateShow
// fills them.
void TMainFormGenerate::buildGenerateTab()
{
    if (TemplateFileOpenEdit || !mainForm().TabGenerate)
        return;
    auto *grid = new QGridLayout;
    TemplateFileOpenEdit =
        addLineEdit(mainForm().TabGenerate, QStringLiteral("TemplateFileOpenEdit"));
    QToolButton *templateButton =
        addBoxRow(grid, 0, TMainForm::tr("Template file"), TemplateFileOpenEdit);
    BrowEditDestFolder = addLineEdit(mainForm().TabGenerate, QStringLiteral("BrowEditDestFolder"));
    QToolButton *folderButton =
        addBoxRow(grid, 1, TMainForm::tr("Destination folder"), BrowEditDestFolder);
    // The files' group: the web server's user reads the connection and the runtime through it.
    auto *groupBox = new QComboBox(mainForm().TabGenerate);
    groupBox->setObjectName(kWebServerGroupBox);
    // Editable, so that the user can type a group the list lacks, and so that setCurrentText can
    // show a stored group that is not among the entries.
    Platform::makeEditable(*groupBox);
    groupBox->addItems(QStringList{QString()} + webServerGroups());
    groupBox->setToolTip(TMainForm::tr("The group the generated files take, so that the web "
                                       "server's user can read them; empty keeps your own group."));
    grid->addWidget(new QLabel(TMainForm::tr("Web server group"), mainForm().TabGenerate), 7, 0);
    grid->addWidget(groupBox, 7, 1);

    auto *outputGroup = new QGroupBox(TMainForm::tr("Output filename"), mainForm().TabGenerate);
    outputGroup->setObjectName(QStringLiteral("GpBxOutputFileName"));
    cbOutputFileName = new QComboBox(outputGroup);
    cbOutputFileName->setObjectName(QStringLiteral("cbOutputFileName"));
    // Same order as kOutputNameModes. The captions are translated, so the code links the two lists
    // by index and never by text.
    cbOutputFileName->addItems({TMainForm::tr("None"), TMainForm::tr("Prefix"),
                                TMainForm::tr("Infix"), TMainForm::tr("Suffix")});
    EditOutFileExt = addLineEdit(outputGroup, QStringLiteral("EditOutFileExt"));
    chkbxLowercase =
        addCheckBox(outputGroup, QStringLiteral("chkbxLowercase"), TMainForm::tr("Lowercase"));
    auto *outputLine = new QHBoxLayout(outputGroup);
    outputLine->addWidget(cbOutputFileName);
    outputLine->addWidget(new QLabel(TMainForm::tr("Prefix/Infix/Suffix"), outputGroup));
    outputLine->addWidget(EditOutFileExt);
    outputLine->addWidget(chkbxLowercase);
    grid->addWidget(outputGroup, 2, 0, 1, 2);

    edStartPage = addLineEdit(mainForm().TabGenerate, QStringLiteral("edStartPage"));
    grid->addWidget(new QLabel(TMainForm::tr("Start page"), mainForm().TabGenerate), 3, 0);
    grid->addWidget(edStartPage, 3, 1);
    chkRestore = addCheckBox(mainForm().TabGenerate, QStringLiteral("chkRestore"),
                             TMainForm::tr("Composer update"));
    grid->addWidget(chkRestore, 4, 1);
    chkbxBrowse = addCheckBox(mainForm().TabGenerate, QStringLiteral("chkbxBrowse"),
                              TMainForm::tr("Browse after generation"));
    grid->addWidget(chkbxBrowse, 5, 1);
    edTestingURL = addLineEdit(mainForm().TabGenerate, QStringLiteral("edTestingURL"));
    grid->addWidget(new QLabel(TMainForm::tr("Testing root URL"), mainForm().TabGenerate), 6, 0);
    grid->addWidget(edTestingURL, 6, 1);
    BtnGenerate = new QPushButton(TMainForm::tr("Generate"), mainForm().TabGenerate);
    BtnGenerate->setObjectName(QStringLiteral("BtnGenerate"));
    // Stays disabled until fillGenerateTabOptions finds at least one database in the project.
    BtnGenerate->setEnabled(false);

    auto *page = new QVBoxLayout(mainForm().TabGenerate);
    page->addLayout(grid);
    page->addWidget(BtnGenerate, 0, Qt::AlignLeft);
    page->addStretch();

    // Has to come after the controls are created, since it connects them through their pointers
    // and looks up the group box by name. The combo entries were added before this, so adding them
    // stored nothing in the project.
    connectGenerateTab();
    TMainForm::connect(templateButton, &QToolButton::clicked, &mainForm(),
                       [this] { mainForm().guard([this] { TemplateFileOpenEditButtonClick(); }); });
    TMainForm::connect(folderButton, &QToolButton::clicked, &mainForm(), [this] {
        mainForm().guard([this] { ExeBrowDestFolderDlg(BrowEditDestFolder); });
    });
}

void TMainFormGenerate::connectGenerateTab()
{
    // The signal's text is dropped and the handler reads the box itself. textChanged also fires
    // when code calls setText, which is how a folder picked in a dialog reaches the project and
    // why TabGenerateShow must block signals while it fills the boxes.
    const auto onText = [this](QLineEdit *box, void (TMainForm::*handler)()) {
        TMainForm::connect(box, &QLineEdit::textChanged, &mainForm(), [this, handler] {
            mainForm().guard([this, handler] { (mainForm().*handler)(); });
        });
    };
    onText(TemplateFileOpenEdit, &TMainForm::TemplateFileOpenEditChange);
    onText(BrowEditDestFolder, &TMainForm::BrowEditDestFolderChange);
    auto *groupBox = mainForm().TabGenerate->findChild<QComboBox *>(kWebServerGroupBox);
    TMainForm::connect(
        groupBox, &QComboBox::currentTextChanged, &mainForm(), [this](const QString &group) {
            mainForm().guard([this, group] {
                // Without an open project the chosen group is not stored.
                if (mainForm().m_root->ProjectOpen())
                    mainForm().m_root->SetSetting(kWebServerGroupSetting, group.trimmed());
            });
        });
    onText(EditOutFileExt, &TMainForm::EditOutFileExtChange);
    TMainForm::connect(
        edStartPage, &QLineEdit::textChanged, &mainForm(), [this](const QString &text) {
            // The text is captured by reference, so guard has to run the lambda before this slot
            // returns; the same holds for the testing URL below.
            mainForm().guard([this, &text] { mainForm().m_root->Project()->SetStartPage(text); });
        });
    TMainForm::connect(edTestingURL, &QLineEdit::textChanged, &mainForm(),
                       [this](const QString &text) {
                           mainForm().guard([this, &text] {
                               // Outer blanks are dropped from the stored URL but stay in the box
                               // until the tab is shown again.
                               mainForm().m_root->Project()->SetTestingUrl(text.trimmed());
                           });
                       });
    TMainForm::connect(cbOutputFileName, &QComboBox::currentIndexChanged, &mainForm(),
                       [this] { mainForm().guard([this] { cbOutputFileNameChange(); }); });
    TMainForm::connect(chkbxLowercase, &QCheckBox::toggled, &mainForm(),
                       [this] { mainForm().guard([this] { chkbxLowercaseClick(); }); });
    TMainForm::connect(chkRestore, &QCheckBox::toggled, &mainForm(), [this](bool on) {
        mainForm().guard([this, on] { mainForm().m_root->Project()->SetComposerUpdate(on); });
    });
    TMainForm::connect(chkbxBrowse, &QCheckBox::toggled, &mainForm(), [this](bool on) {
        mainForm().guard([this, on] {
            mainForm().m_root->Project()->SetBrowseAfterGeneration(on);
            // The same condition as in fillGenerateTabOptions, repeated here because a toggle does
            // not refill the tab.
            edTestingURL->setEnabled(on && !mainForm().ProjectName().trimmed().isEmpty());
        });
    });
    TMainForm::connect(BtnGenerate, &QPushButton::clicked, &mainForm(),
                       [this] { mainForm().guard([this] { BtnGenerateClick(true); }); });
    // The tab sits inside two nested tab controls, and either one can bring it into view.
    // Returning to the settings page with Generate still selected changes just pcMain, while
    // switching tabs within the settings changes just PageControl2, so both signals are connected
    // and the test checks both levels.
    const auto showWhenCurrent = [this] {
        if (mainForm().pcMain->currentWidget() == mainForm().tsSettings &&
            mainForm().PageControl2->currentWidget() == mainForm().TabGenerate)
            mainForm().guard([this] { TabGenerateShow(); });
    };
    TMainForm::connect(mainForm().PageControl2, &QTabWidget::currentChanged, &mainForm(),
                       showWhenCurrent);
    TMainForm::connect(mainForm().pcMain, &QTabWidget::currentChanged, &mainForm(),
                       showWhenCurrent);
}

// ---- showing the tab

void TMainFormGenerate::TabGenerateShow()
{
    if (!mainForm().m_root)
        return;
    // The boxes are filled with their handlers quiet: a handler stores what it is given, and
    // what is shown here is the project's own value or a proposal, never the user's edit.
    const QList<QWidget *> boxes = {TemplateFileOpenEdit, BrowEditDestFolder, cbOutputFileName,
                                    EditOutFileExt,       chkbxLowercase,     chkRestore,
                                    chkbxBrowse,          edTestingURL,       edStartPage};
    // The blockers live until this method returns, so they cover both fill methods and are
    // released even if one of them throws. The web server group box is not in the list; it is
    // blocked where it is filled.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QWidget *box : boxes)
        quiet.push_back(std::make_unique<QSignalBlocker>(box));
    fillGenerateTabFolders();
    fillGenerateTabOptions();
}

// Relies on the caller having blocked the signals of the two folder boxes. Otherwise the proposals
// set here would run the change handlers and be stored in the project.
void TMainFormGenerate::fillGenerateTabFolders()
{
    const KTVProjectPtr project = mainForm().m_root->Project();
    TemplateFileOpenEdit->setText(ExpandLongFileName(project->TemplateFile()));
    if (project->TemplateFile().isEmpty()) {
        // The proposal is the program's own "Template" setting, and this path where that setting
        // is absent. The two parts are joined without a separator, so BaseFolder() has to end with
        // one.
        const QString staged = mainForm().BaseFolder() + mainForm().TemplatePackageName();
        TemplateFileOpenEdit->setText(ExpandLongFileName(TSettingsStore::program().readString(
            QStringLiteral("Settings\\Project"), QStringLiteral("Template"), staged)));
    }

    BrowEditDestFolder->setText(project->ProjectFolder());
    const QString websites = mainForm().GetDocumentsFolder() + QStringLiteral("WebSites");
    // A project folder that is just the common WebSites folder counts as not chosen. With "/docs/"
    // as the documents folder and a project named "shop", the box shows "/docs/WebSites/shop/";
    // without a name it shows "/docs/WebSites".
    if (project->ProjectFolder().isEmpty() || sameFolder(project->ProjectFolder(), websites))
        BrowEditDestFolder->setText(mainForm().ProjectName().isEmpty()
                                        ? websites
                                        : websites + QLatin1Char('/') + mainForm().ProjectName() +
                                              QLatin1Char('/'));
    auto *groupBox = mainForm().TabGenerate->findChild<QComboBox *>(kWebServerGroupBox);
    if (!groupBox)
        return;
    // Keeps currentTextChanged from writing the value just read back into the project's settings.
    const QSignalBlocker blocker(groupBox);
    groupBox->setCurrentText(mainForm().m_root->Setting(kWebServerGroupSetting).toString());
}

void TMainFormGenerate::fillGenerateTabOptions()
{
    const KTVProjectPtr project = mainForm().m_root->Project();
    // An unknown or empty mode gives -1 from indexOf, which qMax turns into 0, so the box shows
    // "None".
    const int modeIndex = qMax(0, kOutputNameModes.indexOf(project->OutputNameMode()));
    cbOutputFileName->setCurrentIndex(modeIndex);
    // The signals are blocked during the fill, so cbOutputFileNameChange does not run and the
    // enabled state has to be set here as well.
    EditOutFileExt->setEnabled(modeIndex > 0);
    if (modeIndex > 0)
        EditOutFileExt->setText(project->OutputNameAffix());
    chkbxLowercase->setChecked(project->LowercaseOutputNames());

    const bool named = !mainForm().ProjectName().trimmed().isEmpty();
    chkbxBrowse->setEnabled(named);
    edTestingURL->setEnabled(named && project->BrowseAfterGeneration());
    chkRestore->setEnabled(named && project->UseComposer());

    // The values are set even on disabled boxes, so the user still sees what the project holds.
    chkRestore->setChecked(project->ComposerUpdate());
    chkbxBrowse->setChecked(project->BrowseAfterGeneration());
    edTestingURL->setText(project->TestingUrl());
    edStartPage->setText(project->StartPage());
    // The running flag is tested so that coming back to the tab during a run does not enable the
    // button again.
    BtnGenerate->setEnabled(mainForm().m_root->DatabaseCount() > 0 && !m_generationRunning);
}

// ---- the handlers of the boxes

void TMainFormGenerate::TemplateFileOpenEditChange()
{
    mainForm().m_root->Project()->SetTemplateFile(TemplateFileOpenEdit->text());
}

// Runs on each change of the text and gives the project folder and the destination folder the same
// value.
void TMainFormGenerate::BrowEditDestFolderChange()
{
    const KTVProjectPtr project = mainForm().m_root->Project();
    project->SetProjectFolder(BrowEditDestFolder->text());
    project->SetDestinationFolder(BrowEditDestFolder->text());
}

// Checks the whole text at each change. After "a" is stored, typing "a/" shows the error and puts
// "a" back; a pasted text with one forbidden character is refused whole, not stripped.
void TMainFormGenerate::EditOutFileExtChange()
{
    const QString text = EditOutFileExt->text();
    const bool forbidden = std::any_of(text.cbegin(), text.cend(), [](QChar character) {
        return kForbiddenAffixCharacters.contains(character);
    });
    if (!forbidden) {
        mainForm().m_root->Project()->SetOutputNameAffix(text);
        return;
    }
    mainForm().showError(QStringLiteral("Prefix/Infix/Suffix cannot contain \\ / : * ? \" < > |"));
    // Without the blocker, putting the old affix back would call this handler again.
    const QSignalBlocker blocker(EditOutFileExt);
    EditOutFileExt->setText(mainForm().m_root->Project()->OutputNameAffix());
    EditOutFileExt->setCursorPosition(EditOutFileExt->text().size());
}

void TMainFormGenerate::cbOutputFileNameChange()
{
    const int index = cbOutputFileName->currentIndex();
    EditOutFileExt->setEnabled(index > 0);
    // With no current entry the index is -1, and value() falls back to "Original". The stored
    // affix is left alone when the mode changes.
    mainForm().m_root->Project()->SetOutputNameMode(
        kOutputNameModes.value(index, kOutputNameModes.first()));
}

void TMainFormGenerate::chkbxLowercaseClick()
{
    mainForm().m_root->Project()->SetLowercaseOutputNames(chkbxLowercase->isChecked());
}

void TMainFormGenerate::TemplateFileOpenEditButtonClick()
{
    // The dialog starts from the project's stored template, not from the box, which may show a
    // mere proposal. If that folder no longer exists, an empty start folder is passed.
    const QFileInfo current(mainForm().m_root->Project()->TemplateFile());
    const QString folder = current.absoluteDir().exists() ? current.absolutePath() : QString();
    const QString chosen = DialogService::openFileName(&mainForm(), QString(), folder,
                                                       QStringLiteral("Zip file (*.zip *.ZIP)"));
    if (chosen.isEmpty())
        return;
    TemplateFileOpenEdit->setText(chosen);
    // setText emits textChanged only when the text differs. If the user picks the very file
    // already proposed in the box, the change handler does not run, and this call is what stores
    // the choice.
    if (mainForm().m_root->ProjectOpen())
        mainForm().m_root->Project()->SetTemplateFile(chosen);
}

// The sender selects the title and receives the result. A cancelled dialog leaves the box as it
// was, and for a sender that is not a line edit the chosen folder is dropped. Setting the text of
// BrowEditDestFolder stores it through BrowEditDestFolderChange.
void TMainFormGenerate::ExeBrowDestFolderDlg(QObject *sender)
{
    const QString title = sender == BrowEditDestFolder ? QStringLiteral("Select project folder")
                                                       : QStringLiteral("Select folder");
    const QString folder = DialogService::existingFolder(&mainForm(), title, QString());
    if (auto *box = qobject_cast<QLineEdit *>(sender); box && !folder.isEmpty())
        box->setText(folder);
}

void TMainFormGenerate::ExeBrowDestFolderDlg(QLineEdit *box)
{
    // The cast selects the QObject overload; without it this method would call itself endlessly.
    ExeBrowDestFolderDlg(static_cast<QObject *>(box));
}
