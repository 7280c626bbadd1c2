#pragma once

class QComboBox;

namespace Platform {

// Makes the box editable as QComboBox::setEditable(true) does: its line edit with the box's
// palette, the case-insensitive inline completer, the size it then asks for. Its drop-down list
// is left to be made when it is first opened or asked for, which setEditable makes at once
// (about a twentieth of a start for the boxes a start builds).
void makeEditable(QComboBox &box);

} // namespace Platform
