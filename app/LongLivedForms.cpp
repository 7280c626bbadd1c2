#include "app/LongLivedForms.h"

TfrmUserLevel::TfrmUserLevel(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmUserLevel"));
}
