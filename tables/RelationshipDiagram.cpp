/*
 * Translates between relationship records and a diagram of boxes and links. AddLink turns a record
 * into boxes and one link per matched field pair, and GetRelationships reads the links back into
 * new records. A box is found by its caption and kind, a link end by box name and line index, so a
 * relationship of a table with itself runs between an original and a duplicate box. Links drawn
 * from a record point into m_records, and their flags are read from there later. The drop methods
 * change the same model.
 */
#include "tables/RelationshipDiagram.h"

#include "core/CommaText.h"
#include "objects/ObjectKindList.h"

namespace Tables {

namespace {

// AddLink and dropLink both draw a link from the one end to the infinity end, so BeginItem is the
// master box. GetRelationships ignores links of any other shape.
bool isOneToMany(const TDbDiagramLink &link)
{
    return link.BeginPointType == TLinkPointType::lptOne &&
           link.EndPointType == TLinkPointType::lptInfinity;
}

// Gives the first match. Field names may differ in case between a record and the box lines,
// whereas FindTable compares captions exactly.
int indexIgnoringCase(const QStringList &lines, const QString &name)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// The outer loop runs over the codes, which groups the result by kind while each group keeps the
// kind list's own order. A missing isLoaded callback lets every name through; a missing
// reportImage leaves the reports out.
std::vector<ListedObject>
relationshipListObjects(const TObjectKindList &kinds,
                        const std::function<bool(const QString &)> &isLoaded,
                        const std::function<std::optional<int>(const QString &)> &reportImage)
{
    std::vector<ListedObject> listed;
    for (int code = 1; code <= 7; ++code) {
        for (int i = 0; i < kinds.count(); ++i) {
            if (kinds.code(i) != code || code == 5)
                continue;
            const QString name = kinds.name(i);
            if (isLoaded && !isLoaded(name))
                continue;
            int image = 0;
            switch (code) {
            case 1:
                image = 20;
                break;
            case 2:
                image = 27;
                break;
            case 3:
                image = 71;
                break;
            case 6:
                image = 122;
                break;
            default: {
                const std::optional<int> report = reportImage ? reportImage(name) : std::nullopt;
                // Inside the switch this continue belongs to the loop over the kinds, so a report
                // without an image never reaches push_back.
                if (!report)
                    continue;
                image = *report;
            }
            }
            listed.push_back({name, image});
        }
    }
    return listed;
}

// For example, a"b becomes "a""b". GetRelationships quotes each field this way so that a comma or
// quote inside a name is not taken for a separator in the comma text.
QString doubleQuoted(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

RelationshipDiagram::RelationshipDiagram(TDbDiagramModel &model, DiagramObjects objects)
    : m_model(model), m_objects(std::move(objects))
{}

int RelationshipDiagram::FindTable(const QString &name, TItemType type) const
{
    for (int i = 0; i < m_model.itemCount(); ++i) {
        if (m_model.item(i).Caption == name && m_model.item(i).Data == type)
            return i;
    }
    return -1;
}

// Gives the index of an existing box rather than adding a second one of the same kind, so AddLink
// can call it for each record. A name that isObject rejects, or a missing isObject callback, gives
// -1 and leaves the model as it was.
int RelationshipDiagram::AddTable(const QString &name, TItemType type)
{
    const int found = FindTable(name, type);
    if (found >= 0)
        return found;
    if (!m_objects.isObject || !m_objects.isObject(name))
        return -1;
    QStringList lines = m_objects.fields ? m_objects.fields(name) : QStringList();
    if (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    return m_model.addItem(name, lines, type);
}

int RelationshipDiagram::AddLink(std::unique_ptr<TRelationship> relationship)
{
    const TRelationship &record = *relationship;
    // The reference taken before the move stays good, because moving a unique_ptr leaves the
    // record where it is on the heap. The links keep this address in Data, so the record has to
    // live as long as they do.
    m_records.push_back(std::move(relationship));
    const int master = AddTable(record.MasterTbl, itOriginal);
    // When master and detail are the same table, the detail end goes to the duplicate box, since
    // GetRelationships skips links from a box to itself.
    const int detail =
        AddTable(record.DetailTbl, record.DetailTbl != record.MasterTbl ? itOriginal : itDuplicate);
    if (master < 0 || detail < 0)
        return -1;
    const QStringList masterFields = splitCommaText(record.MasterFlds);
    const QStringList detailFields = splitCommaText(record.DetailFlds);
    int last = -1;
    for (int i = 0; i < masterFields.size(); ++i) {
        const int m = indexIgnoringCase(m_model.item(master).Lines, masterFields.at(i));
        // Fields are paired by position. With master fields a,b and the single detail field x, the
        // second pair gets -1 here and is skipped, as is a pair whose field is not among the box
        // lines.
        const int d = i < detailFields.size()
                          ? indexIgnoringCase(m_model.item(detail).Lines, detailFields.at(i))
                          : -1;
        if (m < 0 || d < 0)
            continue;
        // Every pair is drawn, a repeated one as a further link, so that OK on an unchanged
        // diagram gives back every stored pair.
        TDbDiagramLink link;
        link.BeginItem = m_model.item(master).Name;
        link.EndItem = m_model.item(detail).Name;
        link.BeginLineIndex = m;
        link.EndLineIndex = d;
        link.BeginPointType = TLinkPointType::lptOne;
        link.EndPointType = TLinkPointType::lptInfinity;
        link.Data = &record;
        last = m_model.addLink(link);
    }
    return last;
}

// Builds one record for each ordered pair of boxes that has one-to-many links, so the result
// follows the order of the boxes. Two links a to x and b to y between the same boxes give one
// record with MasterFlds "a","b" and DetailFlds "x","y". Seq stays 0, which tells
// rewriteRelationships to assign a number.
std::vector<std::unique_ptr<TRelationship>> RelationshipDiagram::GetRelationships() const
{
    std::vector<std::unique_ptr<TRelationship>> list;
    for (int a = 0; a < m_model.itemCount(); ++a) {
        for (int b = 0; b < m_model.itemCount(); ++b) {
            if (a == b)
                continue;
            const TDbDiagramItem &begin = m_model.item(a);
            const TDbDiagramItem &end = m_model.item(b);
            TRelationship *current = nullptr;
            for (int l = 0; l < m_model.linkCount(); ++l) {
                const TDbDiagramLink &link = m_model.link(l);
                if (link.BeginItem != begin.Name || link.EndItem != end.Name || !isOneToMany(link))
                    continue;
                const QString masterField = doubleQuoted(begin.Lines.value(link.BeginLineIndex));
                const QString detailField = doubleQuoted(end.Lines.value(link.EndLineIndex));
                if (current) {
                    current->MasterFlds += QLatin1Char(',') + masterField;
                    current->DetailFlds += QLatin1Char(',') + detailField;
                    continue;
                }
                auto record = std::make_unique<TRelationship>();
                record->MasterTbl = begin.Caption;
                record->DetailTbl = end.Caption;
                record->MasterFlds = masterField;
                record->DetailFlds = detailField;
                // The flags come from the record behind the first matching link. Without such a
                // record they keep their default of false.
                if (const auto *from = static_cast<const TRelationship *>(link.Data)) {
                    record->Integrity = from->Integrity;
                    record->Update = from->Update;
                    record->Delete = from->Delete;
                }
                // The raw pointer outlives the move into the list, because only ownership moves,
                // and later links of the same two boxes append their fields through it.
                current = record.get();
                list.push_back(std::move(record));
            }
        }
    }
    return list;
}

// Any name without an original box may be dropped. A second drop is accepted only for the dialog's
// own object, and only until its duplicate box exists.
bool RelationshipDiagram::canDropObject(const QString &name) const
{
    if (FindTable(name, itOriginal) < 0)
        return true;
    return name == m_tableName && FindTable(name, itDuplicate) < 0;
}

void RelationshipDiagram::dropObject(const QString &name)
{
    if (FindTable(name, itOriginal) < 0)
        AddTable(name, itOriginal);
    else if (name == m_tableName && FindTable(name, itDuplicate) < 0)
        AddTable(name, itDuplicate);
}

bool RelationshipDiagram::canDropLink(const QPointF &point) const
{
    const int selected = m_model.selectedItem();
    if (selected < 0 || m_model.selectedLine() < 0)
        return false;
    const int target = m_model.itemAt(point);
    // Comparing captions as well as indexes also refuses a drag between the original and the
    // duplicate box of one object.
    if (target < 0 || m_model.lineAt(target, point) < 0 || target == selected ||
        m_model.item(target).Caption == m_model.item(selected).Caption)
        return false;
    for (int l = 0; l < m_model.linkCount(); ++l) {
        const TDbDiagramLink &link = m_model.link(l);
        // Existing one-to-many links between the two boxes do not stop another one, which becomes
        // a further field pair; a link of another kind does.
        if (link.BeginItem == m_model.item(selected).Name &&
            link.EndItem == m_model.item(target).Name && !isOneToMany(link))
            return false;
    }
    return true;
}

// The box where the drag started becomes the master and the box under the point the detail.
// Without a selected line or a line under the point nothing is added.
void RelationshipDiagram::dropLink(const QPointF &point)
{
    const int selected = m_model.selectedItem();
    const int target = m_model.itemAt(point);
    if (selected < 0 || m_model.selectedLine() < 0 || target < 0 || target == selected)
        return;
    const int line = m_model.lineAt(target, point);
    if (line < 0)
        return;
    TDbDiagramLink link;
    link.BeginItem = m_model.item(selected).Name;
    link.EndItem = m_model.item(target).Name;
    link.BeginLineIndex = m_model.selectedLine();
    link.EndLineIndex = line;
    link.BeginPointType = TLinkPointType::lptOne;
    link.EndPointType = TLinkPointType::lptInfinity;
    m_model.addLink(link);
}

void RelationshipDiagram::deleteLinksOf(const QString &itemName)
{
    // Counts down so that deleting a link does not shift the ones still to be checked.
    for (int l = m_model.linkCount() - 1; l >= 0; --l) {
        const TDbDiagramLink &link = m_model.link(l);
        if (link.BeginItem == itemName || link.EndItem == itemName)
            m_model.deleteLink(l);
    }
}

void RelationshipDiagram::deleteSelection()
{
    const int item = m_model.selectedItem();
    const int link = m_model.selectedLink();
    if (item >= 0)
        m_model.deleteItem(item);
    if (link >= 0)
        m_model.deleteLink(link);
}

} // namespace Tables
