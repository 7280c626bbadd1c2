#pragma once

// The picture programs' main window on a copy of the bundled demo project.
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "tests/main/Screens.h"

#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace Screens {

// The main window on the program's settings in `settings` (git looked for in `gitFolder`), the
// messages of its start-up cleared.
inline std::unique_ptr<TMainForm> openWindow(const QTemporaryDir &settings,
                                             const QString &gitFolder)
{
    useSettings(settings, gitFolder);
    MessageService::setTestMode(true);
    auto form = std::make_unique<TMainForm>();
    MessageService::clearTest();
    return form;
}

// The window shown at `size` on demo.qrx and demo.db copied from `demoFolder` into `work`,
// with the program's settings there too; the messages of its start-up cleared.
inline std::unique_ptr<TMainForm> openDemo(const QTemporaryDir &work, const QString &baseFolder,
                                           const QString &demoFolder, QSize size)
{
    for (const char *file : {"demo.qrx", "demo.db"})
        QFile::copy(demoFolder + QLatin1Char('/') + QLatin1String(file),
                    work.filePath(QString::fromLatin1(file)));
    auto form = openWindow(work, baseFolder);
    form->resize(size);
    form->show();
    form->OpenProjFile(work.filePath(QStringLiteral("demo.qrx")), false);
    QTest::qWait(300);
    return form;
}

// Makes the first tree node named `text` current; null when the tree has none.
inline QTreeWidgetItem *selectNode(TMainForm &form, const QString &text)
{
    QTreeWidget *tree = form.TreeView1();
    const auto found = tree->findItems(text, Qt::MatchFixedString | Qt::MatchRecursive);
    if (found.isEmpty())
        return nullptr;
    tree->setCurrentItem(found.first());
    QTest::qWait(200);
    return found.first();
}

} // namespace Screens
