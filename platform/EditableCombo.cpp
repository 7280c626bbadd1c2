#include "platform/EditableCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace Platform {

void makeEditable(QComboBox &box)
{
    if (box.isEditable())
        return;
    // A box whose list is made already (a delegate or a view of its own) has setEditable
    // choose the list's delegate for an editable box.
    if (box.findChild<QAbstractItemView *>()) {
        box.setEditable(true);
        return;
    }
    auto *edit = new QLineEdit(&box);
    edit->setPalette(box.palette());
    box.setLineEdit(edit);
    if (!box.testAttribute(Qt::WA_Resized))
        box.adjustSize();
}

} // namespace Platform
