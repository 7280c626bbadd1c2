#pragma once

#include <QString>

#include <memory>

class QProcess;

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

// The version a Node.js program states, asked without waiting for it: the program (a file as
// GetFileVersion takes it) starts at once and runs beside the caller, whose event loop hears
// from process() when the answer is in. version() waits for the answer when it is needed
// before. A program still running when the check goes is ended.
class TNodeVersionCheck
{
public:
    explicit TNodeVersionCheck(const QString &fileName);
    ~TNodeVersionCheck();
    TNodeVersionCheck(const TNodeVersionCheck &) = delete;
    TNodeVersionCheck &operator=(const TNodeVersionCheck &) = delete;

    // The running program, whose finished signal tells that the answer is in; null when no
    // program was started (the file is no Node.js program).
    QProcess *process() const { return m_process.get(); }
    // The stated version as VersionFromParts gives it, waiting for it as GetFileVersion does;
    // 0 when none was stated.
    int version();

private:
    std::unique_ptr<QProcess> m_process;
    int m_version = 0;
    bool m_answered = false;
};
