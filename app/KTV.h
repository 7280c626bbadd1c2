#pragma once

// The only way the program reaches the project object model. The model lives in model/ and
// implements these interfaces; shared/MODEL.md of the design gives each operation's meaning.
// Collections are 1-based and give null outside 1..Count(). A failed call throws KTVError;
// operations that report through LastError() say so in their comment.

#include "app/KTVError.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <memory>

class KTV;
class KTVProject;
class KTVField;

using KTVPtr = std::shared_ptr<KTV>;
using KTVProjectPtr = std::shared_ptr<KTVProject>;
using KTVFieldPtr = std::shared_ptr<KTVField>;

class KTVField
{
public:
    virtual ~KTVField() = default;

    virtual QString Name() const = 0;
    virtual int AdoType() const = 0;
    virtual int Attributes() const = 0;
    virtual int Size() const = 0;
    virtual bool IsPrimaryKey() const = 0;
    virtual bool OnRegisterPage() const = 0;
    virtual QString LookupKind() const = 0;
    virtual QString LinkTable() const = 0;
    virtual QString EditTag() const = 0;
    virtual bool ForceSelection() const = 0;
};

class KTVProject
{
public:
    virtual ~KTVProject() = default;

    // The text of the project's last failed LE operation; empty after a successful one.
    virtual QString LastError() const = 0;
    virtual QString OpenWarning() const = 0;
    virtual QString ProjectName() const = 0;
    virtual void SetProjectName(const QString &name) = 0;
    virtual QString ProjectID() const = 0;
    virtual void SetProjectID(const QString &id) = 0;
};

class KTV
{
public:
    virtual ~KTV() = default;

    // Never null: a default project exists. Fetch it again after NewProject, OpenProject and
    // ClearProject, which replace the object.
    virtual KTVProjectPtr Project() const = 0;
    virtual bool ProjectOpen() const = 0;
    virtual bool Modified() const = 0;
    virtual int DatabaseCount() const = 0;
    virtual void SetAppHandle(quintptr handle) = 0;
    virtual QString LastError() const = 0;

    // A project setting by name: a null variant for a name never stored, else its text.
    // Booleans are stored as "True"/"False". Writing needs an open project.
    virtual QVariant Setting(const QString &name) const = 0;
    virtual void SetSetting(const QString &name, const QVariant &value) = 0;

    virtual void NewProject(const QString &name) = 0;
    virtual void ClearProject() = 0;
};

namespace CoKTV {
// Creates the model's root with its default project. Called once, at start-up.
KTVPtr Create();
} // namespace CoKTV
