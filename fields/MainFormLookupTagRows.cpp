// The Edit Tag and View Tag rows whose buttons and checks belong to the lookup share: the
// custom tags, the option template, the file-name field and the report's date interval.
#include "fields/MainFormLookups.h"

#include "app/MainForm.h"
#include "fields/CustomTagRules.h"
#include "fields/LookupRules.h"
#include "generation/frmCodeEditor.h"
#include "generation/frmExtension.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"

#include <QScopeGuard>

// Either grid may be null and is then skipped. One signal serves all rows of a grid, so each
// handler picks its rows by name and ignores the others. The form is the connection's context,
// which ends the connection when the form is destroyed.
void TMainFormLookups::connectTagRowHandlers(TPropertyGrid *editTag, TPropertyGrid *viewTag)
{
    if (editTag) {
        TMainForm::connect(editTag, &TPropertyGrid::rowButtonIndexClicked, &mainForm(),
                           [this](const QString &row, int button) {
                               mainForm().guard([&] {
                                   if (row == QLatin1String("vgrEditTemplate"))
                                       vgrEditTemplatePropertiesButtonClick(button);
                                   else if (row == QLatin1String("vgrOptionTemplate"))
                                       vgrOptionTemplateEditPropertiesButtonClick();
                               });
                           });
        TMainForm::connect(editTag, &TPropertyGrid::rowValueChanged, &mainForm(),
                           [this](const QString &row, const QString &value) {
                               if (row == QLatin1String("vgrDateInterval"))
                                   mainForm().guard(
                                       [&] { vgrDateIntervalEditPropertiesCloseUp(value); });
                           });
    }
    if (viewTag)
        TMainForm::connect(viewTag, &TPropertyGrid::rowButtonIndexClicked, &mainForm(),
                           [this](const QString &row, int button) {
                               if (row == QLatin1String("vgrViewTemplate"))
                                   mainForm().guard(
                                       [&] { vgrViewTemplateEditPropertiesButtonClick(button); });
                           });
}

// Rows other than the file-name field are accepted unchecked.
bool TMainFormLookups::editTagValueCheck(const QString &row, const QString &value)
{
    if (row != QLatin1String("vgrFileNameFld"))
        return true;
    // Starts as true, so a check that ends early inside the guard leaves the value accepted.
    bool accepted = true;
    mainForm().guard([&] { accepted = vgrFileNameFldEditPropertiesValidate(value); });
    return accepted;
}

// Button 0 picks a custom tag in the extension dialog; another index opens the HTML editor. Both
// paths write the model first and the grid row second, and a cancelled dialog changes neither.
void TMainFormLookups::customTagButtonClick(bool edit, int button)
{
    TMainForm &form = mainForm();
    const KTVTablePtr table = form.GetCurrentTable();
    const KTVFieldPtr field = table ? form.GetCurrentField() : nullptr;
    if (!field)
        return;
    TPropertyGrid *grid = edit ? form.vgEditTag : form.vgViewTag;
    const QString row =
        edit ? QStringLiteral("vgrEditTemplate") : QStringLiteral("vgrViewTemplate");
    const QString caption =
        edit ? QStringLiteral("Custom Edit Tag") : QStringLiteral("Custom View Tag");
    const QString objectName = table->TblName();
    if (button == 0) {
        TExtensionContext context;
        context.root = form.ROOT().get();
        context.baseFolder = form.BaseFolder();
        context.store = &TSettingsStore::program();
        // Passed as callbacks, so the dialog asks for the table at the moment it needs it and not
        // as it was on opening.
        context.currentTable = [&form] { return form.GetCurrentTable(); };
        context.isLoaded = [&form](const QString &name) { return form.IsLoaded(name); };
        TfrmExtension dialog(context, &form);
        dialog.SetCaption(caption);
        dialog.SetSettings(edit ? field->EditTemplate() : field->ViewTemplate());
        form.m_openExtensionDialog = &dialog;
        // The dialog lives on the stack. The guard clears the form's pointer on each way out,
        // cancel and exceptions included; otherwise it would point at a destroyed dialog.
        const auto unregister = qScopeGuard([&form] { form.m_openExtensionDialog = nullptr; });
        if (!dialog.Execute())
            return;
        const QString settings = dialog.Settings();
        Fields::storeChosenTag(*form.ROOT(), *field, objectName, edit, settings,
                               dialog.FocusedCode());
        if (grid)
            grid->setValue(row, settings);
        return;
    }
    TfrmCodeEditor editor(&form);
    editor.SetLanguage(psHTML);
    editor.setWindowTitle(caption + QStringLiteral(" (HTML)"));
    // The key is made from the edit flag, the object and the field, so the edit and view HTML of
    // one field are looked up separately.
    QString html =
        form.ROOT()->TagTemplateSetting(Fields::tagTemplateKey(edit, objectName, field->Name()));
    if (!editor.EditString(html))
        return;
    // The row shows what storeTagHtml returns, which need not be the HTML that was typed.
    const QString stored = Fields::storeTagHtml(*form.ROOT(), *field, objectName, edit, html);
    if (grid)
        grid->setValue(row, stored);
}

// Edits the text the row shows and stores it trimmed in both row and field. Text of blanks alone
// becomes empty, which clears the template.
void TMainFormLookups::vgrOptionTemplateEditPropertiesButtonClick()
{
    TMainForm &form = mainForm();
    const KTVTablePtr table = form.GetCurrentTable();
    const KTVFieldPtr field = table ? form.GetCurrentField() : nullptr;
    TPropertyGrid *grid = form.vgEditTag;
    if (!field || !grid)
        return;
    // Repaints after a cancel as well, since the guard runs on every return below it.
    const auto repaint = qScopeGuard([grid] { grid->viewport()->update(); });
    TfrmCodeEditor editor(&form);
    editor.SetLanguage(psHTML);
    editor.setWindowTitle(QStringLiteral("Option Template - ") + field->Name());
    QString text = grid->value(QStringLiteral("vgrOptionTemplate"));
    if (!editor.EditString(text))
        return;
    text = text.trimmed();
    grid->setValue(QStringLiteral("vgrOptionTemplate"), text);
    field->SetOptionTemplate(text);
}

// Changes only which default rows are visible. Their values and the field stay untouched, so a row
// that comes back shows what it held.
void TMainFormLookups::vgrDateIntervalEditPropertiesCloseUp(const QString &text)
{
    TPropertyGrid *grid = mainForm().vgEditTag;
    if (!grid)
        return;
    const Fields::TDateIntervalRows rows = Fields::dateIntervalRows(text);
    const std::pair<const char *, bool> shown[] = {{"vgrDefaultYear", rows.year},
                                                   {"vgrDefaultQuarter", rows.quarter},
                                                   {"vgrDefaultMonth", rows.month},
                                                   {"vgrDefaultDay", rows.day}};
    // A grid without one of these rows is allowed: the name is checked before its visibility is
    // set.
    for (const auto &[name, visible] : shown)
        if (grid->hasRow(QString::fromLatin1(name)))
            grid->setRowVisible(QString::fromLatin1(name), visible);
}
