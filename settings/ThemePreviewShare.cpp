// TMainForm's theme preview and the Styles tab of the HTML page: the rebuild of the preview
// page, its browser, the two code views and their keys, the user style sheet's buttons.
#include "app/MainForm.h"

#include "ui/DialogService.h"
#include "ui/FirstShow.h"
#include "core/FileReaders.h"
#include "ui/WaitCursor.h"
#include "generation/frmCodeEditor.h"
#include "platform/CodeEditor.h"
#include "platform/FindReplaceDialog.h"
#include "platform/ThemePreviewBrowser.h"
#include "settings/ThemePreviewPage.h"
#include "settings/ThemeStyleCompiler.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The factory sits in a function-local static, built at the first call, so callers need not care
// about the order of static initialization. It starts empty, which createPreviewBrowser takes as
// no browser to make.
TMainFormThemes::TPreviewBrowserFactory &browserFactory()
{
    static TMainFormThemes::TPreviewBrowserFactory factory;
    return factory;
}

// Runs a handler for some events of a watched object; true from the handler takes the event.
class TEventHook : public QObject
{
public:
    // The watched object is also the parent, so the hook is deleted with it and callers may drop
    // the pointer they get from new. Whatever the handler captures must live as long as the
    // watched object.
    TEventHook(QObject *watched, std::function<bool(QEvent *)> handler)
        : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return m_handler(event); }

private:
    std::function<bool(QEvent *)> m_handler;
};

// QSaveFile writes beside the target and replaces it only in commit, so a failed write throws but
// leaves the earlier page whole.
void writeUtf8File(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
}

} // namespace

// The dialog is made at first use, on the events editor, and belongs to the main form. The style
// views share this one dialog, so stylesKeyDown points it at a view before using it and back at
// smEvent() afterwards.
TFindReplaceDialog *TMainFormEvents::sharedFindDialog()
{
    if (!m_findDialog)
        m_findDialog = new TFindReplaceDialog(smEvent(), &mainForm());
    return m_findDialog;
}

// Call this before createPreviewBrowser first runs: that method returns early once its tried mark
// is set, so it would not pick up a later factory.
void TMainFormThemes::setPreviewBrowserFactory(TPreviewBrowserFactory factory)
{
    browserFactory() = std::move(factory);
}

void TMainFormThemes::createPreviewBrowser()
{
    if (m_previewBrowser || m_previewBrowserTried)
        return;
    // Set before the factory runs, so one that throws or returns nothing is not called again at
    // the next request.
    m_previewBrowserTried = true;
    QWidget *panel = mainForm().plWB;
    QString reason;
    try {
        if (browserFactory())
            m_previewBrowser = browserFactory()(panel, Settings::themeWorkFolder());
    } catch (const std::exception &error) {
        m_previewBrowser = nullptr;
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        // An exception of another type carries no text to show, so the reason stays empty and the
        // label keeps the words it has.
        m_previewBrowser = nullptr;
    }
    // Without a browser the panel keeps its text, with the reason when there is one (the web
    // view's library could not be loaded).
    if (auto *text = panel->findChild<QLabel *>(QStringLiteral("lbPreviewUnavailable"))) {
        if (!reason.isEmpty())
            text->setText(TMainForm::tr("The preview is not available: %1").arg(reason));
        text->setVisible(!m_previewBrowser);
    }
}

bool TMainFormThemes::previewRebuildRunning() const
{
    return m_previewRebuilds.running();
}

// The store mark is set before the guard is asked. If a rebuild is already running, it has cleared
// the mark at its own start, so the new mark is left for the run that follows it.
void TMainFormThemes::ShowThemePreview()
{
    m_previewStores = true;
    m_previewRebuilds.run([this] { rebuildThemePreview(); });
}

// Leaves the store mark as it stands, so whether this rebuild stores the grid depends on what
// takePreviewRequest or ShowThemePreview set before.
void TMainFormThemes::ShowRequestedThemePreview()
{
    m_previewRebuilds.run([this] { rebuildThemePreview(); });
}

// Folds the two request flags into m_previewStores and clears them. A showing alone gives false ||
// false || !true, so the mark stays false; an edit makes it true even when a showing came with it.
// A mark that is already true is never lowered here.
void TMainFormThemes::takePreviewRequest()
{
    // Only the showing of a page asked: the grid is read, not stored, so the project stays
    // unmodified; any edit stores it.
    if (m_previewEdited || m_previewShowingOnly)
        m_previewStores = m_previewStores || m_previewEdited || !m_previewShowingOnly;
    m_previewEdited = m_previewShowingOnly = false;
}

