/*
 * Runs the menu editor over rows held in memory: the project's menu items are loaded into
 * m_tblMenu, edited in the dialog and written back through a TMenuStore when it is accepted.
 * Importing and deleting imported items change the project itself, so both first save the rows,
 * then alter the project, then reload rows and tree. Those saves take place while the dialog is
 * open, and cancelling it later does not undo them. The id counter for new rows lives in the main
 * form and is set again after each load.
 */
#include "tables/MainFormMenus.h"

#include "ui/DialogService.h"
#include "ui/Icons.h"
#include "app/MainForm.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "model/ReportProjectHeader.h"
#include "tables/frmDbTree.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

int ask(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, type, buttons, 0);
}

QString reportFilter()
{
    return Model::relatedProgram + QStringLiteral(" Project (*.vrp)");
}

} // namespace

void TMainFormMenus::connectMenuEditor()
{
    if (QAction *editor = mainForm().action(QStringLiteral("dxBarBtnMenuEditor")))
        TMainForm::connect(editor, &QAction::triggered, &mainForm(),
                           [this] { mainForm().guard([this] { dxBarBtnMenuEditorClick(); }); });
    // Done even when the action does not exist, and needed before the first load, because loading
    // appends rows through the new-record callback.
    m_tblMenu.setFields(Tables::Menu::fieldNames());
    m_tblMenu.setNewRecord([this](Tables::TTreeRows::Row &row) { tblMenuNewRecord(row); });
}

// Each call builds a new store, which the callers keep for one load, save or removal. A factory
// that has been set takes precedence over the model's own store.
std::unique_ptr<Tables::TMenuStore> TMainFormMenus::menuStore()
{
    if (m_menuStoreFactory)
        return m_menuStoreFactory();
    return std::make_unique<Tables::TModelMenuStore>(mainForm().ROOT());
}

void TMainFormMenus::tblMenuNewRecord(Tables::TTreeRows::Row &row)
{
    // The id passes through a local so that the value newRecord leaves in it goes back to the form
    // as the start for the next row.
    int id = mainForm().FNewId();
    Tables::Menu::newRecord(row, id);
    mainForm().SetFNewId(id);
}

void TMainFormMenus::dxBarBtnMenuEditorClick()
{
    if (!mainForm().ROOT() || mainForm().ROOT()->DatabaseCount() <= 0)
        return;
    TfrmDbTree dialog(&mainForm());
    {
        TWaitCursor wait;
        mainForm().SetBookmark();
        // Restores the position on leaving the block, also when the load throws, and so before the
        // dialog opens.
        const auto restore = qScopeGuard([this] { mainForm().GotoBookmark(); });
        const auto store = menuStore();
        // The loads append through the new-record defaults, as every append does.
        m_tblMenu.setCheckedOnly(false);
        // Appending during the load also runs tblMenuNewRecord, which writes the form's counter.
        // SetFNewId comes after the load so that the load's own result is the one that stays.
        int newId = 1;
        Tables::Menu::load(m_tblMenu, *store, newId);
        mainForm().SetFNewId(newId);
    }
    configureMenuEditor(dialog);
    // Cancel skips the save, but the rows are emptied either way; the next opening loads them
    // afresh from the project.
    if (dialog.Execute())
        SaveMenuItems();
    m_tblMenu.clear();
}

void TMainFormMenus::configureMenuEditor(TfrmDbTree &dialog)
{
    dialog.setWindowTitle(QStringLiteral("Menu Editor"));
    dialog.SetShowCancelButton(true);
    dialog.SetShowCheckBox(true);
    dialog.SetItemDescription(QStringLiteral("Menu Item"));
    dialog.SetDataSource(&m_tblMenu);
    dialog.SetFields(Tables::Menu::fieldNames());
    dialog.SetImageIndex(2);
    // An index without a picture falls back to the menu editor's own icon, so an item is not left
    // with a null one.
    dialog.SetImages([](int index) {
        const QIcon icon = Icons::image(index);
        return icon.isNull() ? Icons::named(QStringLiteral("menueditor")) : icon;
    });
    dialog.SetListFieldCaption(QStringLiteral("Menu Item"));
    dialog.SetColumnCaption(QStringLiteral("Url"), QStringLiteral("URL"));
    dialog.SetColumnCaption(QStringLiteral("Anonymous"), QStringLiteral("Allow Anonymous User"));
    dialog.SetColumnCaption(QStringLiteral("Group"), QStringLiteral("Group Title"));
    dialog.SetColumnCaption(QStringLiteral("IconClass"), QStringLiteral("Icon Class Name"));
    dialog.SetColumnCaption(QStringLiteral("Navbar"), QStringLiteral("Navbar Item"));
    dialog.SetRelatedProject(mainForm().PROJECT() ? mainForm().PROJECT()->RelatedProject()
                                                  : QString());
    dialog.SetTranslate([this] { mainForm().guard([this] { mainForm().ShowPropertyEditor(9); }); });
    dialog.SetImport(
        QStringLiteral("Import menu items from ") + Model::relatedProgram +
            QStringLiteral(" project"),
        [this, &dialog] { mainForm().guard([&] { miImportClick(dialog); }); },
        [this, &dialog] { mainForm().guard([&] { miDeleteImportClick(dialog); }); });
    dialog.resize(800, 600);
}

