#pragma once

#include <QObject>
#include <QWidget>

// The query builder dialog, the other form start-up creates after this one, is objects'.
#include "objects/frmQueryBuilder.h"

// One of the forms besides the main window that start-up creates and that live for the whole
// run. It is empty here; the user-level editor replaces its class in its own folder.
class TfrmUserLevel : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmUserLevel(QWidget *parent = nullptr);
};