// Compiles the sheet, puts the user sheet beside it, writes the page that links both, then
// refreshes the browser and the System view. It runs through m_previewRebuilds because the compile
// lets events run, and a second rebuild in the middle would work on the same files.
void TMainFormThemes::rebuildThemePreview()
{
    TMainForm &form = mainForm();
    // Taken and cleared before the compile: a store request that arrives while events run then
    // counts for the next rebuild and is not wiped by this one.
    const bool store = m_previewStores;
    m_previewStores = false;
    m_previewReadsGrid = !store;
    // Resets the flag on every way out, including the early return below and the exceptions, so
    // grid reading does not outlast this rebuild.
    const auto readsGrid = qScopeGuard([this] { m_previewReadsGrid = false; });
    const QString sheet = BuildThemeCss(false, false);
    if (sheet.isEmpty() || !QFileInfo(sheet).isFile())
        return; // styles off, colours missing or the compile failed: the old page stays
    // The page goes into the compiled sheet's folder because its links carry bare file names.
    const QString folder = QFileInfo(sheet).absolutePath();
    const QString pagePath = QDir(folder).filePath(Settings::themePreviewPageName());
    QString adminLte;
    const QString adminLtePath =
        form.m_baseFolder + QStringLiteral("themes/preview/adminlte.min.css");
    // A missing AdminLTE sheet is no error: the text stays empty and the page is written without
    // it.
    if (QFileInfo::exists(adminLtePath))
        adminLte = ReadUtf8File(adminLtePath);

    QString userName;
    const QString user =
        form.m_project ? form.m_project->UserStyleSheetFile().trimmed() : QString();
    if (!user.isEmpty() && QFileInfo(user).isFile()) {
        const QString name = QFileInfo(user).fileName();
        const QString copy = QDir(folder).filePath(name);
        // A sheet named like the page or the compiled sheet is not copied over them.
        if (name != Settings::themePreviewPageName() && copy != sheet) {
            // When the user sheet changes from a.css to b.css, the copy of a.css is removed, so
            // copies of earlier choices do not pile up in the work folder.
            if (!m_previewUserSheetCopy.isEmpty() && m_previewUserSheetCopy != copy)
                QFile::remove(m_previewUserSheetCopy);
            // If the user sheet already lies in this folder, source and copy are the same file,
            // and the removal below would delete the user's own sheet.
            if (QFileInfo(user).absoluteFilePath() != QFileInfo(copy).absoluteFilePath()) {
                // QFile::copy does not overwrite an existing file, so the copy of the last rebuild
                // has to go first.
                QFile::remove(copy);
                if (!QFile::copy(user, copy))
                    throw std::runtime_error(
                        QStringLiteral("Cannot copy %1.").arg(user).toStdString());
            }
            m_previewUserSheetCopy = copy;
            // Set only once the copy is in place. Otherwise the name stays empty and the page gets
            // no link to a user sheet.
            userName = name;
        }
    }
    Settings::TThemePreviewSettings settings;
    settings.sidebarClass = themeSetting(QStringLiteral("ThemeSidebarClass"));
    settings.navbarClass = themeSetting(QStringLiteral("ThemeNavbarClass"));
    settings.brandLogoClass = themeSetting(QStringLiteral("ThemeBrandLogoClass"));
    settings.accentColor = themeSetting(QStringLiteral("ThemeAccentColor"));
    settings.navbarBorder = themeSetting(QStringLiteral("ThemeNavbarBorder"));
    writeUtf8File(pagePath,
                  Settings::themePreviewPage(form.PreviewTemplate(), adminLte,
                                             QFileInfo(sheet).fileName(), userName, settings));
    m_previewPagePath = pagePath;

    // A browser without a page is sent to the file. After that it reloads past its cache, since
    // the page is rewritten under the same name and a cached copy would show the old styles.
    if (m_previewBrowser) {
        if (m_previewBrowser->currentUrl().isEmpty())
            m_previewBrowser->navigate(QUrl::fromLocalFile(pagePath));
        else
            m_previewBrowser->reloadBypassingCache();
    }
    const QString css = ReadUtf8File(sheet);
    // Kept in a member too, because the System view may not exist yet; ensureStylesViews fills it
    // from here.
    m_systemStylesText =
        Settings::themePreviewSystemText(ExtractSystemStyles(css), ExtractUserStyles(css));
    if (form.mmStyles)
        form.mmStyles->setText(m_systemStylesText);
}