void TMainFormMenus::SaveMenuItems()
{
    QStringList failed;
    QString lastError;
    {
        TWaitCursor wait;
        mainForm().SetBookmark();
        const auto restore = qScopeGuard([this] { mainForm().GotoBookmark(); });
        const auto store = menuStore();
        failed = Tables::Menu::save(m_tblMenu, *store);
        // The error text has to be fetched here, as the store is destroyed at the end of this
        // block.
        if (!failed.isEmpty())
            lastError = store->lastError();
    }
    // Shown after the block, when the wait cursor and the bookmark guard are gone, so the box does
    // not wait for the user under a busy cursor.
    if (!failed.isEmpty())
        mainForm().showError(Tables::Menu::saveFailureText(failed, lastError));
}

void TMainFormMenus::miImportClick(TfrmDbTree &dialog)
{
    QString path = dialog.RelatedProject();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        // Yes goes on with the related project, No opens the file dialog at that path to pick
        // another, and Cancel leaves with nothing changed.
        const int answer = ask(QStringLiteral("Import from ") + path + QLatin1Char('?'),
                               mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == mrCancel)
            return;
        if (answer == mrNo) {
            const QString chosen = DialogService::openFileName(&dialog, QStringLiteral("Import"),
                                                               path, reportFilter());
            if (chosen.isEmpty())
                return;
            path = chosen.trimmed();
            dialog.SetRelatedProject(path);
        }
    } else {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                               QLatin1Char('/') + Model::relatedProgramShortName +
                               QStringLiteral("/Projects");
        const QString chosen =
            DialogService::openFileName(&dialog, QStringLiteral("Import"), folder, reportFilter());
        if (chosen.isEmpty())
            return;
        path = chosen.trimmed();
        dialog.SetRelatedProject(path);
    }
    // Repeated for both branches, since a path from the file dialog has been trimmed and not yet
    // looked up.
    if (!QFileInfo::exists(path)) {
        mainForm().showError(QStringLiteral("File ") + path + QStringLiteral(" does not exists."));
        return;
    }
    // The file is judged by its header before anything is saved or imported. The root is compared
    // first, so that the release is read just from a file of the right kind: 11 is refused, 12
    // accepted.
    const Model::ReportProjectHeader header = Model::readReportProjectHeader(path);
    if (header.root != Model::reportProjectRoot) {
        mainForm().showError(QStringLiteral("Unknown file."));
        return;
    }
    if (header.programRelease() < 12) {
        mainForm().showError(Model::relatedProgram + QStringLiteral(" 12.0 project (or later) "
                                                                    "is required."));
        return;
    }
    // The import works on the project and the reload below refills the rows from it, so edits
    // still held in m_tblMenu would be lost without this save.
    SaveMenuItems();
    bool imported = false;
    {
        TWaitCursor wait;
        imported = mainForm().ROOT()->ImportMenuItems(path);
    }
    if (!imported)
        mainForm().showError(mainForm().ROOT()->LastError());
    // Also runs after a failed import, so that the dialog shows what the project holds now.
    ReloadMenuItems(dialog);
}

void TMainFormMenus::miDeleteImportClick(TfrmDbTree &dialog)
{
    const QString path = dialog.RelatedProject();
    QString id;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        const Model::ReportProjectHeader header = Model::readReportProjectHeader(path);
        // An existing file with another root leaves the id empty, and the command then ends
        // without a question.
        if (header.root == Model::reportProjectRoot)
            id = header.sourceId();
    } else {
        ask(path.isEmpty() ? QStringLiteral("Related project file does not exists.")
                           : QStringLiteral("Related project file ") + path +
                                 QStringLiteral(" does not exists."),
            mtWarning, mbOK);
        // Without the file the id comes from the menu items themselves, counted from 1: the first
        // non-empty Source ends the loop. Sources "", "A", "B" give "A".
        const KTVMenusPtr menus = mainForm().ROOT()->Menus();
        for (int i = 1; i <= menus->Count() && id.isEmpty(); ++i)
            id = menus->Item(i)->Source();
    }
    if (id.isEmpty())
        return;
    // Nothing has been changed up to here, so any answer but Yes leaves rows and project as they
    // were.
    if (ask(QStringLiteral("Delete imported menu items?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    SaveMenuItems();
    mainForm().PROJECT()->SetRelatedProject(QString());
    dialog.SetRelatedProject(QString());
    if (!menuStore()->removeImported(id))
        mainForm().showError(QStringLiteral("No menu items imported from ") + id +
                             QStringLiteral(" were found, so none were deleted."));
    ReloadMenuItems(dialog);
}

void TMainFormMenus::ReloadMenuItems(TfrmDbTree &dialog)
{
    // Both commands stay disabled while rows and tree are being replaced; the scope guard enables
    // them again even if the load throws.
    QAction *import = dialog.action(QStringLiteral("miImport"));
    QAction *deleteImport = dialog.action(QStringLiteral("miDeleteImport"));
    import->setEnabled(false);
    deleteImport->setEnabled(false);
    const auto enable = qScopeGuard([&] {
        import->setEnabled(true);
        deleteImport->setEnabled(true);
    });
    TWaitCursor wait;
    int newId = 1;
    // The temporary store lives until load returns, which is as long as it is needed. The tree is
    // rebuilt last, from the finished rows.
    Tables::Menu::load(m_tblMenu, *menuStore(), newId, true);
    mainForm().SetFNewId(newId);
    dialog.ReloadTree();
}
