#pragma once

// The output pages of an object and the project's other files.

#include "model/KTVForward.h"

#include <QString>

// One output page of an object, or one of the project's other files.
class KTVOtherFile
{
public:
    virtual ~KTVOtherFile() = default;

    virtual QString Id() const = 0;
    virtual QString FileName() const = 0;
    virtual QString FullPath() const = 0;
    virtual QString Remark() const = 0;
    virtual bool Output() const = 0;
    virtual void SetOutput(bool output) = 0;
    virtual bool HasNoHeaderFooter() const = 0;
    virtual bool NoHeaderFooter() const = 0;
    virtual void SetNoHeaderFooter(bool noHeaderFooter) = 0;
};

class KTVOtherFiles
{
public:
    virtual ~KTVOtherFiles() = default;

    virtual int Count() const = 0;
    virtual KTVOtherFilePtr Item(int i) const = 0;
    virtual KTVOtherFilePtr ItemById(const QString &id) const = 0;
};