void TMainFormThemes::buildStylesViews()
{
    TMainForm &form = mainForm();
    TMainForm::connect(form.btnCompileUserStyles, &QPushButton::clicked, &form,
                       [&form] { form.guard([&form] { form.btnCompileUserStylesClick(); }); });
    TMainForm::connect(form.btnBrowseCSS, &QToolButton::clicked, &form,
                       [&form] { form.guard([&form] { form.edCSSButtonClick(0); }); });
    TMainForm::connect(form.btnEditCSS, &QToolButton::clicked, &form,
                       [&form] { form.guard([&form] { form.edCSSButtonClick(1); }); });
    // The two code views are made when the Styles tab first shows: most starts never open it.
    Ui::onFirstShow(*form.pcStyles, [&form] { form.guard([&form] { form.ensureStylesViews(); }); });
}

void TMainFormThemes::ensureStylesViews()
{
    TMainForm &form = mainForm();
    // mmStyles doubles as the mark that both views exist, so the first showing of the tab and the
    // compile button can each call this in any order.
    if (form.mmStyles)
        return;
    form.mmStyles = new TCodeEditor(form.pcStyles);
    form.mmStyles->setObjectName(QStringLiteral("mmStyles"));
    form.mmStyles->setScheme(TCodeScheme::CSS);
    form.mmStyles->setReadOnly(true);
    form.mmStyles->setReadOnlyLook(true);
    form.mmUserStyles = new TCodeEditor(form.pcStyles);
    form.mmUserStyles->setObjectName(QStringLiteral("mmUserStyles"));
    form.mmUserStyles->setScheme(TCodeScheme::CSS);
    form.pcStyles->addTab(form.mmStyles, TMainForm::tr("System"));
    form.pcStyles->addTab(form.mmUserStyles, TMainForm::tr("User"));
    form.pcStyles->setCurrentWidget(form.mmUserStyles);
    // Called directly because currentChanged is connected only further down, so the compile button
    // would otherwise not yet match the current tab.
    pcStylesChange();
    // What the views would have shown had they been there: the last rebuild's system styles
    // and the open project's user styles, filled before the view reports its edits.
    if (!m_systemStylesText.isEmpty())
        form.mmStyles->setText(m_systemStylesText);
    if (form.m_root && form.m_root->ProjectOpen())
        form.mmUserStyles->setText(form.m_project->UserStyles());
    form.connectUserStylesView();

    TMainForm::connect(form.pcStyles, &QTabWidget::currentChanged, &form,
                       [&form] { form.guard([&form] { form.pcStylesChange(); }); });
    // Both views share this hook and differ only in the member function passed. Events other than
    // key presses go on to the editor, as does a key the handler does not take.
    const auto keys = [&form](TCodeEditor *view, bool (TMainFormThemes::*handler)(QKeyEvent *)) {
        new TEventHook(view, [&form, handler](QEvent *event) {
            if (event->type() != QEvent::KeyPress)
                return false;
            bool taken = false;
            form.guard([&] { taken = (form.*handler)(static_cast<QKeyEvent *>(event)); });
            return taken;
        });
    };
    keys(form.mmStyles, &TMainFormThemes::mmStylesKeyDown);
    keys(form.mmUserStyles, &TMainFormThemes::mmUserStylesKeyDown);
}

void TMainFormThemes::PageControl2Change()
{
    TMainForm &form = mainForm();
    if (form.PageControl2->currentWidget() != form.TabHTML)
        return;
    try {
        restartPreviewTimer(false);
    } catch (...) {
    }
}

// The font is stored before the timer restarts, so the rebuild it leads to finds the new name in
// the project. Without an open project nothing is stored, but the timer restarts all the same.
void TMainFormThemes::cxFontNameComboBox1PropertiesChange()
{
    TMainForm &form = mainForm();
    if (form.m_root && form.m_root->ProjectOpen())
        form.m_project->SetFontName(form.cbFontName->currentText());
    try {
        RestartPreviewTimer();
    } catch (...) {
    }
}

void TMainFormThemes::docUserStylesDocChanged()
{
    TMainForm &form = mainForm();
    if (form.m_root && form.m_root->ProjectOpen())
        form.m_project->SetUserStyles(form.mmUserStyles->text());
}

