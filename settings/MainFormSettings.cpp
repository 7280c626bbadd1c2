/*
 * Runs three modal sheets, for general settings, languages and one locale file, and keeps the
 * multi-language box and default-language combo in step with the open project. A sheet is loaded
 * into a TfrmSetting on the stack, shown by Execute, and its row values are read back and applied
 * after it is accepted. The language controls share m_defaultLanguages: cbDefLangDropDown rebuilds
 * it together with the combo's items, and cbDefLangChange uses the combo's index to look up the
 * file name to store. connectSettingsCommands has to run first, because it creates the controls
 * that the language methods use.
 */
#include "app/MainForm.h"

#include "ui/DialogService.h"
#include "ui/qvMessageBoxDlg.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/AdvancedSettings.h"
#include "settings/LocaleSettings.h"
#include "settings/frmSetting.h"

#include <QAction>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kBaseFolderRow = QStringLiteral("GitPath");

// A combo box that tells its owner before its list opens, so the list is rebuilt then.
class TDropDownCombo : public QComboBox
{
public:
    // May stay empty: showPopup tests it first, because calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> onDropDown;
    using QComboBox::QComboBox;
    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
        // The base class opens the list after the callback, so the popup is laid out for the
        // rebuilt items and not for the old ones.
        QComboBox::showPopup();
    }
};

// The entry of the project's default language; without one stored, the entry of the language
// the generated application falls back to: the first chosen language of a multi-language
// project, else English. -1 when that language is not listed.
int shownDefaultLanguageIndex(const QList<Settings::TDefaultLanguageEntry> &entries,
                              const KTVProject &project)
{
    QString language = project.DefaultLanguage();
    if (language.isEmpty()) {
        // Empty parts are skipped so that an empty list text gives an empty list; otherwise it
        // would hold one blank name and the fallback to English would not be reached.
        const QStringList chosen = project.Languages().split(QLatin1Char(','), Qt::SkipEmptyParts);
        // With "german.xml, en-US.xml" stored and no default language, a multi-language project
        // gets "german.xml", the blank around a name being trimmed; a single-language project gets
        // "en-US.xml".
        language = project.MultiLanguage() && !chosen.isEmpty() ? chosen.first().trimmed()
                                                                : QStringLiteral("en-US.xml");
    }
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).language.XmlFile.compare(language, Qt::CaseInsensitive) == 0)
            return i;
    // Handed to setCurrentIndex, -1 leaves the combo with nothing selected, so an unlisted
    // language is not passed off as another one.
    return -1;
}

} // namespace

void TMainFormSettings::connectSettingsCommands()
{
    TMainForm &form = mainForm();
    // The handler is captured by value because the connection outlives this call. The captured
    // form is a reference to the window itself, not to a local object, so it stays valid after the
    // return.
    const auto bind = [&form](const char *name, void (TMainForm::*handler)()) {
        TMainForm::connect(
            form.action(QString::fromLatin1(name)), &QAction::triggered, &form,
            [&form, handler] { form.guard([&form, handler] { (form.*handler)(); }); });
    };
    bind("dxBarBtnCustomSettings", &TMainForm::dxBarBtnCustomSettingsClick);
    bind("dxBarBtnLang", &TMainForm::dxBarBtnLangClick);
    bind("dxBarBtnLocale", &TMainForm::dxBarBtnLocaleClick);

    QWidget *page = form.TabASPGeneralOptions;
    auto *layout = qobject_cast<QFormLayout *>(page->layout());
    // A page can hold one layout, so a form layout is made just for a page that has none; a page
    // with a box layout is served by the second branch below.
    if (!layout && !page->layout())
        layout = new QFormLayout(page);
    chkMultiLang = new QCheckBox(TMainForm::tr("Multi-language"), page);
    chkMultiLang->setObjectName(QStringLiteral("chkMultiLang"));
    auto *combo = new TDropDownCombo(page);
    combo->onDropDown = [&form] { form.guard([&form] { form.cbDefLangDropDown(); }); };
    cbDefLang = combo;
    cbDefLang->setObjectName(QStringLiteral("cbDefLang"));
    cbDefLangButton = new QToolButton(page);
    cbDefLangButton->setObjectName(QStringLiteral("cbDefLangButton"));
    cbDefLangButton->setText(QStringLiteral("..."));
    // The row has no parent yet; the layout it is added to takes it over.
    auto *row = new QHBoxLayout;
    row->addWidget(cbDefLang, 1);
    row->addWidget(cbDefLangButton);
    if (layout) {
        layout->addRow(chkMultiLang);
        layout->addRow(TMainForm::tr("Default language"), row);
    } else if (auto *box = qobject_cast<QBoxLayout *>(page->layout())) {
        // A box layout draws no row labels: the combo's label goes in front of it.
        auto *label = new QLabel(TMainForm::tr("Default language"), page);
        label->setObjectName(QStringLiteral("lblDefLang"));
        label->setBuddy(cbDefLang);
        row->insertWidget(0, label);
        box->addWidget(chkMultiLang);
        box->addLayout(row);
    }
    // The toggled signal also comes from setChecked in code, so m_loadingLanguageOptions is needed
    // to tell a page being filled from a click by the user.
    TMainForm::connect(chkMultiLang, &QCheckBox::toggled, &form, [&form](bool ticked) {
        if (!form.m_loadingLanguageOptions)
            form.guard([&form, ticked] { form.chkMultiLangPropertiesChange(ticked); });
    });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the combo in code writes nothing to the project.
    TMainForm::connect(cbDefLang, qOverload<int>(&QComboBox::activated), &form, [&form](int index) {
        form.guard([&form, index] { form.cbDefLangChange(index); });
    });
    TMainForm::connect(cbDefLangButton, &QToolButton::clicked, &form,
                       [&form] { form.guard([&form] { form.cbDefLangButtonClick(); }); });
    // The page is compared by its widget and not by the tab's number, so moving tabs does no harm.
    // The controls are read afresh from the project each time the page becomes current.
    TMainForm::connect(form.pcOptions, &QTabWidget::currentChanged, &form, [&form](int) {
        if (form.pcOptions->currentWidget() == form.TabASPGeneralOptions)
            form.guard([&form] { form.LoadLanguageOptions(); });
    });
}

