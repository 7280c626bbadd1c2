#pragma once

#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <memory>

namespace ObjectsTest {

// A model root holding a builder project, as a connected database leaves it.
inline std::shared_ptr<Model::Root> rootWith(Model::ProjectBuilder &builder)
{
    auto root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    root->adoptProject(builder.build());
    return root;
}

} // namespace ObjectsTest
