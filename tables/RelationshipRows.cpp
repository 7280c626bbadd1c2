/*
 * Carries relationships between the project, the panel's rows and the diagram's records, and
 * serves the rows to a table view. relationshipRowsOf reads those that touch one object, and
 * rewriteRelationships replaces them from a list of records, rolling back when an exception is
 * thrown. TRelationshipModel keeps its rows sorted by Seq and passes each edit or move to OnPost,
 * without touching the project itself. Fields travel as comma text in which master and detail
 * names pair up by position.
 */
#include "tables/RelationshipRows.h"
#include "model/KTVRelationship.h"

#include "core/CommaText.h"

#include <algorithm>

namespace Tables {

namespace {

QStringList masterFieldsOf(const KTVRelationship &relationship)
{
    QStringList names;
    for (int j = 1; j <= relationship.FieldPairCount(); ++j)
        names << relationship.MasterField(j);
    return names;
}

QStringList detailFieldsOf(const KTVRelationship &relationship)
{
    QStringList names;
    for (int j = 1; j <= relationship.FieldPairCount(); ++j)
        names << relationship.DetailField(j);
    return names;
}

// A relationship as it stood, to be put back when a rewrite fails.
struct SavedRelationship
{
    QString master;
    QString detail;
    int seq = 0;
    bool integrity = false;
    bool cascadeUpdate = false;
    bool cascadeDelete = false;
    QStringList masterFields;
    QStringList detailFields;
};

SavedRelationship saved(const KTVRelationship &relationship)
{
    // These values fill SavedRelationship by position. Its neighbouring strings, flags and lists
    // share types, so a changed order would still compile and swap them.
    return {relationship.MasterTable(),   relationship.DetailTable(),
            relationship.Seq(),           relationship.Integrity(),
            relationship.CascadeUpdate(), relationship.CascadeDelete(),
            masterFieldsOf(relationship), detailFieldsOf(relationship)};
}

// AddRelationship takes just the two table names, so the new relationship is looked up again to
// receive its field pairs, flags and old Seq.
void restore(KTVProject &project, const SavedRelationship &copy)
{
    if (!project.AddRelationship(copy.master, copy.detail))
        return;
    const auto relationship = project.RelationshipByTables(copy.master, copy.detail);
    if (!relationship)
        return;
    for (int j = 0; j < copy.masterFields.size(); ++j)
        relationship->AddFieldPair(copy.masterFields.at(j), copy.detailFields.value(j));
    relationship->SetIntegrity(copy.integrity);
    relationship->SetCascadeUpdate(copy.cascadeUpdate);
    relationship->SetCascadeDelete(copy.cascadeDelete);
    relationship->SetSeq(copy.seq);
}

// The caller chooses id and seq: relationshipRowsOf passes the project position for both, while
// rewriteRelationships passes a temporary 0 and the relationship's own Seq.
TRelationshipRow rowOf(const KTVRelationship &relationship, int id, int seq)
{
    TRelationshipRow row;
    row.MasterTable = relationship.MasterTable();
    row.DetailTable = relationship.DetailTable();
    row.MasterFields = joinCommaText(masterFieldsOf(relationship));
    row.DetailFields = joinCommaText(detailFieldsOf(relationship));
    row.Id = id;
    row.Integrity = relationship.Integrity();
    row.Update = relationship.CascadeUpdate();
    row.Delete = relationship.CascadeDelete();
    row.Seq = seq;
    return row;
}

} // namespace

std::vector<TRelationshipRow> relationshipRowsOf(const KTVProject &project,
                                                 const QString &objectName, int *nextSeq)
{
    std::vector<TRelationshipRow> rows;
    const int count = project.RelationshipCount();
    // Counts all relationships of the project, not just those listed: with 5 in the project and 2
    // for this object, the next number is 6.
    if (nextSeq)
        *nextSeq = count + 1;
    for (int i = 1; i <= count; ++i) {
        const auto relationship = project.Relationship(i);
        if (!relationship || (relationship->MasterTable() != objectName &&
                              relationship->DetailTable() != objectName))
            continue;
        // Id and Seq are the 1-based position in the project, so the numbers in the list can have
        // gaps.
        rows.push_back(rowOf(*relationship, i, i));
    }
    return rows;
}

// Finds the relationship by its two tables, not by Id, and writes the flags and Seq. The field
// pairs are not written here, and a pair of tables the project does not know is ignored.
void writeRelationshipRow(KTVProject &project, const TRelationshipRow &row)
{
    const auto relationship = project.RelationshipByTables(row.MasterTable, row.DetailTable);
    if (!relationship)
        return;
    relationship->SetIntegrity(row.Integrity);
    relationship->SetCascadeUpdate(row.Update);
    relationship->SetCascadeDelete(row.Delete);
    relationship->SetSeq(row.Seq);
}

// Gives one "master.field = detail.field" line per pair and stops at the shorter list, so fields
// a,b against x give one line. The preview view splits the text at the same newline. Without a
// quote callback the text is empty and the row shows no preview.
QString relationshipPreview(const TRelationshipRow &row,
                            const std::function<QString(const QString &)> &quote)
{
    if (!quote)
        return {};
    const QStringList masterFields = splitCommaText(row.MasterFields);
    const QStringList detailFields = splitCommaText(row.DetailFields);
    QStringList lines;
    for (int i = 0; i < masterFields.size() && i < detailFields.size(); ++i) {
        lines << quote(row.MasterTable) + QLatin1Char('.') + quote(masterFields.at(i)) +
                     QStringLiteral(" = ") + quote(row.DetailTable) + QLatin1Char('.') +
                     quote(detailFields.at(i));
    }
    return lines.join(QLatin1Char('\n'));
}

// Takes over everything except Id, which a TRelationship does not have.
TRelationship relationshipOfRow(const TRelationshipRow &row)
{
    TRelationship record;
    record.MasterTbl = row.MasterTable;
    record.DetailTbl = row.DetailTable;
    record.MasterFlds = row.MasterFields;
    record.DetailFlds = row.DetailFields;
    record.Integrity = row.Integrity;
    record.Update = row.Update;
    record.Delete = row.Delete;
    record.Seq = row.Seq;
    return record;
}

// Prepares the new rows, removes the object's present relationships, adds one for each row and
// appends those that had to stay. The pointers in records must not be null, as each is
// dereferenced.
std::vector<TRelationshipRow>
rewriteRelationships(KTVProject &project, const QString &objectName,
                     const std::vector<std::unique_ptr<TRelationship>> &records,
                     const std::function<bool(const QString &name)> &canShow, int nextSeq)
{
    std::vector<TRelationshipRow> rows;
    for (size_t k = 0; k < records.size(); ++k) {
        const TRelationship &record = *records[k];
        TRelationshipRow row;
        row.MasterTable = record.MasterTbl;
        row.DetailTable = record.DetailTbl;
        row.MasterFields = record.MasterFlds;
        row.DetailFields = record.DetailFlds;
        row.Id = int(k);
        row.Integrity = record.Integrity;
        row.Update = record.Update;
        row.Delete = record.Delete;
        // A record built by the diagram has Seq 0 and takes the next free number: with nextSeq 6,
        // two such records get 6 and 7. The number is provisional, since a row that is added takes
        // the project's own Seq below.
        row.Seq = record.Seq != 0 ? record.Seq : nextSeq++;
        rows.push_back(row);
    }

    // These lists stand outside the try block so that the handler can see what was done up to the
    // exception.
    std::vector<SavedRelationship> removed;
    std::vector<std::pair<QString, QString>> added;
    std::vector<TRelationshipRow> kept;
    try {
        project.RelationshipsChanging();
        // Runs from the last position to the first, so that a deletion does not move the
        // relationships still to be visited.
        for (int i = project.RelationshipCount(); i >= 1; --i) {
            const auto relationship = project.Relationship(i);
            if (!relationship)
                continue;
            const QString master = relationship->MasterTable();
            const QString detail = relationship->DetailTable();
            if (master != objectName && detail != objectName)
                continue;
            // One the diagram could not show was not handed to it, so it stays, and the panel
            // goes on listing it.
            if (canShow && (!canShow(master) || !canShow(detail))) {
                // Inserting at the front undoes the backward walk and leaves the kept rows in
                // project order. The Id of 0 is replaced at the end.
                kept.insert(kept.begin(), rowOf(*relationship, 0, relationship->Seq()));
                continue;
            }
            // The copy holds plain values and is taken before the deletion, so it does not depend
            // on the relationship still existing.
            removed.push_back(saved(*relationship));
            project.DeleteRelationship(master, detail);
        }
        for (TRelationshipRow &row : rows) {
            // A pair the project refuses is not noted in added, so a rollback does not delete a
            // relationship that this call did not create.
            if (!project.AddRelationship(row.MasterTable, row.DetailTable))
                continue;
            added.emplace_back(row.MasterTable, row.DetailTable);
            const auto relationship =
                project.RelationshipByTables(row.MasterTable, row.DetailTable);
            if (!relationship)
                continue;
            const QStringList masterFields = splitCommaText(row.MasterFields);
            const QStringList detailFields = splitCommaText(row.DetailFields);
            // When the detail list is shorter, value(j) gives an empty name instead of reading
            // past the end.
            for (int j = 0; j < masterFields.size(); ++j)
                relationship->AddFieldPair(masterFields.at(j), detailFields.value(j));
            relationship->SetIntegrity(row.Integrity);
            relationship->SetCascadeUpdate(row.Update);
            relationship->SetCascadeDelete(row.Delete);
            // From here on the row carries the number the project assigned, so the panel sorts by
            // the project's order.
            row.Seq = relationship->Seq();
        }
    } catch (...) {
        // The new relationships go first, since a restored one may join the same two tables and
        // both are addressed by that pair of names.
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            project.DeleteRelationship(it->first, it->second);
        // Removed from the last position to the first: put back from the first.
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            restore(project, *it);
        // Passes the same exception on, so the caller still learns that the rewrite failed.
        throw;
    }
    for (TRelationshipRow &row : kept) {
        // Continues the numbering of the new rows: after Ids 0, 1 and 2 the first kept row gets 3.
        // swapWith finds a moved row by its Id, so Ids must stay unique.
        row.Id = int(rows.size());
        rows.push_back(row);
    }
    return rows;
}

} // namespace Tables

