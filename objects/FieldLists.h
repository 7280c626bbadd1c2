#pragma once

#include "model/FieldFilters.h"
#include "objects/CurrentObject.h"
#include "objects/ObjectKindList.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// A pick list of field names, each with its ADO data type code; the first entry is always the
// empty name without a type, so a combo box filled from it offers an empty choice first.
using TFieldList = QList<std::pair<QString, QVariant>>;

// The GetFld family: the field names of one object in the tree, filtered.
class TFieldLists
{
public:
    TFieldLists(TCurrentObject &current, const TObjectKindList &kinds);

    void GetFld(const QString &tableName, TFieldList &list, const TCheckFieldFunc &filter) const;
    void GetLnkFld(const QString &tableName, TFieldList &list) const;
    void GetFld2(const QString &tableName, TFieldList &list) const;
    void GetFld3(const QString &tableName, TFieldList &list, bool needUpdatable) const;
    void GetFld4(const QString &tableName, TFieldList &list) const;
    void GetFld5(const QString &tableName, TFieldList &list) const;
    void GetFld6(const QString &tableName, TFieldList &list) const;
    void GetFld7(const QString &tableName, TFieldList &list) const;

private:
    TCurrentObject &m_current;
    const TObjectKindList &m_kinds;
};
