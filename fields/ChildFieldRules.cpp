/*
 * Reads and writes the links between a parent field and its child lookup fields. Each child has
 * four numbered slots, each pairing a parent name with a filter field, and the slot helpers hide
 * the numbered properties behind an index. childRecords collects the children of one parent;
 * saveChildRecords validates the edited records, writes them, and then unlinks children that were
 * dropped.
 */
#include "fields/ChildFieldRules.h"
#include "model/KTVTables.h"
#include "model/KTVFields.h"

namespace Fields {

namespace {

// Slots run from 1 to 4. The default branch serves slot 4, so a "not found" 0 must be ruled out
// before calling.
QString parentSlot(const KTVFieldPtr &field, int slot)
{
    switch (slot) {
    case 1:
        return field->ParentField1();
    case 2:
        return field->ParentField2();
    case 3:
        return field->ParentField3();
    default:
        return field->ParentField4();
    }
}

QString filterSlot(const KTVFieldPtr &field, int slot)
{
    switch (slot) {
    case 1:
        return field->FilterField1();
    case 2:
        return field->FilterField2();
    case 3:
        return field->FilterField3();
    default:
        return field->FilterField4();
    }
}

// Parent and filter are written as a pair, so a cleared or reused slot keeps no filter from its
// former parent.
void setSlot(const KTVFieldPtr &field, int slot, const QString &parent, const QString &filter)
{
    switch (slot) {
    case 1:
        field->SetParentField1(parent);
        field->SetFilterField1(filter);
        break;
    case 2:
        field->SetParentField2(parent);
        field->SetFilterField2(filter);
        break;
    case 3:
        field->SetParentField3(parent);
        field->SetFilterField3(filter);
        break;
    default:
        field->SetParentField4(parent);
        field->SetFilterField4(filter);
        break;
    }
}

// The first slot naming the parent, else 0.
int slotOf(const KTVFieldPtr &field, const QString &parent)
{
    for (int slot = 1; slot <= 4; ++slot)
        if (parentSlot(field, slot) == parent)
            return slot;
    return 0;
}

// Returns 0 when all four slots are taken. With slots A, empty, B, empty the result is 2, so gaps
// left by unlinking are filled first.
int firstEmptySlot(const KTVFieldPtr &field)
{
    for (int slot = 1; slot <= 4; ++slot)
        if (parentSlot(field, slot).isEmpty())
            return slot;
    return 0;
}

// Leaves the filter field alone, because it belongs to a slot that the caller has yet to choose.
void writeRecord(const KTVFieldPtr &field, const TChildRecord &record)
{
    field->SetEditTag(record.editTag);
    field->SetLinkTable(record.lookupTable);
    field->SetLinkField(record.linkField);
    field->SetDisplayField1(record.displayFields[0]);
    field->SetDisplayField2(record.displayFields[1]);
    field->SetDisplayField3(record.displayFields[2]);
    field->SetDisplayField4(record.displayFields[3]);
}

} // namespace

QList<TChildRecord> childRecords(const KTVTablePtr &table, const QString &parent)
{
    QList<TChildRecord> records;
    // An empty parent name would match any unused slot and so list nearly every field as a child.
    if (!table || parent.isEmpty())
        return records;
    const KTVFieldsPtr fields = table->Fields();
    // The field collection is indexed from 1 to Count inclusive.
    for (int i = 1; i <= fields->Count(); ++i) {
        const KTVFieldPtr field = fields->Item(i);
        const int slot = slotOf(field, parent);
        if (slot == 0)
            continue;
        TChildRecord record;
        record.field = field->Name();
        record.editTag = field->EditTag();
        record.lookupTable = field->LinkTable();
        record.linkField = field->LinkField();
        record.displayFields[0] = field->DisplayField1();
        record.displayFields[1] = field->DisplayField2();
        record.displayFields[2] = field->DisplayField3();
        record.displayFields[3] = field->DisplayField4();
        record.filterField = filterSlot(field, slot);
        records << record;
    }
    return records;
}

TChildSaveResult saveChildRecords(const KTVTablePtr &table, const QString &parent,
                                  const QList<TChildRecord> &records,
                                  const QStringList &formerChildren)
{
    TChildSaveResult result;
    // With no table, written stays false and missingField stays empty, which tells this case from
    // a missing field.
    if (!table)
        return result;
    const KTVFieldsPtr fields = table->Fields();
    // This pass changes nothing, so a bad record cannot leave the table half written. It also lets
    // the next loop use the result of ItemByName without a null test.
    for (const TChildRecord &record : records) {
        if (!record.isEmpty() && !fields->ItemByName(record.field)) {
            result.missingField = record.field;
            return result;
        }
    }
    // Starts with all former children; each one still listed is struck out below, and the names
    // left over are unlinked.
    QStringList removed = formerChildren;
    for (const TChildRecord &record : records) {
        if (record.isEmpty())
            continue;
        const KTVFieldPtr field = fields->ItemByName(record.field);
        writeRecord(field, record);
        // A child already linked keeps its slot, so only its filter is renewed there.
        int slot = slotOf(field, parent);
        if (slot == 0)
            slot = firstEmptySlot(field);
        if (slot != 0)
            setSlot(field, slot, parent, record.filterField);
        else
            result.unlinked << record.field;
        field->SetChildLookup(true);
        removed.removeAll(record.field);
    }
    for (const QString &name : removed) {
        const KTVFieldPtr field = fields->ItemByName(name);
        // A former child may have left the table since the list was made, which is no error here.
        if (!field)
            continue;
        if (const int slot = slotOf(field, parent))
            setSlot(field, slot, QString(), QString());
    }
    result.written = true;
    return result;
}

} // namespace Fields
