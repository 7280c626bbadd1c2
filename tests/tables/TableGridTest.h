#pragma once

// The fixture of the tests on the tables grid and its option grids: the main window on a project
// built in memory, its tables grid shown, and no "don't show again" answer kept between tests.
#include "app/MainForm.h"

#include "ui/ShowAgainMessages.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "tests/main/MainWindowFixture.h"

class TTableGridTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        ShowAgain::resetFlags();
        TMainWindowTest::SetUp();
    }
    void TearDown() override
    {
        TMainWindowTest::TearDown();
        ShowAgain::resetFlags();
    }

    // The builder's project (database "built") open in the window on the tables grid.
    void openProject(Model::ProjectBuilder &builder)
    {
        builder.project()->database()->SetDbName(QStringLiteral("built"));
        auto root = std::static_pointer_cast<Model::Root>(form->ROOT());
        root->adoptProject(builder.build());
        form->SetPROJECT(form->ROOT()->Project());
        form->BrowseData();
        form->ShowTableGrid();
    }

    KTVTablePtr object(const QString &name) const
    {
        return form->PROJECT()->Database()->TableByName(name);
    }
    // Makes the object the current one, its settings loaded into the grids.
    void select(const QString &name)
    {
        form->PROJECT()->Database()->Tables()->SetCurrent(name);
        form->LoadTableSettings();
    }
};
