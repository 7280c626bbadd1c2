/*
 * Opens the caption property editor for the open project, or, when the project is not
 * multi-language, says so and takes the user to the option that enables it. OpenPropertyEditor
 * holds the whole flow; its callers differ in the kind number they pass, which selects what the
 * dialog shows first.
 */
#include "app/MainForm.h"

#include "ui/qvMessageBoxDlg.h"
#include "settings/frmCaptions.h"

#include <QCheckBox>
#include <QTabWidget>

void TMainFormPhpPage::OpenPropertyEditor(int kind)
{
    TMainForm &form = mainForm();
    if (!projectOpen())
        return;
    if (!form.m_project->MultiLanguage()) {
        TqvMessageBoxDlg box;
        box.MessageDlg(QStringLiteral("Multi-Language is not enabled. It must be enabled if you "
                                      "want to use Multi-Language Property Editor to set the "
                                      "properties."),
                       mtError, mbOK, 0);
        form.dxBarBtnCodeClick();
        form.pcOptions->setCurrentWidget(form.TabASPGeneralOptions);
        // Focus moves just when the box can take it: it must exist, be enabled and not be hidden
        // within the form.
        if (form.chkMultiLang && form.chkMultiLang->isEnabled() &&
            form.chkMultiLang->isVisibleTo(&form))
            form.chkMultiLang->setFocus();
        return;
    }
    TfrmCaptions dialog(&form, form.m_root, form.GetLanguageFiles(),
                        form.m_baseFolder + QStringLiteral("languages/"));
    // The dialog asks for field names through this callback, which keeps the names from GetLnkFld
    // and drops the paired values.
    dialog.lookupFields = [&form](const QString &lookupTable) {
        QList<std::pair<QString, QVariant>> fields;
        form.GetLnkFld(lookupTable, fields);
        QStringList names;
        for (const auto &field : fields)
            names << field.first;
        return names;
    };
    dialog.selectKind(kind);
    dialog.Execute();
}

void TMainFormPhpPage::dxBarBtnCaptionEditorClick()
{
    OpenPropertyEditor(1);
}
