#pragma once

// The question the object tree's delete commands ask before an object goes.
#include "app/qvMessageBoxDlg.h"

#include <QString>

namespace ObjectTree {

// True when the user answers Yes to deleting `name`.
inline bool confirmDelete(const QString &name)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(QStringLiteral("Are you sure you want to delete '") + name +
                              QStringLiteral("'?"),
                          mtConfirmation, mbYes | mbNo, 0) == mrYes;
}

} // namespace ObjectTree