// The order matters: the views must exist before the user text is read, and the text must be in
// the project before the rebuild uses it. If a rebuild is already running, ShowThemePreview only
// queues another and returns, so the System view may still show the older text here.
void TMainFormThemes::btnCompileUserStylesClick()
{
    TMainForm &form = mainForm();
    const TWaitCursor wait;
    ensureStylesViews();
    if (form.m_root && form.m_root->ProjectOpen())
        form.m_project->SetUserStyles(form.mmUserStyles->text());
    ShowThemePreview();
    // Scrolling down by the full line count reaches the end from any position, and the end is
    // where themePreviewSystemText puts the user part.
    form.mmStyles->SendScintilla(QsciScintillaBase::SCI_LINESCROLL, 0,
                                 static_cast<long>(form.mmStyles->lines()));
    form.pcStyles->setCurrentWidget(form.mmStyles);
}

void TMainFormThemes::pcStylesChange()
{
    TMainForm &form = mainForm();
    form.btnCompileUserStyles->setEnabled(form.pcStyles->currentWidget() == form.mmUserStyles);
}

// Handles Ctrl+F, Ctrl+R and F3 for both views; true means the key was taken, false leaves it to
// the editor. Only Ctrl rules out F3, so Shift+F3 repeats the search in the same way.
bool TMainFormThemes::stylesKeyDown(TCodeEditor *view, QKeyEvent *event, bool replace)
{
    TMainForm &form = mainForm();
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool find = control && event->key() == Qt::Key_F;
    const bool replaceKey = control && event->key() == Qt::Key_R;
    const bool next = event->key() == Qt::Key_F3 && !control;
    if (!find && !replaceKey && !next)
        return false;
    if (replaceKey && !replace)
        return true; // the System view is read-only
    TFindReplaceDialog *dialog = form.sharedFindDialog();
    static const char *hooked = "varnistoStylesHook";
    // The mark is kept on the shared dialog itself, so one hook serves both views; without it each
    // search key would install another filter.
    if (!dialog->property(hooked).toBool()) {
        // Once closed, the dialog works on the events editor again.
        dialog->setProperty(hooked, true);
        new TEventHook(dialog, [&form, dialog](QEvent *e) {
            if (e->type() == QEvent::Hide)
                dialog->setEditor(form.smEvent());
            return false;
        });
    }
    if (next) {
        // F3 repeats only in the view that last opened the dialog and only after an action there
        // was run. Otherwise the key is taken and nothing happens.
        if (m_stylesSearchView != view || dialog->lastAction() == TFindReplaceDialog::Action::None)
            return true;
        TCodeEditor *before = dialog->editor();
        dialog->setEditor(view);
        dialog->repeat();
        // A hidden dialog sends no Hide event that would restore its editor, so it is put back
        // here. A visible one stays on this view until it is closed.
        if (!dialog->isVisible())
            dialog->setEditor(before);
        return true;
    }
    m_stylesSearchView = view;
    dialog->setEditor(view);
    dialog->open(replaceKey);
    return true;
}

bool TMainFormThemes::mmStylesKeyDown(QKeyEvent *event)
{
    return stylesKeyDown(mainForm().mmStyles, event, false);
}

bool TMainFormThemes::mmUserStylesKeyDown(QKeyEvent *event)
{
    return stylesKeyDown(mainForm().mmUserStyles, event, true);
}

void TMainFormThemes::edCSSButtonClick(int button)
{
    TMainForm &form = mainForm();
    if (button == 0) {
        const QString current = form.edCSS->text().trimmed();
        const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        const QString chosen = DialogService::openFileName(
            &form, QString(), !folder.isEmpty() && QDir(folder).exists() ? folder : QString(),
            QStringLiteral("Cascading Style Sheet (*.css) (*.css *.CSS)"));
        if (!chosen.isEmpty())
            form.edCSS->setText(chosen);
    } else {
        const QString name = form.edCSS->text().trimmed();
        if (name.isEmpty())
            return;
        TfrmCodeEditor editor(&form);
        editor.SetLanguage(psCSS);
        // Noted before the editor opens, so the answer reflects the moment of the click. For a
        // missing file there is nothing new to preview and the timer is left alone.
        const bool exists = QFileInfo::exists(name);
        editor.EditFile(name); // says "File does not exist." itself
        if (!exists)
            return;
    }
    try {
        RestartPreviewTimer();
    } catch (...) {
    }
}
