#pragma once

#include <QString>

// The end-to-end runs of one build tree share one style sheet cache: each run has a home of its
// own, and without it every generation would build the same sheets again (seconds of node each).
// `baseFolder` is the build tree; a folder that is not one leaves the run's own cache alone.
void shareStyleCache(const QString &baseFolder);
