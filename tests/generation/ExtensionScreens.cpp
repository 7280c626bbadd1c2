// Shows the Extensions dialog (the grouped list, the banded Fields page) and the custom-tag
// dialog, and saves what the display shows. Run under Xvfb with a window manager, with the
// output folder as its argument.
#include "generation/frmExtension.h"
#include "model/Field.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "model/Table.h"
#include "platform/SettingsStore.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// qWait keeps the event loop running for 700 ms so that pending painting happens before the
// capture. execute() blocks until the import program ends, so the caller cannot change the display
// halfway through.
void saveScreen(const QString &file)
{
    QTest::qWait(700);
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), file});
}

} // namespace

// The dialogs are opened with show() and not run modally, so this function can step through their
// pages itself and capture between steps.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir settings;
    // The settings files lie in a temporary folder that is removed at the end, and the program
    // file is set before any dialog exists.
    TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
    TSettingsStore store(settings.filePath(QStringLiteral("store.ini")));
    auto root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    Model::ProjectBuilder builder(QStringLiteral("screens"));
    for (const char *name : {"orders", "shipments"}) {
        auto table = builder.addTable(QString::fromLatin1(name));
        // These three fields have the picker on and DATE validation, which pickerAccepts looks
        // for; ShipCity gets neither, so the Fields page has both sorts to deal with.
        for (const char *field : {"OrderDate", "ShippedDate", "DueDate"}) {
            auto date = builder.addField(*table, QString::fromLatin1(field), 7);
            date->SetUseDatePicker(true);
            date->SetValidationType(QStringLiteral("DATE"));
        }
        builder.addField(*table, QStringLiteral("ShipCity"), 202, 40);
    }
    root->adoptProject(builder.build());
    // The context holds a raw pointer to the root, the address of the store and a lambda that
    // refers to the local root. These are declared before the dialogs and so are destroyed after
    // them; keep that order.
    TExtensionContext context{root.get(), buildTreePath(VARNISTO_BASE_FOLDER), &store,
                              [&root]() -> KTVTablePtr {
                                  return root->Project()->Database()->Tables()->ItemByName(
                                      QStringLiteral("orders"));
                              },
                              [](const QString &) { return true; }};

    TfrmExtension extensions(context);
    extensions.HideCancel();
    extensions.show();
    extensions.LoadExtensions();
    // The row is found by its name, so the scene does not depend on how the descriptors are
    // ordered.
    for (int r = 0; r < extensions.rows().size(); ++r) {
        if (extensions.rows()[r].Name == QLatin1String("DateTimePicker"))
            extensions.setRowEnabled(r, true);
    }
    saveScreen(QDir(out).filePath(QStringLiteral("extensions-list.png")));
    extensions.showAdvanced();
    extensions.pcAdvanced->setCurrentWidget(extensions.tsFields);
    saveScreen(QDir(out).filePath(QStringLiteral("extensions-fields.png")));
    extensions.pcAdvanced->setCurrentWidget(extensions.tsProject);
    saveScreen(QDir(out).filePath(QStringLiteral("extensions-project.png")));
    // The first dialog is finished before the second is shown, because each capture takes the
    // whole root window.
    extensions.accept();

    TfrmExtension tag(context);
    // Caption and settings are given before LoadExtensions runs. descriptorFolder maps this
    // caption to customviewtags, the folder that holds badge.xml, and the settings text has the
    // form settingsText writes.
    tag.SetCaption(QStringLiteral("Custom View Tag"));
    tag.SetSettings(QStringLiteral("{\"id\":\"badge\",\"name\":\"Badge\",\"colour\":\"#ff0000\"}"));
    tag.show();
    tag.LoadExtensions();
    saveScreen(QDir(out).filePath(QStringLiteral("customtag-general.png")));
    tag.showAdvanced();
    saveScreen(QDir(out).filePath(QStringLiteral("customtag-settings.png")));
    tag.accept();
    return 0;
}