TRelationshipModel::TRelationshipModel(QObject *parent) : QAbstractTableModel(parent) {}

void TRelationshipModel::setRows(std::vector<TRelationshipRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // A stable sort keeps rows with equal Seq in the order in which they were handed in.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto &a, const auto &b) { return a.Seq < b.Seq; });
    endResetModel();
}

int TRelationshipModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gives 0; the tree view would otherwise look for
    // rows beneath each row.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TRelationshipModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TRelationshipModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TRelationshipRow &row = m_rows[size_t(index.row())];
    // Answered before the column is looked at, so the preview text is the same from any cell of
    // the row.
    if (role == PreviewRole)
        return Tables::relationshipPreview(row, Quote);
    // A flag column answers only for the check state, which leaves a check box without any text
    // beside it.
    const auto flag = [&](bool on) -> QVariant {
        return role == Qt::CheckStateRole ? QVariant(on ? Qt::Checked : Qt::Unchecked) : QVariant();
    };
    switch (index.column()) {
    case ColMaster:
        return role == Qt::DisplayRole ? QVariant(row.MasterTable) : QVariant();
    case ColDetail:
        return role == Qt::DisplayRole ? QVariant(row.DetailTable) : QVariant();
    case ColIntegrity:
        return flag(row.Integrity);
    case ColDelete:
        return flag(row.Delete);
    case ColUpdate:
        return flag(row.Update);
    default:
        return {};
    }
}

