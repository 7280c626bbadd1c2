/*
 * Connects toolbar and menu commands to the dialogs that edit a project's extensions, global
 * script and style sheet lists and Composer packages, and writes accepted edits back to the
 * project. connectExtensionCommands has to run first, since it creates two of the actions and
 * binds the handlers. The dialogs live on the stack of their handler, which publishes a pointer to
 * the open one so that other commands can reach it while it runs. EnableDefaultExtensions works
 * without a dialog, from the settings store and the descriptors on disk.
 */
#include "generation/MainFormExtensions.h"

#include "app/MainForm.h"
#include "generation/frmCodeEditor.h"
#include "generation/ExtensionRules.h"
#include "generation/frmExtension.h"
#include "platform/OrderedJson.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

// The editor's lines without the empty ones, joined by "|".
QString nonEmptyLines(const QString &list)
{
    // Only the test trims, so a kept entry retains its spaces: "a.js|| b.js" becomes "a.js| b.js".
    // A list of blanks gives an empty text.
    QStringList kept;
    for (const QString &line : list.split(QLatin1Char('|'))) {
        if (!line.trimmed().isEmpty())
            kept << line;
    }
    return kept.join(QLatin1Char('|'));
}

} // namespace

void TMainFormExtensions::connectExtensionCommands()
{
    TMainForm &form = mainForm();
    // The two commands of the extension grids' context menu, also reachable from the window.
    form.addAction(QStringLiteral("miApplyColToAll"),
                   TMainForm::tr("Apply current property to all rows"));
    form.addAction(QStringLiteral("miApplyRowToAll"),
                   TMainForm::tr("Apply all properties of current row to all rows"));
    // Looks the action up by name, so the two apply-to-all actions have to be added before they
    // are bound below.
    const auto bind = [&form](const char *name, void (TMainFormExtensions::*handler)()) {
        TMainForm::connect(
            form.action(QString::fromLatin1(name)), &QAction::triggered, &form,
            [&form, handler] { form.guard([&form, handler] { (form.*handler)(); }); });
    };
    // Every code editor's Help, whoever opened it, shows this window's help.
    TfrmCodeEditor::SetHelpOpener([window = QPointer<TMainForm>(&form)](const QString &page) {
        // The opener is stored outside this window and may be called after it is gone; the
        // QPointer is null by then and the request is dropped.
        if (window)
            window->guard([&window, &page] { window->OpenHelpFile(page); });
    });
    bind("dxBarBtnExt", &TMainFormExtensions::dxBarBtnExtClick);
    bind("dxBarBtnScripts", &TMainFormExtensions::dxBarBtnScriptsClick);
    bind("dxBarBtnAddPackage", &TMainFormExtensions::dxBarBtnAddPackageClick);
    bind("miApplyColToAll", &TMainFormExtensions::miApplyColToAllClick);
    bind("miApplyRowToAll", &TMainFormExtensions::miApplyRowToAllClick);
}

void TMainFormExtensions::dxBarBtnExtClick()
{
    TMainForm &form = mainForm();
    TExtensionContext context;
    context.root = form.m_root.get();
    context.baseFolder = form.m_baseFolder;
    context.store = &TSettingsStore::program();
    // The callbacks ask the form at the moment of the call, so the dialog sees the current table
    // and not a copy taken at opening.
    context.currentTable = [&form] { return form.GetCurrentTable(); };
    context.isLoaded = [&form](const QString &name) { return form.IsLoaded(name); };
    TfrmExtension dialog(context, &form);
    dialog.HideCancel();
    m_openExtensionDialog = &dialog;
    // Declared after the dialog, so it runs before the dialog is destroyed, also when Execute
    // throws.
    const auto unregister = qScopeGuard([this] { m_openExtensionDialog = nullptr; });
    dialog.Execute();
}

