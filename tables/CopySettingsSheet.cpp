/*
 * Puts the source and target drop-downs on the settings sheet and keeps the field rows beneath the
 * target in step with them. A new target rebuilds those rows and then runs the source handler,
 * which fills in and preselects the source fields; a new source re-pairs the rows already there.
 * Choices are not cached but read back from the grid, so the sheet must still exist when they are
 * asked for.
 */
#include "tables/CopySettingsSheet.h"

#include "platform/PropertyGrid.h"
#include "settings/frmSetting.h"

using namespace Tables;

namespace {

const QString kSource = QStringLiteral("rSourceTable");
const QString kTarget = QStringLiteral("rTargetTable");

TPropertyRow listRow(const QString &name, const QString &caption, const QStringList &items)
{
    TPropertyRow row;
    row.name = name;
    row.caption = caption;
    row.kind = TPropertyRowKind::Combo;
    row.items = items;
    return row;
}

} // namespace

TCopySettingsSheet::TCopySettingsSheet(TfrmSetting &sheet, const QStringList &objects,
                                       TFieldNames fieldNames)
    : QObject(&sheet), m_sheet(sheet), m_fieldNames(std::move(fieldNames))
{
    sheet.vgSetting->addRow(listRow(kSource, QStringLiteral("Source table"), objects));
    sheet.vgSetting->addRow(listRow(kTarget, QStringLiteral("Target table"), objects));
    // Child rows match neither name, so a source field picked by hand does not set off a new
    // pairing.
    connect(sheet.vgSetting, &TPropertyGrid::rowValueChanged, this, [this](const QString &row) {
        if (row == kTarget)
            rTargetTableEditPropertiesEditValueChanged();
        else if (row == kSource)
            rSourceTableEditPropertiesEditValueChanged();
    });
}

bool TCopySettingsSheet::pairsFields() const
{
    // Evaluated at each change, not stored at construction. An empty callback, as the table copy
    // passes, also gives false.
    return m_sheet.windowTitle() == kCopyFieldSettings && m_fieldNames;
}

QString TCopySettingsSheet::source() const
{
    return m_sheet.vgSetting->value(kSource);
}

QString TCopySettingsSheet::target() const
{
    return m_sheet.vgSetting->value(kTarget);
}

void TCopySettingsSheet::rTargetTableEditPropertiesEditValueChanged()
{
    if (!pairsFields())
        return;
    TPropertyGrid &grid = *m_sheet.vgSetting;
    grid.beginUpdate();
    for (const QString &child : grid.childRows(kTarget))
        grid.removeRow(child);
    const QString chosen = target();
    if (!chosen.isEmpty()) {
        QStringList fields = m_fieldNames(chosen);
        // A row for it would have no caption. From "", "ID", "Name" the loop makes rTargetField1
        // for "ID" and rTargetField2 for "Name".
        if (!fields.isEmpty())
            fields.removeFirst(); // the empty entry
        for (int i = 0; i < fields.size(); ++i)
            grid.addRow(listRow(QStringLiteral("rTargetField%1").arg(i + 1), fields.at(i), {}),
                        kTarget);
    }
    grid.endUpdate();
    grid.expandAll();
    // The new rows have no items yet; this fills them, or returns at once while no source is
    // chosen.
    rSourceTableEditPropertiesEditValueChanged();
}

void TCopySettingsSheet::rSourceTableEditPropertiesEditValueChanged()
{
    if (!pairsFields() || source().isEmpty())
        return;
    TPropertyGrid &grid = *m_sheet.vgSetting;
    const QStringList fields = m_fieldNames(source());
    for (const QString &child : grid.childRows(kTarget)) {
        // Cleared first so that the old choice is not left standing against the new list. Choices
        // made by hand are replaced by the name pairing.
        grid.setValue(child, QString());
        grid.setItems(child, fields);
        grid.setValue(child, pairedSourceField(grid.caption(child), fields));
    }
}

QList<TFieldCopy> TCopySettingsSheet::fieldCopies() const
{
    QList<std::pair<QString, QString>> rows;
    const TPropertyGrid &grid = *m_sheet.vgSetting;
    for (const QString &child : grid.childRows(kTarget))
        rows.append({grid.caption(child), grid.value(child)});
    // Qualified because the member of the same name hides the free function here.
    return Tables::fieldCopies(rows);
}
