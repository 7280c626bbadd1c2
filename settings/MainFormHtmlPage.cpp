/*
 * Builds the HTML settings page once, fills it from the project when its tab is shown, and stores
 * edits in the project as they are made. buildHtmlPage creates the widgets and connects their
 * signals, with the handlers run inside form.guard; TabHTMLShow does the loading. While it loads,
 * m_loadingHtml silences the font, size and user style handlers and the preview restart. The line
 * edit handlers do not look at that flag, so text set by loading passes through them and back into
 * the project.
 */
#include "app/MainForm.h"

#include "ui/DialogService.h"
#include "core/FileReaders.h"
#include "app/MainFormCharsets.h"
#include "platform/CodeEditor.h"
#include "platform/EditableCombo.h"
#include "settings/OptionPageRules.h"
#include "settings/ShowEvents.h"
#include "ui/FirstShow.h"
#include "ui/ThemeIcons.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The font size box: rem steps of 0.125, its text always written with a full stop and without
// trailing zeros ("1", "0.875"), whatever the locale.
class TRemSpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QString textFromValue(double value) const override
    {
        // Six significant digits are enough here: with a range up to 99 and three decimals, the
        // longest value, such as 98.875, has five.
        return QLocale::c().toString(value, 'g', 6);
    }
    double valueFromText(const QString &text) const override { return QLocale::c().toDouble(text); }
    QValidator::State validate(QString &text, int &) const override
    {
        // Empty text is accepted so that the box can be cleared, and valueFromText then reads it
        // as 0. Other unreadable text, such as "abc", is Intermediate, which lets the user go on
        // typing. The range is not checked here.
        bool ok = false;
        QLocale::c().toDouble(text, &ok);
        return ok || text.isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
    }
};

// The object name matters beyond lookup: editButton builds its action's name from it, so
// "edSiteIcon" leads to "edSiteIconButton".
QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(QString::fromLatin1(name));
    return line;
}

// A button inside the edit, at its end, named after the edit.
QAction *editButton(QLineEdit *edit)
{
    QAction *button = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    // The page is not shown at start: the image waits for it.
    Ui::standardIconOnFirstShow(*edit, *button, QStyle::SP_FileDialogStart);
    button->setObjectName(edit->objectName() + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    return button;
}

// Listing the system's fonts reads every one of them: the font box is given the list when it is
// first shown, keeping the text it holds.
void listFontsOnFirstShow(QComboBox *box)
{
    Ui::onFirstShow(*box, [box] {
        // Adding items to an empty combo box selects the first one, which would send
        // currentTextChanged and store that font in the project. The blocker stops the signal for
        // the whole refill.
        const QSignalBlocker quiet(box);
        // The text is read before the list goes in, since the automatic selection of the first
        // family would replace it; setCurrentText puts it back afterwards.
        const QString text = box->currentText();
        box->addItems(QFontDatabase::families());
        box->setCurrentText(text);
    });
}

// The folder a picker starts in: the stored file's folder when it exists.
QString startFolder(const QString &stored)
{
    // For /site/img/logo.png the result is /site/img if that folder exists, even when the image
    // itself is gone. Without a stored file or an existing folder the result is empty.
    if (stored.isEmpty())
        return {};
    const QString folder = QFileInfo(stored).absolutePath();
    return QDir(folder).exists() ? folder : QString();
}

} // namespace