void TMainFormExtensions::EnableDefaultExtensions()
{
    TMainForm &form = mainForm();
    if (!form.m_root || !form.m_root->ProjectOpen())
        return;
    const KTVProjectPtr project = form.m_root->Project();
    const TSettingsStore &store = TSettingsStore::program();
    for (const TListedDescriptor &listed :
         listDescriptors(QDir(form.m_baseFolder).filePath(QStringLiteral("extensions")))) {
        const TXMLQvextensionType &d = listed.descriptor;
        const QString stored = store.readString(QStringLiteral("Extensions\\") + d.Type,
                                                QStringLiteral("Template"), QString());
        // A type without a stored "Template" reads as an empty text, which would equal an empty
        // d.File; the first test keeps such a descriptor out.
        if (d.File.isEmpty() || stored != d.File || d.Name.isEmpty())
            continue;
        form.m_root->AddExtension(d.Name, d.File, QFileInfo(listed.path).fileName());
        if (const auto added = project->Extensions()->Item(d.Name))
            added->SetEnabled(true);
        // The list is read anew on every pass, so entries merged for an earlier descriptor are
        // carried into the next merge.
        project->SetGlobalScripts(Generation::mergeListEntries(project->GlobalScripts(), d.Script));
        project->SetGlobalStylesheets(
            Generation::mergeListEntries(project->GlobalStylesheets(), d.Stylesheet));
    }
}

void TMainFormExtensions::miApplyColToAllClick()
{
    if (m_openExtensionDialog)
        m_openExtensionDialog->ApplyColToAll();
}

void TMainFormExtensions::miApplyRowToAllClick()
{
    if (m_openExtensionDialog)
        m_openExtensionDialog->ApplyRowToAll();
}

void TMainFormExtensions::dxBarBtnScriptsClick()
{
    TMainForm &form = mainForm();
    const KTVProjectPtr project = form.m_project;
    if (!project)
        return;
    TfrmCodeEditor dialog(&form, project.get());
    dialog.ShowGlobalLists();
    dialog.SetLanguage(psHTML);
    dialog.setWindowTitle(TMainForm::tr("Scripts & Stylesheets"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An untouched list is not written back and keeps its stored text, empty entries included.
    if (dialog.GlobalScriptsModified())
        project->SetGlobalScripts(nonEmptyLines(dialog.GlobalScripts()));
    if (dialog.GlobalStylesheetsModified())
        project->SetGlobalStylesheets(nonEmptyLines(dialog.GlobalStylesheets()));
}

void TMainFormExtensions::dxBarBtnAddPackageClick()
{
    TMainForm &form = mainForm();
    const KTVProjectPtr project = form.m_project;
    if (!project)
        return;
    TfrmSetting sheet(&form, form.m_root);
    sheet.setWindowTitle(TMainForm::tr("Composer Packages"));
    sheet.Help = QStringLiteral("tools.htm#package");
    sheet.SetAllowAdd(true);
    form.wireSheetHelp(sheet);
    form.wireSheetPopup(sheet);
    m_openSettingSheet = &sheet;
    frmSetting = &sheet;
    // Clears both pointers on every way out, including the early return after a cancelled sheet,
    // while the sheet still exists.
    const auto unregister = qScopeGuard([this] {
        m_openSettingSheet = nullptr;
        frmSetting = nullptr;
    });
    sheet.LoadFromJson(project->ComposerPackages());
    if (!sheet.Execute())
        return;
    // Built from nothing, so a row removed in the sheet disappears from the project. The caption
    // becomes the key and the row's value a JSON string.
    TOrderedJson packages = TOrderedJson::object();
    for (const QString &name : sheet.editorRowNames())
        packages.insert(sheet.vgSetting->caption(name),
                        TOrderedJson::fromString(sheet.rowValue(name)));
    project->SetComposerPackages(QString::fromUtf8(packages.toJson()));
}

void TMainFormExtensions::dxBarBtnCodeGeneralClick()
{
    TMainForm &form = mainForm();
    // The page command runs only when the page is not already in front; the inner tab is selected
    // in either case, and last.
    if (form.pcMain->currentWidget() != form.tsSettings ||
        form.PageControl2->currentWidget() != form.TabASP)
        form.dxBarBtnCodeClick();
    form.pcOptions->setCurrentWidget(form.TabASPGeneralOptions);
}

void TMainFormExtensions::dxBarBtnHTMLGeneralClick()
{
    TMainForm &form = mainForm();
    if (form.pcMain->currentWidget() != form.tsSettings ||
        form.PageControl2->currentWidget() != form.TabHTML)
        form.dxBarBtnHTMLClick();
    form.pcHTML->setCurrentWidget(form.TabHTMLGeneral);
}
