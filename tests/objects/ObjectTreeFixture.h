#pragma once

#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "model/Root.h"
#include "objects/ObjectKindList.h"
#include "objects/ObjectTreeRoles.h"
#include "platform/SettingsStore.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/objects/ObjectsTestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

// A main window with the builder's project in its model and the tree built.
class ObjectTreeTest : public TMainWindowTest
{
protected:
    // Puts the builder's project into the window's model and builds the tree.
    void open(Model::ProjectBuilder &builder)
    {
        builder.project()->database()->SetDbName(QStringLiteral("shop"));
        auto root = std::static_pointer_cast<Model::Root>(form->ROOT());
        root->adoptProject(builder.build());
        form->SetPROJECT(root->Project());
        form->BrowseData();
    }
    // Opens a project file in the window's model, as File > Open leaves it, and builds the tree.
    bool openFile(const QString &path)
    {
        if (!form->ROOT()->OpenProject(path, false))
            return false;
        form->SetPROJECT(form->ROOT()->Project());
        form->BrowseData();
        return true;
    }
    static QStringList childNames(QTreeWidgetItem *parent)
    {
        QStringList names;
        for (int i = 0; parent && i < parent->childCount(); ++i)
            names << parent->child(i)->text(0);
        return names;
    }
    QTreeWidget *tree() const { return form->TreeView1(); }
    QTreeWidgetItem *rootNode() const { return tree()->topLevelItem(0); }
    QTreeWidgetItem *category(int i) const { return rootNode()->child(i); }
    static QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &name)
    {
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        }
        return nullptr;
    }
    KTVTablesPtr tables() const { return form->PROJECT()->Database()->Tables(); }
    void click(QTreeWidgetItem *node) const
    {
        tree()->setCurrentItem(node);
        QCoreApplication::sendPostedEvents();
    }
};
