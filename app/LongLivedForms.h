#pragma once

#include <QObject>
#include <QWidget>

// The query builder dialog, the other form that lives for the whole run, is objects'.
#include "objects/frmQueryBuilder.h"

// One of the forms besides the main window that live for the whole run, made when a command
// first opens them: the user-level editor, which the main window holds.
#include "settings/frmUserLevel.h"
