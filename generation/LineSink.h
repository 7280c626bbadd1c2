#pragma once

#include <QString>

#include <functional>

// The console's line channel: the model and the generator run hand it one text line at a time,
// on the main thread. The same alias as the model's interface uses.
using KTVLineSink = std::function<void(const QString &)>;
