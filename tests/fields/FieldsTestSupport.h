#pragma once

#include "app/MainForm.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <memory>

namespace FieldsTestSupport {

// The built project in the window as a SQLite project named "shop", its Database tab browsed.
inline void openShop(TMainForm &form, Model::ProjectBuilder &builder)
{
    builder.project()->database()->SetDbName(QStringLiteral("shop"));
    builder.project()->database()->SetDbType(QStringLiteral("SQLITE"));
    auto root = std::static_pointer_cast<Model::Root>(form.ROOT());
    root->adoptProject(builder.build());
    form.SetPROJECT(root->Project());
    form.SetDatabaseName(QStringLiteral("shop"));
    form.TabDatabaseShow();
    form.BrowseData();
}

} // namespace FieldsTestSupport
