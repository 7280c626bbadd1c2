#pragma once

// The master/detail relationships of a project.

#include <QString>

// A master/detail relationship, identified by (master object name, detail object name).
class KTVRelationship
{
public:
    virtual ~KTVRelationship() = default;

    // Exact object names. The setters serve renames only.
    virtual QString MasterTable() const = 0;
    virtual void SetMasterTable(const QString &name) = 0;
    virtual QString DetailTable() const = 0;
    virtual void SetDetailTable(const QString &name) = 0;
    virtual int Seq() const = 0;
    virtual void SetSeq(int seq) = 0;
    virtual bool Integrity() const = 0;
    virtual void SetIntegrity(bool on) = 0;
    virtual bool CascadeUpdate() const = 0;
    virtual void SetCascadeUpdate(bool on) = 0;
    virtual bool CascadeDelete() const = 0;
    virtual void SetCascadeDelete(bool on) = 0;
    virtual int FieldPairCount() const = 0;
    // Pair i, 1-based; empty outside.
    virtual QString MasterField(int i) const = 0;
    virtual QString DetailField(int i) const = 0;
    virtual bool AddFieldPair(const QString &masterField, const QString &detailField) = 0;
};
