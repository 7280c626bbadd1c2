// Pictures of the settings sheets for a person to look at: Advanced Settings while searching,
// Languages, and Locale Settings of de-DE. Not a test. Run under Xvfb with a window manager:
//   DISPLAY=:N SettingsScreens <output folder>
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/LanguageFiles.h"
#include "settings/LocaleSettings.h"
#include "settings/frmSetting.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Handles pending events in 20 rounds with a 50 ms sleep after each, about one second in all. No
// event loop runs here, so this is what lets the window manager's replies and the repaints they
// cause be handled before a capture.
void settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(50);
    }
}

// Captures the whole root window with ImageMagick's import, not the sheet's own window, so the
// sheet has to be on top and painted first. An import that cannot start or crashes gives a
// negative code, which counts as a failure like any non-zero exit.
bool shoot(TfrmSetting &sheet, const QString &file)
{
    sheet.show();
    sheet.raise();
    sheet.activateWindow();
    settle();
    const int code = QProcess::execute(QStringLiteral("import"),
                                       {QStringLiteral("-window"), QStringLiteral("root"), file});
    // Hidden again so that it cannot appear in the next sheet's picture.
    sheet.hide();
    return code == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: SettingsScreens <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir settings;
    MessageService::setTestMode(true);
    // Redirected before the first write below and before the form is built, so the settings go to
    // the temporary folder's file.
    TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
    const QString base = buildTreePath(VARNISTO_BASE_FOLDER) + QLatin1Char('/');
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"), base);
    TMainForm form;
    form.ROOT()->NewProject(QStringLiteral("demo"));
    form.SetPROJECT(form.ROOT()->Project());
    form.ROOT()->SetSetting(QStringLiteral("GitPassword"), QStringLiteral("secret"));
    bool ok = true;

    TfrmSetting advanced(&form, form.ROOT());
    advanced.setWindowTitle(QStringLiteral("Advanced Settings"));
    advanced.LoadFromFile(base + QStringLiteral("src/settings.xml"), false);
    advanced.resize(620, 520);
    advanced.edSearch->setEditText(QStringLiteral("git"));
    advanced.runSearch();
    // The call stands left of && so that it runs even after an earlier failure; ok stays false
    // once one picture fails.
    ok = shoot(advanced, out + QStringLiteral("/advanced-settings-search.png")) && ok;

    form.PROJECT()->SetLanguages(QStringLiteral("de-DE.xml,en-US.xml"));
    const Settings::TLanguageFiles files =
        Settings::GetLanguageFiles(base + QStringLiteral("languages/"), form.PROJECT().get());
    TfrmSetting languages(&form, form.ROOT());
    languages.setWindowTitle(QStringLiteral("Languages"));
    languages.LoadFromFiles(files.files, base + QStringLiteral("languages/"));
    languages.resize(420, 260);
    ok = shoot(languages, out + QStringLiteral("/languages.png")) && ok;

    TfrmSetting locale(&form, form.ROOT());
    locale.setWindowTitle(QStringLiteral("Locale Settings - de-DE.json"));
    locale.LoadFromFile(base + QStringLiteral("src/locale.xml"), false);
    // The values are converted by each row's editor kind, so the sheet must be loaded before the
    // kinds are collected. If no values come back, the rows stay as the definition loaded them.
    QHash<QString, Settings::TSheetEditor> editors;
    for (const QString &name : locale.editorRowNames())
        editors.insert(name, locale.rowEditor(name));
    if (const auto values = Settings::localeRowValues(
            form.ROOT()->LocaleJson(QStringLiteral("de-DE")).toUtf8(), editors))
        for (const auto &[name, value] : *values)
            locale.vgSetting->setValue(name, value);
    locale.resize(560, 560);
    ok = shoot(locale, out + QStringLiteral("/locale-settings.png")) && ok;
    // 1 means at least one picture failed, 2 above a missing argument.
    return ok ? 0 : 1;
}