void TMainFormPhpPage::buildHtmlPage()
{
    TMainForm &form = mainForm();
    // EditHTMLTitle doubles as the mark that the page is built. A second pass would add every
    // widget and connection again, and each change would then run its handlers twice.
    if (EditHTMLTitle)
        return;
    QWidget *general = form.TabHTMLGeneral;
    // The charset edit already sits on this page. In a box layout it is taken out first, because
    // it becomes a row of the new form layout, which goes on top. Without a box layout the form
    // layout becomes the page's own.
    auto *outer = qobject_cast<QBoxLayout *>(general->layout());
    auto *rows = new QFormLayout;
    if (outer) {
        outer->removeWidget(form.cbCharSet);
        outer->insertLayout(0, rows);
    } else {
        general->setLayout(rows);
    }
    EditHTMLTitle = edit(general, "EditHTMLTitle");
    QAction *titleButton = editButton(EditHTMLTitle);
    cbFontName = new QComboBox(general);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    Platform::makeEditable(*cbFontName);
    listFontsOnFirstShow(cbFontName);
    CbBxFontSize = new TRemSpinBox(general);
    CbBxFontSize->setObjectName(QStringLiteral("CbBxFontSize"));
    CbBxFontSize->setRange(0, 99);
    CbBxFontSize->setSingleStep(0.125);
    // Three decimals are needed for the 0.125 step: with Qt's default of two, 0.125 and 0.375
    // would be rounded and the steps would drift.
    CbBxFontSize->setDecimals(3);
    CbBxFontSize->setMinimumWidth(90);
    edHeaderSiteLogo = edit(general, "edHeaderSiteLogo");
    QAction *logoButton = editButton(edHeaderSiteLogo);
    edBrandHref = edit(general, "edBrandHref");
    edFooterText = edit(general, "edFooterText");
    QAction *footerButton = editButton(edFooterText);
    edSiteIcon = edit(general, "edSiteIcon");
    QAction *iconButton = editButton(edSiteIcon);
    rows->addRow(TMainForm::tr("Title"), EditHTMLTitle);
    rows->addRow(TMainForm::tr("Charset"), form.cbCharSet);
    // Font name and size share one form row; the stretch of 1 gives the spare width to the name.
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(cbFontName, 1);
    fontRow->addWidget(new QLabel(TMainForm::tr("Size (rem)"), general));
    fontRow->addWidget(CbBxFontSize);
    rows->addRow(TMainForm::tr("Font"), fontRow);
    rows->addRow(TMainForm::tr("Brand logo/text"), edHeaderSiteLogo);
    rows->addRow(TMainForm::tr("Brand href"), edBrandHref);
    rows->addRow(TMainForm::tr("Footer text"), edFooterText);
    rows->addRow(TMainForm::tr("Site icon"), edSiteIcon);

    // ---- Styles: laid out and loaded here; the theme preview gives the buttons their work.
    QWidget *styles = form.pcHTML->findChild<QWidget *>(QStringLiteral("TabStyles"));
    auto *stylesLayout = new QVBoxLayout(styles);
    auto *cssRow = new QHBoxLayout;
    edCSS = edit(styles, "edCSS");
    auto *browseCss = btnBrowseCSS = new QToolButton(styles);
    browseCss->setObjectName(QStringLiteral("btnBrowseCSS"));
    browseCss->setText(QStringLiteral("..."));
    auto *editCss = btnEditCSS = new QToolButton(styles);
    editCss->setObjectName(QStringLiteral("btnEditCSS"));
    editCss->setText(TMainForm::tr("Edit"));
    cssRow->addWidget(new QLabel(TMainForm::tr("User stylesheet"), styles));
    cssRow->addWidget(edCSS, 1);
    cssRow->addWidget(browseCss);
    cssRow->addWidget(editCss);
    stylesLayout->addLayout(cssRow);
    auto *codeTabs = pcStyles = new QTabWidget(styles);
    codeTabs->setObjectName(QStringLiteral("pcStyles"));
    stylesLayout->addWidget(codeTabs, 1);
    btnCompileUserStyles = new QPushButton(TMainForm::tr("Compile styles"), styles);
    btnCompileUserStyles->setObjectName(QStringLiteral("btnCompileUserStyles"));
    stylesLayout->addWidget(btnCompileUserStyles, 0, Qt::AlignLeft);
    form.buildStylesViews(); // the tab's handlers; its two code views on its first show

    // Connects an edit to a member handler of this class. Since textChanged is also sent for
    // setText, the handlers run for loaded and picked text as well as for typing. With the form as
    // context object, Qt drops the connection when the form is destroyed.
    const auto onText = [this, &form](QLineEdit *line, void (TMainFormPhpPage::*handler)()) {
        TMainForm::connect(line, &QLineEdit::textChanged, &form, [this, &form, handler] {
            form.guard([this, handler] { (this->*handler)(); });
        });
    };
    // The same wiring for the buttons inside the edits; triggered comes from the user's click, so
    // these handlers need no loading check.
    const auto onClick = [this, &form](QAction *button, void (TMainFormPhpPage::*handler)()) {
        TMainForm::connect(button, &QAction::triggered, &form, [this, &form, handler] {
            form.guard([this, handler] { (this->*handler)(); });
        });
    };
    onText(EditHTMLTitle, &TMainFormPhpPage::EditHTMLTitleChange);
    onText(form.cbCharSet, &TMainFormPhpPage::cbCharSetChange);
    onText(edHeaderSiteLogo, &TMainFormPhpPage::edHeaderSiteLogoChange);
    onText(edBrandHref, &TMainFormPhpPage::edBrandHrefChange);
    onText(edFooterText, &TMainFormPhpPage::edFooterTextChange);
    onText(edSiteIcon, &TMainFormPhpPage::edSiteIconPropertiesChange);
    onText(edCSS, &TMainFormPhpPage::edCSSChange);
    onClick(titleButton, &TMainFormPhpPage::EditHTMLTitleButtonClick);
    onClick(footerButton, &TMainFormPhpPage::edFooterTextButtonClick);
    onClick(logoButton, &TMainFormPhpPage::edHeaderSiteLogoButtonClick);
    onClick(iconButton, &TMainFormPhpPage::edSiteIconPropertiesButtonClick);
    // These handlers belong to the form, so the loading flag is tested here, before the call.
    // Without the test, showing the page would count as a font change.
    TMainForm::connect(cbFontName, &QComboBox::currentTextChanged, &form,
                       [this, &form](const QString &) {
                           if (!m_loadingHtml)
                               form.guard([&form] { form.cxFontNameComboBox1PropertiesChange(); });
                       });
    // The text is passed on instead of the number, so the handler gets the form written by
    // TRemSpinBox, such as "0.875", in any locale.
    TMainForm::connect(
        CbBxFontSize, &QDoubleSpinBox::textChanged, &form, [this, &form](const QString &text) {
            if (!m_loadingHtml)
                form.guard([&form, text] { form.CbBxFontSizePropertiesChange(text); });
        });
    // Nothing above fills the widgets with project values; that waits for this filter to call
    // TabHTMLShow.
    form.TabHTML->installEventFilter(
        new TShowEvents(&form, [this, &form] { form.guard([this] { TabHTMLShow(); }); }));
}

