#pragma once

#include "tables/CopySettingsRules.h"

#include <QObject>
#include <QStringList>

#include <functional>

class TfrmSetting;

// The two built-in rows of the settings sheet for the copy commands, "Source table"
// (rSourceTable) and "Target table" (rTargetTable), and, on the sheet captioned "Copy Field
// Settings", one child row under "Target table" per target field offering the source's fields.
class TCopySettingsSheet : public QObject
{
public:
    // The field names of an object with one empty entry first, as the main window's GetFld
    // gives them; not needed for the table copy.
    using TFieldNames = std::function<QStringList(const QString &object)>;

    TCopySettingsSheet(TfrmSetting &sheet, const QStringList &objects, TFieldNames fieldNames);

    void rTargetTableEditPropertiesEditValueChanged();
    void rSourceTableEditPropertiesEditValueChanged();

    QString source() const;
    QString target() const;
    // The rows under "Target table": each target field and its chosen source field.
    QList<Tables::TFieldCopy> fieldCopies() const;

private:
    bool pairsFields() const;

    TfrmSetting &m_sheet;
    TFieldNames m_fieldNames;
};
