#pragma once

#include <QString>

// Whole-file readers.

// The file's bytes decoded as UTF-8 (a byte-order mark is not interpreted and stays in the
// text as U+FEFF), every line break written as CR LF. Throws std::runtime_error naming the
// file when it cannot be opened; callers decide what to do.
QString ReadUtf8File(const QString &fileName);

// The path as the file system spells it. The file systems here are case-sensitive, so a
// path that names an existing file already has that spelling; every path comes back unchanged.
QString ExpandLongFileName(const QString &path);
