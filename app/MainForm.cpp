#include "app/MainForm.h"

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Varnisto 2021"));
}