void TMainFormSettings::wireSheetHelp(TfrmSetting &sheet)
{
    TMainForm &form = mainForm();
    TMainForm::connect(&sheet, &TfrmSetting::helpRequested, &form, [&form](const QString &topic) {
        form.guard([&form, topic] { form.OpenHelpFile(topic); });
    });
}

void TMainFormSettings::wireSheetPopup(TfrmSetting &sheet)
{
    TMainForm &form = mainForm();
    const QString name = QStringLiteral("dxBarBtnDeleteSetting");
    QAction *command = form.action(name);
    // The command is created and connected once and then reused for later sheets; a second
    // connection would run the delete handler twice for one click. The menu does not take
    // ownership of it.
    if (!command) {
        command = form.addAction(name, TMainForm::tr("&Delete"));
        TMainForm::connect(command, &QAction::triggered, &form,
                           [&form] { form.guard([&form] { form.dxBarBtnDeleteSettingClick(); }); });
    }
    sheet.SettingsPopupMenu->addAction(command);
}

QString TMainFormSettings::languagesFolder() const
{
    // The base folder must end with a slash, since nothing is put between the parts: "/opt/app/"
    // gives "/opt/app/languages/". The result ends with one too.
    return mainForm().m_baseFolder + QStringLiteral("languages/");
}

// ---- Advanced Settings

void TMainFormSettings::dxBarBtnCustomSettingsClick()
{
    TMainForm &form = mainForm();
    TSettingsStore &store = TSettingsStore::program();
    QString definition = store.readString(kSettings, QStringLiteral("ConfigFile"));
    if (definition.isEmpty())
        definition = form.m_baseFolder + QStringLiteral("src/settings.xml");
    if (!QFileInfo::exists(definition)) {
        form.showError(QStringLiteral("File ") + definition + QStringLiteral(" not found."));
        return;
    }
    TfrmSetting sheet(&form, form.m_root);
    sheet.setWindowTitle(QStringLiteral("Advanced Settings"));
    sheet.Help = QStringLiteral("tools.htm#custom");
    sheet.ProjectFile = form.m_projectFile;
    wireSheetHelp(sheet);
    sheet.LoadFromFile(definition, false);
    // The base folder the program runs on is shown where none is stored, so that OK keeps it.
    if (sheet.vgSetting->hasRow(kBaseFolderRow)) {
        // cleanPath drops the trailing slash, so "/opt/app/" is shown as "/opt/app".
        if (sheet.rowValue(kBaseFolderRow).isEmpty())
            sheet.vgSetting->setValue(kBaseFolderRow, QDir::cleanPath(form.m_baseFolder));
        sheet.Checks.shownBaseFolder = sheet.rowValue(kBaseFolderRow);
    }
    // This snapshot is taken after the base folder was filled in, so that a filled-in row left
    // alone counts as unchanged in the loop below and is not written.
    QHash<QString, QString> shown;
    for (const QString &name : sheet.editorRowNames())
        shown.insert(name, sheet.rowValue(name));
    if (!sheet.Execute())
        return;
    const bool projectOpen = form.m_root && form.m_root->ProjectOpen();
    for (const QString &name : sheet.editorRowNames()) {
        const QString value = sheet.rowValue(name);
        // Only what was changed is written: a row left alone keeps what is stored, or its
        // absence, which means the built-in default.
        if (shown.value(name) == value)
            continue;
        // The effect tells what a changed row leads to; the steps after it carry that out one by
        // one, in the order of the sheet's rows.
        const Settings::TAdvancedRowEffect effect =
            Settings::advancedRowEffect(sheet.rowCategory(name), name, sheet.rowTag(name), value,
                                        projectOpen, form.m_projectFile);
        Settings::storeGeneralRow(store, effect, form.m_projectFile);
        // This comes after the row is stored and before the reloads below, so that they run once
        // the base folder has been read again.
        if (name == kBaseFolderRow)
            form.readBaseFolder();
        if (effect.store == Settings::TAdvancedRowEffect::TStore::ProjectSetting) {
            // The old name has to be taken before SetSetting, as RenameProject needs both names
            // and the setting may be the name itself.
            const QString oldName = form.m_project ? form.m_project->ProjectName() : QString();
            form.m_root->SetSetting(name, value);
            if (effect.renameTo)
                form.RenameProject(oldName, *effect.renameTo);
        }
        if (effect.reloadValidationList)
            form.LoadValidationList();
        if (effect.reloadAutoUpdateValues)
            form.LoadAutoUpdateValueList();
        if (effect.nodeFolder) {
            // When no folder is found for the value, the message is shown and the node folder in
            // use is left as it was.
            if (const auto folder = Settings::nodeFolderOf(*effect.nodeFolder))
                form.SetNodeFolder(*folder);
            else
                form.showError(Settings::nodeNotFoundMessage(*effect.nodeFolder));
        }
    }
    form.UpdateGitStatus();
}

