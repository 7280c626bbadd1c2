#pragma once

#include <QByteArray>
#include <QList>

namespace Settings {

// A compiled style sheet cut into pieces at the ends of its top-level rules, so that each piece
// can be compressed apart and kept by its content: the pieces joined give the sheet back byte
// for byte. Where a piece ends is decided by the rule that ends it (a hash of its text), not by
// its place, so an added, removed or changed rule changes the piece it falls in (and at most
// its neighbour) and leaves every other piece as it was. A piece only ends after a block: a
// statement such as @charset or @import stays with the rules around it.
QList<QByteArray> splitStyleChunks(const QByteArray &css);

} // namespace Settings
