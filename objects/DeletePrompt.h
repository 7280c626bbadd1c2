#pragma once

// The question the object tree's delete commands ask before an object goes.
#include "ui/qvMessageBoxDlg.h"

#include <QString>
#include <QStringList>

namespace ObjectTree {

// The question before `name` goes; it names the objects built on it (`builtOn`), which lose
// their source.
inline QString deleteQuestion(const QString &name, const QStringList &builtOn = {})
{
    QString question =
        QStringLiteral("Are you sure you want to delete '") + name + QStringLiteral("'?");
    if (!builtOn.isEmpty())
        question += QStringLiteral("\n\nBuilt on it: %1. They lose their source and are left out "
                                   "of the generation until it is back.")
                        .arg(builtOn.join(QStringLiteral(", ")));
    return question;
}

// True when the user answers Yes to deleting `name`.
inline bool confirmDelete(const QString &name, const QStringList &builtOn = {})
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(deleteQuestion(name, builtOn), mtConfirmation, mbYes | mbNo, 0) == mrYes;
}

} // namespace ObjectTree