// ---- languages

QList<TLangProp> TMainFormSettings::GetLanguageFiles()
{
    TMainForm &form = mainForm();
    const Settings::TLanguageFiles listed =
        Settings::GetLanguageFiles(languagesFolder(), form.m_project.get());
    // An error is reported here, so the callers need no test of their own; they go on with the
    // list as returned, which may be empty.
    if (!listed.error.isEmpty())
        form.showError(listed.error);
    return listed.files;
}

void TMainFormSettings::dxBarBtnLangClick()
{
    TMainForm &form = mainForm();
    const QList<TLangProp> files = GetLanguageFiles();
    TfrmSetting sheet(&form, form.m_root);
    sheet.setWindowTitle(QStringLiteral("Languages"));
    wireSheetHelp(sheet);
    sheet.LoadFromFiles(files, languagesFolder());
    if (!sheet.Execute())
        return;
    QList<QPair<QString, QString>> rows;
    for (const QString &name : sheet.editorRowNames())
        rows.append({name, sheet.rowValue(name)});
    const QStringList chosen = Settings::chosenLanguageFiles(files, rows);
    // A project has to be open by the time the sheet is accepted.
    KTVProjectPtr project = form.m_project;
    project->SetLanguages(chosen.join(QLatin1Char(',')));
    // If the default is "german.xml" and the choice becomes "en-US.xml,french.xml", the default
    // changes to "en-US.xml". With nothing chosen, or in a single-language project, it stays as it
    // is.
    if (project->MultiLanguage() && !chosen.isEmpty() &&
        !chosen.contains(project->DefaultLanguage(), Qt::CaseInsensitive)) {
        project->SetDefaultLanguage(chosen.first());
        if (form.TabASPGeneralOptions->isVisible())
            SelectDefaultLanguage();
    }
}

void TMainFormSettings::cbDefLangDropDown()
{
    TMainForm &form = mainForm();
    const QList<TLangProp> files = GetLanguageFiles();
    // The combo's items are added in the order of this list, and cbDefLangChange relies on equal
    // positions in both.
    m_defaultLanguages = Settings::defaultLanguageEntries(
        languagesFolder(), files, form.m_project && form.m_project->MultiLanguage());
    // clear and addItem move the current index; the blocker keeps listeners from taking that for a
    // change.
    const QSignalBlocker blocker(cbDefLang);
    // The text is saved before clear and looked up afterwards, since a language's position may
    // have moved. If it is gone, findText gives -1 and the combo shows nothing, where addItem
    // alone would have selected the first entry.
    const QString current = cbDefLang->currentText();
    cbDefLang->clear();
    for (const Settings::TDefaultLanguageEntry &entry : m_defaultLanguages)
        cbDefLang->addItem(entry.name, entry.language.XmlFile);
    cbDefLang->setCurrentIndex(cbDefLang->findText(current));
}

