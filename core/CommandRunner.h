#pragma once

#include <QString>
#include <QStringList>

// Runs a program hidden in the folder, waits for it to end, and returns what it wrote to
// standard output and standard error, merged in the order written and decoded as UTF-8.
// The program gets its arguments as a list and no shell ever sees them, so no argument can
// change what runs; standard input is the null device, so nothing waits for typing. The wait
// cursor shows meanwhile. A program that cannot start gives one line naming the program and
// the reason, so callers that show the output still say why.
QString RunCommandCaptured(const QString &program, const QStringList &arguments,
                           const QString &folder);