// Needs mmUserStyles to exist, so it has to run after that view is created, and once per view:
// connecting twice would run the change handler twice for each edit.
void TMainFormPhpPage::connectUserStylesView()
{
    TMainForm &form = mainForm();
    TMainForm::connect(mmUserStyles, &TCodeEditor::textChanged, &form, [this, &form] {
        if (!m_loadingHtml)
            form.guard([&form] { form.docUserStylesDocChanged(); });
    });
}

void TMainFormPhpPage::TabHTMLShow()
{
    TMainForm &form = mainForm();
    if (!projectOpen())
        return;
    const KTVProjectPtr project = form.m_project;
    // The flag is raised before the first widget is touched. The scope guard lowers it on every
    // way out, an exception included; otherwise later font, size and style edits would go on being
    // ignored.
    m_loadingHtml = true;
    const auto loaded = qScopeGuard([this] { m_loadingHtml = false; });
    form.LoadProjectTheme();
    // When the text differs from what the box held, setText runs EditHTMLTitleChange, which stores
    // the same title again. The charset line below works alike and also sets the code page, while
    // its preview restart is held back by the flag.
    EditHTMLTitle->setText(project->HtmlTitle());
    form.cbCharSet->setText(project->Charset());
    cbFontName->setCurrentText(project->FontName());
    // loadedFontSize may return another text than the stored one. Because the size handler is
    // silent during loading, the changed text has to be stored explicitly here.
    const QString size = Settings::loadedFontSize(project->FontSize());
    if (size != project->FontSize())
        project->SetFontSize(size);
    // Read in the C locale to match the full stop in the stored text: "0.875" gives 0.875, and
    // text that is no number gives 0.
    CbBxFontSize->setValue(QLocale::c().toDouble(size));
    edCSS->setText(project->UserStyleSheetFile());
    // The box shows the expanded path. If that changes the box's text, edHeaderSiteLogoChange
    // stores the expanded path in the project too; the site icon below behaves the same way.
    edHeaderSiteLogo->setText(ExpandLongFileName(project->HeaderLogo()));
    edFooterText->setText(project->FooterText());
    edSiteIcon->setText(ExpandLongFileName(project->SiteIcon()));
    // The style view is made on its tab's first show, so it may still be null here. Comparing
    // first avoids refilling a view that already holds the stored text.
    if (mmUserStyles && mmUserStyles->text() != project->UserStyles())
        mmUserStyles->setText(project->UserStyles());
    edBrandHref->setText(project->BrandHref());
    for (QLineEdit *line : {edHeaderSiteLogo, edBrandHref, edFooterText})
        line->setEnabled(true);
    // No preview build here: the build stores the theme's values, and looking at a page must
    // leave the project as it was. The next edit starts the preview.
}