void TMainFormSettings::SelectDefaultLanguage()
{
    TMainForm &form = mainForm();
    cbDefLangDropDown();
    const int index =
        Settings::defaultLanguageIndex(m_defaultLanguages, form.m_project->DefaultLanguage());
    {
        const QSignalBlocker blocker(cbDefLang);
        cbDefLang->setCurrentIndex(index);
    }
    // The signal would not come from setting the index in code, so the handler is called directly.
    // An index of -1 leaves the project's default language untouched.
    if (index >= 0)
        cbDefLangChange(index);
}

void TMainFormSettings::cbDefLangChange(int index)
{
    // The test covers -1, which means no selection, as well as a position beyond the present list.
    if (index < 0 || index >= m_defaultLanguages.size())
        return;
    mainForm().m_project->SetDefaultLanguage(m_defaultLanguages.at(index).language.XmlFile);
}

void TMainFormSettings::cbDefLangButtonClick()
{
    dxBarBtnLangClick();
}

void TMainFormSettings::chkMultiLangPropertiesChange(bool ticked)
{
    TMainForm &form = mainForm();
    // The switch is stored first because cbDefLangDropDown, reached through SelectDefaultLanguage
    // below, reads it back from the project to make its list.
    form.m_project->SetMultiLanguage(ticked);
    // Switching off leaves the charset and the default language as they stand.
    if (!ticked)
        return;
    form.m_project->SetCharset(QStringLiteral("utf-8"));
    form.ShowAgainMessage(33, mtInformation, Settings::multiLanguageMessage());
    SelectDefaultLanguage();
}

void TMainFormSettings::LoadLanguageOptions()
{
    TMainForm &form = mainForm();
    if (!form.m_project)
        return;
    // The flag has to surround setChecked, which emits toggled before it returns. Without it,
    // merely opening the page of a multi-language project could set the charset and bring up the
    // message.
    m_loadingLanguageOptions = true;
    chkMultiLang->setChecked(form.m_project->MultiLanguage());
    m_loadingLanguageOptions = false;
    // Showing the page changes nothing: the combo shows the language the generated application
    // uses, and only a choice made in it is written.
    cbDefLangDropDown();
    const QSignalBlocker blocker(cbDefLang);
    cbDefLang->setCurrentIndex(shownDefaultLanguageIndex(m_defaultLanguages, *form.m_project));
}

// ---- locale settings

void TMainFormSettings::dxBarBtnLocaleClick()
{
    TMainForm &form = mainForm();
    // Either case of the extension: locale files may have been copied from elsewhere.
    const QString file = DialogService::openFileName(&form, QStringLiteral("Open"),
                                                     form.m_baseFolder + QStringLiteral("locales"),
                                                     QStringLiteral("JSON file (*.json *.JSON)"));
    if (file.isEmpty())
        return;
    const QString id = Settings::localeId(file);
    // The starting text comes from m_root by the locale's id, not from reading the chosen file
    // here. It is also what gets written if the sheet yields no JSON.
    QByteArray localeText = form.m_root->LocaleJson(id).toUtf8();
    const QString definition = form.m_baseFolder + QStringLiteral("src/locale.xml");
    if (!QFileInfo::exists(definition)) {
        form.showError(QStringLiteral("File ") + definition + QStringLiteral(" not found."));
        return;
    }
    TfrmSetting sheet(&form, form.m_root);
    sheet.setWindowTitle(QStringLiteral("Locale Settings - ") + QFileInfo(file).fileName());
    sheet.Help = QStringLiteral("phpsetup.htm");
    wireSheetHelp(sheet);
    sheet.LoadFromFile(definition, false);
    QHash<QString, Settings::TSheetEditor> editors;
    for (const QString &name : sheet.editorRowNames())
        editors.insert(name, sheet.rowEditor(name));
    // Without a result the rows keep what the definition gave them.
    if (const auto values = Settings::localeRowValues(localeText, editors))
        for (const auto &[name, value] : *values)
            sheet.vgSetting->setValue(name, value);
    if (!sheet.Execute())
        return;
    // A list and not a hash, so the rows reach localeJsonOf in the order of the sheet.
    QList<Settings::TLocaleRow> rows;
    for (const QString &name : sheet.editorRowNames())
        rows.append({name, sheet.rowEditor(name), sheet.rowValue(name)});
    const QByteArray edited = Settings::localeJsonOf(rows);
    if (!edited.isEmpty())
        localeText = edited;
    // With a project open the text goes to m_root under the locale's id and the chosen file stays
    // untouched; without one, the file itself is written.
    if (form.m_root->ProjectOpen()) {
        form.m_root->SaveLocaleJson(id, QString::fromUtf8(localeText));
        return;
    }
    QString error;
    if (!Settings::writeFileAtomically(file, localeText, &error))
        form.showError(QStringLiteral("Cannot write ") + file + QStringLiteral(": ") + error);
}