QVariant TRelationshipModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by section, so the order must match the column constants that data uses.
    static const char *const captions[] = {"Master Table", "Detail Table", "Referential Integrity",
                                           "Cascade Delete", "Cascade Update"};
    return section >= 0 && section < ColumnCount ? tr(captions[section]) : QVariant();
}

Qt::ItemFlags TRelationshipModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Relies on the flag columns coming last, from ColIntegrity on; setData makes the same test
    // before it changes anything.
    if (index.column() >= ColIntegrity && !m_readOnly)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool TRelationshipModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() < ColIntegrity ||
        m_readOnly)
        return false;
    TRelationshipRow &row = m_rows[size_t(index.row())];
    const bool on = value.toInt() == Qt::Checked;
    // The index check above leaves just the three flag columns, so the final else can only be the
    // Cascade Update column.
    if (index.column() == ColIntegrity)
        row.Integrity = on;
    else if (index.column() == ColDelete)
        row.Delete = on;
    else
        row.Update = on;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Posted after the change, so that OnPost receives the row with its new flag.
    post(row);
    return true;
}

// The first row, or a position outside the list, comes back unchanged and nothing is posted.
int TRelationshipModel::moveUp(int row)
{
    if (row <= 0 || row >= rowCount())
        return row;
    return swapWith(row, row - 1);
}

int TRelationshipModel::moveDown(int row)
{
    if (row < 0 || row >= rowCount() - 1)
        return row;
    return swapWith(row, row + 1);
}

// Swaps the two rows' Seq, posts both (the row moved first), sorts again and gives the
// moved row's new position, found by its Id.
int TRelationshipModel::swapWith(int row, int other)
{
    TRelationshipRow &moved = m_rows[size_t(row)];
    TRelationshipRow &neighbour = m_rows[size_t(other)];
    // Id and Seq are copied first: Seq is overwritten by the swap, and after the sort the
    // references may name other rows. Moving a row with Seq 2 below one with Seq 5 posts it with 5
    // and then the neighbour with 2.
    const int movedId = moved.Id;
    const int movedSeq = moved.Seq;
    moved.Seq = neighbour.Seq;
    post(moved);
    neighbour.Seq = movedSeq;
    post(neighbour);
    beginResetModel();
    sortBySeq();
    endResetModel();
    for (int i = 0; i < rowCount(); ++i) {
        if (m_rows[size_t(i)].Id == movedId)
            return i;
    }
    return row;
}

void TRelationshipModel::sortBySeq()
{
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto &a, const auto &b) { return a.Seq < b.Seq; });
}

// Without an OnPost callback a change stays in the model's rows and goes no further.
void TRelationshipModel::post(const TRelationshipRow &row)
{
    if (OnPost)
        OnPost(row);
}
