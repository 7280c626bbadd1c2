// The Generate tab: its controls, filled from the model when the tab is shown and written
// back to the model on every change.
#include "app/MainForm.h"

#include "app/DialogService.h"
#include "app/FileReaders.h"
#include "platform/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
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

namespace {

const QStringList kOutputNameModes = {QStringLiteral("Original"), QStringLiteral("Prefix"),
                                      QStringLiteral("Infix"), QStringLiteral("Suffix")};
const QString kForbiddenAffixCharacters = QStringLiteral("\\/:*?\"<>|");

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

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

// A box with its browse button beside it, as one row of the grid.
QToolButton *addBoxRow(QGridLayout *grid, int row, const QString &caption, QLineEdit *box)
{
    auto *label = new QLabel(caption, box->parentWidget());
    label->setBuddy(box);
    auto *browse = new QToolButton(box->parentWidget());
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

void TMainForm::buildGenerateTab()
{
    if (TemplateFileOpenEdit || !TabGenerate)
        return;
    auto *grid = new QGridLayout;
    TemplateFileOpenEdit = addLineEdit(TabGenerate, QStringLiteral("TemplateFileOpenEdit"));
    QToolButton *templateButton = addBoxRow(grid, 0, tr("Template file"), TemplateFileOpenEdit);
    BrowEditDestFolder = addLineEdit(TabGenerate, QStringLiteral("BrowEditDestFolder"));
    QToolButton *folderButton = addBoxRow(grid, 1, tr("Destination folder"), BrowEditDestFolder);

    auto *outputGroup = new QGroupBox(tr("Output filename"), TabGenerate);
    outputGroup->setObjectName(QStringLiteral("GpBxOutputFileName"));
    cbOutputFileName = new QComboBox(outputGroup);
    cbOutputFileName->setObjectName(QStringLiteral("cbOutputFileName"));
    cbOutputFileName->addItems({tr("None"), tr("Prefix"), tr("Infix"), tr("Suffix")});
    EditOutFileExt = addLineEdit(outputGroup, QStringLiteral("EditOutFileExt"));
    chkbxLowercase = addCheckBox(outputGroup, QStringLiteral("chkbxLowercase"), tr("Lowercase"));
    auto *outputLine = new QHBoxLayout(outputGroup);
    outputLine->addWidget(cbOutputFileName);
    outputLine->addWidget(new QLabel(tr("Prefix/Infix/Suffix"), outputGroup));
    outputLine->addWidget(EditOutFileExt);
    outputLine->addWidget(chkbxLowercase);
    grid->addWidget(outputGroup, 2, 0, 1, 2);

    edStartPage = addLineEdit(TabGenerate, QStringLiteral("edStartPage"));
    grid->addWidget(new QLabel(tr("Start page"), TabGenerate), 3, 0);
    grid->addWidget(edStartPage, 3, 1);
    chkRestore = addCheckBox(TabGenerate, QStringLiteral("chkRestore"), tr("Composer update"));
    grid->addWidget(chkRestore, 4, 1);
    chkbxBrowse = addCheckBox(TabGenerate, QStringLiteral("chkbxBrowse"),
                              tr("Browse after generation"));
    grid->addWidget(chkbxBrowse, 5, 1);
    edTestingURL = addLineEdit(TabGenerate, QStringLiteral("edTestingURL"));
    grid->addWidget(new QLabel(tr("Testing root URL"), TabGenerate), 6, 0);
    grid->addWidget(edTestingURL, 6, 1);
    BtnGenerate = new QPushButton(tr("Generate"), TabGenerate);
    BtnGenerate->setObjectName(QStringLiteral("BtnGenerate"));
    BtnGenerate->setEnabled(false);

    auto *page = new QVBoxLayout(TabGenerate);
    page->addLayout(grid);
    page->addWidget(BtnGenerate, 0, Qt::AlignLeft);
    page->addStretch();

    connectGenerateTab();
    connect(templateButton, &QToolButton::clicked, this,
            [this] { guard([this] { TemplateFileOpenEditButtonClick(); }); });
    connect(folderButton, &QToolButton::clicked, this,
            [this] { guard([this] { ExeBrowDestFolderDlg(BrowEditDestFolder); }); });
}

void TMainForm::connectGenerateTab()
{
    const auto onText = [this](QLineEdit *box, void (TMainForm::*handler)()) {
        connect(box, &QLineEdit::textChanged, this,
                [this, handler] { guard([this, handler] { (this->*handler)(); }); });
    };
    onText(TemplateFileOpenEdit, &TMainForm::TemplateFileOpenEditChange);
    onText(BrowEditDestFolder, &TMainForm::BrowEditDestFolderChange);
    onText(EditOutFileExt, &TMainForm::EditOutFileExtChange);
    connect(edStartPage, &QLineEdit::textChanged, this, [this](const QString &text) {
        guard([this, &text] { m_root->Project()->SetStartPage(text); });
    });
    connect(edTestingURL, &QLineEdit::textChanged, this, [this](const QString &text) {
        guard([this, &text] { m_root->Project()->SetTestingUrl(text); });
    });
    connect(cbOutputFileName, &QComboBox::currentIndexChanged, this,
            [this] { guard([this] { cbOutputFileNameChange(); }); });
    connect(chkbxLowercase, &QCheckBox::toggled, this,
            [this] { guard([this] { chkbxLowercaseClick(); }); });
    connect(chkRestore, &QCheckBox::toggled, this, [this](bool on) {
        guard([this, on] { m_root->Project()->SetComposerUpdate(on); });
    });
    connect(chkbxBrowse, &QCheckBox::toggled, this, [this](bool on) {
        guard([this, on] {
            m_root->Project()->SetBrowseAfterGeneration(on);
            edTestingURL->setEnabled(on && !ProjectName().trimmed().isEmpty());
        });
    });
    connect(BtnGenerate, &QPushButton::clicked, this,
            [this] { guard([this] { BtnGenerateClick(true); }); });
    const auto showWhenCurrent = [this] {
        if (pcMain->currentWidget() == tsSettings && PageControl2->currentWidget() == TabGenerate)
            guard([this] { TabGenerateShow(); });
    };
    connect(PageControl2, &QTabWidget::currentChanged, this, showWhenCurrent);
    connect(pcMain, &QTabWidget::currentChanged, this, showWhenCurrent);
}

// ---- showing the tab

void TMainForm::TabGenerateShow()
{
    if (!m_root)
        return;
    fillGenerateTabFolders();
    fillGenerateTabOptions();
}

void TMainForm::fillGenerateTabFolders()
{
    const KTVProjectPtr project = m_root->Project();
    TemplateFileOpenEdit->setText(ExpandLongFileName(project->TemplateFile()));
    if (project->TemplateFile().isEmpty()) {
        const QString staged = BaseFolder() + TemplatePackageName();
        TemplateFileOpenEdit->setText(ExpandLongFileName(TSettingsStore::program().readString(
            QStringLiteral("Settings\\Project"), QStringLiteral("Template"), staged)));
        project->SetTemplateFile(TemplateFileOpenEdit->text());
    }

    BrowEditDestFolder->setText(project->ProjectFolder());
    const QString websites = GetDocumentsFolder() + QStringLiteral("WebSites");
    if (project->ProjectFolder().isEmpty() || sameFolder(project->ProjectFolder(), websites)) {
        BrowEditDestFolder->setText(ProjectName().isEmpty()
                                        ? websites
                                        : websites + QLatin1Char('/') + ProjectName()
                                              + QLatin1Char('/'));
        project->SetProjectFolder(BrowEditDestFolder->text());
    }
}

void TMainForm::fillGenerateTabOptions()
{
    const KTVProjectPtr project = m_root->Project();
    const int modeIndex = qMax(0, kOutputNameModes.indexOf(project->OutputNameMode()));
    {
        const QSignalBlocker blocker(cbOutputFileName);
        cbOutputFileName->setCurrentIndex(modeIndex);
    }
    cbOutputFileNameChange();
    if (modeIndex > 0)
        EditOutFileExt->setText(project->OutputNameAffix());
    chkbxLowercase->setChecked(project->LowercaseOutputNames());

    const bool named = !ProjectName().trimmed().isEmpty();
    chkbxBrowse->setEnabled(named);
    edTestingURL->setEnabled(named && project->BrowseAfterGeneration());
    chkRestore->setEnabled(named && project->UseComposer());

    chkRestore->setChecked(project->ComposerUpdate());
    chkbxBrowse->setChecked(project->BrowseAfterGeneration());
    edTestingURL->setText(project->TestingUrl());
    edStartPage->setText(project->StartPage());
    BtnGenerate->setEnabled(m_root->DatabaseCount() > 0 && !m_generationRunning);
}

// ---- the handlers of the boxes

void TMainForm::TemplateFileOpenEditChange()
{
    m_root->Project()->SetTemplateFile(TemplateFileOpenEdit->text());
}

void TMainForm::BrowEditDestFolderChange()
{
    const KTVProjectPtr project = m_root->Project();
    project->SetProjectFolder(BrowEditDestFolder->text());
    project->SetDestinationFolder(BrowEditDestFolder->text());
}

void TMainForm::EditOutFileExtChange()
{
    const QString text = EditOutFileExt->text();
    const bool forbidden = std::any_of(text.cbegin(), text.cend(), [](QChar character) {
        return kForbiddenAffixCharacters.contains(character);
    });
    if (!forbidden) {
        m_root->Project()->SetOutputNameAffix(text);
        return;
    }
    showError(QStringLiteral("Prefix/Infix/Suffix cannot contain \\ / : * ? \" < > |"));
    const QSignalBlocker blocker(EditOutFileExt);
    EditOutFileExt->setText(m_root->Project()->OutputNameAffix());
    EditOutFileExt->setCursorPosition(EditOutFileExt->text().size());
}

void TMainForm::cbOutputFileNameChange()
{
    const int index = cbOutputFileName->currentIndex();
    EditOutFileExt->setEnabled(index > 0);
    m_root->Project()->SetOutputNameMode(kOutputNameModes.value(index, kOutputNameModes.first()));
}

void TMainForm::chkbxLowercaseClick()
{
    m_root->Project()->SetLowercaseOutputNames(chkbxLowercase->isChecked());
}

void TMainForm::TemplateFileOpenEditButtonClick()
{
    const QFileInfo current(m_root->Project()->TemplateFile());
    const QString folder = current.absoluteDir().exists() ? current.absolutePath() : QString();
    const QString chosen = DialogService::openFileName(this, QString(), folder,
                                                       QStringLiteral("Zip file (*.zip *.ZIP)"));
    if (chosen.isEmpty())
        return;
    TemplateFileOpenEdit->setText(chosen);
    if (m_root->ProjectOpen())
        m_root->Project()->SetTemplateFile(chosen);
}

void TMainForm::ExeBrowDestFolderDlg(QObject *sender)
{
    const QString title = sender == BrowEditDestFolder ? QStringLiteral("Select project folder")
                                                       : QStringLiteral("Select folder");
    const QString folder = DialogService::existingFolder(this, title, QString());
    if (auto *box = qobject_cast<QLineEdit *>(sender); box && !folder.isEmpty())
        box->setText(folder);
}

void TMainForm::ExeBrowDestFolderDlg(QLineEdit *box)
{
    ExeBrowDestFolderDlg(static_cast<QObject *>(box));
}
