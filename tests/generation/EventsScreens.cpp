// Shows the Code tab with a PHP event, the code editor in CSS and in HTML, and the code
// repository window, and saves what the display shows. Run under Xvfb with a window manager,
// with the output folder as its argument.
#include "app/MainForm.h"

#include "generation/frmCodeEditor.h"
#include "generation/frmCodeRepository.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/CodeEditor.h"
#include "platform/SettingsStore.h"

#include "tests/main/DemoScreens.h"
#include "tests/main/BuildTreePath.h"
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Walks the whole tree depth first and gives the first item whose column 0 text matches letter for
// letter, or null. The result goes straight to setCurrentItem, where null means no current item,
// so the texts passed in must match the tree's labels.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString out = Screens::outputFolder(argc, argv, QDir::currentPath());
    // Declared before the window and so destroyed after it: the folder must outlast the window
    // that was opened on it.
    QTemporaryDir settings;
    const auto window = Screens::openWindow(settings, buildTreePath(VARNISTO_BASE_FOLDER));
    TMainForm &form = *window;
    Model::ProjectBuilder builder(QStringLiteral("shop"));
    builder.project()->database()->SetDbName(QStringLiteral("shop"));
    auto customers = builder.addTable(QStringLiteral("customers"));
    builder.addField(*customers, QStringLiteral("CustomerID"), 3)->SetIsPrimaryKey(true);
    builder.addField(*customers, QStringLiteral("CompanyName"), 202, 40);
    builder.addTable(QStringLiteral("orders"));
    // adoptProject is reached through the concrete Model::Root. The static cast makes no check at
    // run time, so ROOT() has to be of that type.
    auto root = std::static_pointer_cast<Model::Root>(form.ROOT());
    root->adoptProject(builder.build());
    form.SetPROJECT(root->Project());
    form.BrowseData();
    form.resize(1180, 760);
    form.show();
    form.TreeView1()->setCurrentItem(findNode(form.TreeView1(), QStringLiteral("customers")));
    QCoreApplication::sendPostedEvents();
    form.PageControl1->setCurrentWidget(form.TabEvents);
    form.tvEvents()->setCurrentItem(findNode(form.tvEvents(), QStringLiteral("Row_Inserting")));
    // Selecting everything first makes the replacement cover the whole text, whatever the editor
    // held for this event.
    form.smEvent()->selectAll();
    form.smEvent()->replaceSelectedText(
        QStringLiteral("// Row_Inserting: refuse a company without a name.\n"
                       "function Row_Inserting(?array $rsold, array &$rsnew): bool\n{\n"
                       "    if (trim((string)$rsnew['CompanyName']) === '') {\n"
                       "        \\Varnisto\\Events::setMessage(\"A company needs a name\");\n"
                       "        return false;\n    }\n    return true; // 42\n}\n"));
    form.StoreEventCode(form.smEvent());
    Screens::saveScreen(out + QStringLiteral("/code-tab-php-event.png"));

    form.dxBarBtnCodeRepositoryClick();
    // The click returns with the window still open, so it can be driven from here, unlike the
    // modal dialogs below. With a null pointer the picture is skipped and the program still ends
    // with 0.
    if (TfrmCodeRepository *repository = form.CodeRepository()) {
        repository->move(form.x() + 200, form.y() + 150);
        repository->selectSnippet(0);
        Screens::saveScreen(out + QStringLiteral("/code-repository.png"));
        repository->close();
    }

    // The file names start with a slash because they are joined directly to the output folder. The
    // HTML text mixes a comment, both kinds of quotes, an entity, a script tag and PHP, so one
    // picture shows them all.
    const struct
    {
        TpsLanguage language;
        const char *file;
        const char *text;
    } editors[] = {
        {psCSS, "/code-editor-css.png",
         "/* The user styles */\n.card-header {\n    color: #1f2d3d !important;\n"
         "    margin: 0 4px;\n}\n@media (max-width: 600px) {\n    .main-sidebar { display: none; "
         "}\n}\n"},
        {psHTML, "/code-editor-html.png",
         "<!-- the page top -->\n<div class=\"alert alert-info\" data-x='1'>\n"
         "    Orders &amp; invoices\n</div>\n<script src=\"js/extra.js\"></script>\n"
         "<?php echo htmlspecialchars($title); // PHP inside ?>\n"},
    };
    for (const auto &e : editors) {
        TfrmCodeEditor dialog(&form);
        dialog.SetLanguage(e.language);
        dialog.smEditor->loadText(QString::fromUtf8(e.text));
        // Queued before exec, which blocks in its own event loop: the timer can fire only once
        // that loop runs. The reject ends the loop; without it exec would wait for a user. The
        // file name is copied into the lambda, and the dialog as context drops the call if the
        // dialog is gone.
        QTimer::singleShot(0, &dialog, [&dialog, file = out + QString::fromLatin1(e.file)] {
            Screens::saveScreen(file);
            dialog.reject();
        });
        dialog.exec();
    }
    return 0;
}
