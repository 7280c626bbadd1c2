#pragma once

#include <QObject>
#include <QWidget>

// The query builder dialog, the other form start-up creates after this one, is objects'.
#include "objects/frmQueryBuilder.h"

// One of the forms besides the main window that start-up creates and that live for the whole
// run: the user-level editor, which the main window holds.
#include "settings/frmUserLevel.h"
