#pragma once

#include <QMainWindow>

// The main window. Its members are grouped by subsystem; each subsystem's folder defines its
// share (fields/MainFormFields.cpp and so on).
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
};
