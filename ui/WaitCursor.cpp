/*
 * Pushes the wait cursor on Qt's override stack and pops it on destruction.
 */
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>

TWaitCursor::TWaitCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TWaitCursor::~TWaitCursor()
{
    QApplication::restoreOverrideCursor();
}
