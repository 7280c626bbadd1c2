#pragma once

#include <QIcon>
#include <QString>

// The program's images: the image indexes the object tree and the grids use, the named
// images of the buttons and the state boxes of the object tree, all from built-in resources.
namespace Icons {

// By image index (4 database, 8 field, 20 table, 27 view, 38 key field, 69/78 summary
// report, 71/79 custom view, 103/104 crosstab report, 120 custom file, 122 linked table,
// 127 dashboard; the second of a pair marks an object in error). Null for another index.
QIcon image(int index);

// By name: "connect", "generate", "gitbranch", "new", "open", "save" and the other commands'
// names in icons.qrc. Null for an unknown name.
QIcon named(const QString &name);

// The object tree's generate boxes drawn by the current style: 0 and 2 unchecked, 1 checked,
// 3 mixed, 4 checked-hot, 5 unchecked-hot. Null for another index.
QIcon stateImage(int index);

QIcon programIcon();

} // namespace Icons
