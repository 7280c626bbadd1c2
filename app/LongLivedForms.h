#pragma once

#include <QObject>
#include <QWidget>

// Two of the forms besides the main window that start-up creates and that live for the whole
// run. Each is empty here; the user-level editor and the query builder replace their class in
// their own folder.
class TfrmUserLevel : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmUserLevel(QWidget *parent = nullptr);
};

class TfrmQueryBuilder : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmQueryBuilder(QWidget *parent = nullptr);
};