// A change the user makes rebuilds the preview; loading the page only shows what is stored.
void TMainFormPhpPage::restartPreview()
{
    if (m_loadingHtml)
        return;
    try {
        mainForm().RestartPreviewTimer();
    } catch (...) {
        // Preview restarts never report errors.
    }
}

// Stores each change at once and does nothing without a project, as the other edit handlers on
// this page do.
void TMainFormPhpPage::EditHTMLTitleChange()
{
    if (projectOpen())
        mainForm().m_project->SetHtmlTitle(EditHTMLTitle->text());
}

// No project check is needed here: OpenPropertyEditor returns by itself without a project and
// handles the case where multi-language is off.
void TMainFormPhpPage::EditHTMLTitleButtonClick()
{
    OpenPropertyEditor(7);
}

void TMainFormPhpPage::edFooterTextButtonClick()
{
    // The footer's own kind: the site title kind would leave the footer's phrases out of reach.
    OpenPropertyEditor(8);
}

void TMainFormPhpPage::cbCharSetChange()
{
    TMainForm &form = mainForm();
    if (!projectOpen())
        return;
    const QString charset = form.cbCharSet->text();
    // Charset and code page are set as a pair, so that the code page follows each change of the
    // text, and both are in place before the preview restarts.
    form.m_project->SetCharset(charset);
    form.m_project->SetCodePage(App::codePageOfCharset(charset));
    restartPreview();
}

// Stores the text as it stands; whether the file exists is not checked, so a path can be typed in
// steps.
void TMainFormPhpPage::edHeaderSiteLogoChange()
{
    if (projectOpen())
        mainForm().m_project->SetHeaderLogo(edHeaderSiteLogo->text());
}

void TMainFormPhpPage::edHeaderSiteLogoButtonClick()
{
    TMainForm &form = mainForm();
    if (!projectOpen())
        return;
    // The picker starts from the folder of the stored logo. The filter lists each extension in
    // lower and upper case, which matters where file names are matched by case.
    const QString chosen = DialogService::openFileName(
        &form, QString(), startFolder(form.m_project->HeaderLogo()),
        QStringLiteral("Web images (*.bmp, *.gif, *.jpg, *.jpeg, *.png) "
                       "(*.bmp *.gif *.jpg *.jpeg *.png *.BMP *.GIF *.JPG *.JPEG *.PNG)"));
    if (chosen.isEmpty())
        return;
    // Setting a different text already stores the path through edHeaderSiteLogoChange. The store
    // below also covers a chosen path equal to the box's text, for which Qt sends no textChanged.
    edHeaderSiteLogo->setText(chosen);
    if (QFileInfo::exists(chosen))
        form.m_project->SetHeaderLogo(chosen);
}

void TMainFormPhpPage::edBrandHrefChange()
{
    if (projectOpen())
        mainForm().m_project->SetBrandHref(edBrandHref->text());
}

void TMainFormPhpPage::edFooterTextChange()
{
    if (projectOpen())
        mainForm().m_project->SetFooterText(edFooterText->text());
}

void TMainFormPhpPage::edSiteIconPropertiesChange()
{
    if (projectOpen())
        mainForm().m_project->SetSiteIcon(edSiteIcon->text());
}

void TMainFormPhpPage::edSiteIconPropertiesButtonClick()
{
    TMainForm &form = mainForm();
    if (!projectOpen())
        return;
    // Works like the logo picker: cancelling returns an empty name and leaves both the box and the
    // project as they were.
    const QString chosen =
        DialogService::openFileName(&form, QString(), startFolder(form.m_project->SiteIcon()),
                                    QStringLiteral("Icon files (*.ico) (*.ico *.ICO)"));
    if (chosen.isEmpty())
        return;
    edSiteIcon->setText(chosen);
    if (QFileInfo::exists(chosen))
        form.m_project->SetSiteIcon(chosen);
}

void TMainFormPhpPage::edCSSChange()
{
    TMainForm &form = mainForm();
    if (!projectOpen())
        return;
    // Just the stored value is trimmed. The box keeps what was typed, so a space in the middle of
    // typing does not vanish under the cursor.
    form.m_project->SetUserStyleSheetFile(edCSS->text().trimmed());
    restartPreview();
}

void TMainFormPhpPage::chkDynamicLoadChange()
{
    TMainForm &form = mainForm();
    // Asks the root object whether a project is open, where projectOpen tests that both pointers
    // are set.
    if (form.m_root && form.m_root->ProjectOpen())
        form.m_project->SetDynamicLoad(form.chkDynamicLoad->isChecked());
}
