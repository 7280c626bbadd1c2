#pragma once

#include "model/KTVForward.h"

#include <functional>

// How the main window creates the project object model at start-up. The factory may be
// replaced, so that the start-up without a model (the factory throws) can be exercised; an
// empty factory restores CoKTV::Create.
namespace App {

using TModelFactory = std::function<KTVPtr()>;

void setModelFactory(TModelFactory factory);
KTVPtr createModelRoot();

} // namespace App
