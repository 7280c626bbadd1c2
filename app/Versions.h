#pragma once

#include <QString>

// Version numbers as one integer: A.B.C.D is A × 1000000 + B × 10000 + C × 100 + D.

// Up to four dotted numbers at the very start of the text, missing parts counting 0; 0 when
// the text does not start with a digit ("V1.2"). Anything after the numbers is ignored
// ("1.6.5-beta" gives 1060500). Computed in 32-bit arithmetic.
int VersionToNumber(const QString &text);

int VersionFromParts(int major, int minor, int release, int build);

// The version of a program file. Linux programs carry no version resource; Node.js states its
// version through "node --version", so a file named "node" (a path, or a name found on the
// PATH) is asked that way. The outputs are left untouched, and the result is false, when no
// version is found.
bool GetFileVersion(const QString &fileName, int &major, int &minor, int &release, int &build);
