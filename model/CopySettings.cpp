// Copying settings between objects and between fields (the Tools menu's copy commands).
#include "model/Database.h"
#include "model/Field.h"
#include "model/Fields.h"
#include "model/Project.h"
#include "model/PropertySchemas.h"
#include "model/Root.h"
#include "model/Table.h"
#include "model/Tables.h"

#include <QSet>

namespace Model {

namespace {

// What a table-settings copy leaves alone: the object's identity and source, its place, its
// key list, what is tied to its own fields or security, and TblDefault, which one object
// alone may hold.
const QSet<int> &tableCopyExclusions()
{
    static const QSet<int> excluded = {
        TableProperty::ReportKind,
        TableProperty::SourceObject,
        TableProperty::CustomViewSQL,
        TableProperty::ViewDefinition,
        TableProperty::TblOrder,
        TableProperty::PrimaryKey,
        TableProperty::AddOptionTarget,
        TableProperty::TblDefault,
        TableProperty::CrosstabValueFields,
        TableProperty::CrosstabSummaryTypes,
        TableProperty::DashboardType,
        TableProperty::Permissions,
        TableProperty::AnonymousPermission,
        TableProperty::UserIdField,
        TableProperty::AllowViewAll,
        TableProperty::OnPermissionPage,
        TableProperty::GenerateAlso,
        TableProperty::OutputSelection,
    };
    return excluded;
}

} // namespace

bool Root::CopyTableSettings(const QString &source, const QString &target, bool all)
{
    Q_UNUSED(all); // the program always copies everything the copy carries
    requireOpenProject();
    const auto database = m_project->database();
    if (!database)
        return false;
    const auto from = database->tables()->table(source);
    const auto to = database->tables()->table(target);
    if (!from || !to || from == to)
        return false;
    const QSet<int> &excluded = tableCopyExclusions();
    for (int i = 0; i < TableProperty::Count; ++i) {
        if (!excluded.contains(i))
            to->SetProperty(Schemas::table().at(i).name, from->values().value(i));
    }
    return true;
}

bool Root::CopyFieldSettings(const QString &srcObject, const QString &srcField,
                             const QString &dstObject, const QString &dstField)
{
    requireOpenProject();
    if (srcField.isEmpty())
        return false;
    const auto database = m_project->database();
    if (!database)
        return false;
    const auto fromTable = database->tables()->table(srcObject);
    const auto toTable = database->tables()->table(dstObject);
    const auto from = fromTable ? fromTable->fields()->field(srcField) : nullptr;
    const auto to = toTable ? toTable->fields()->field(dstField) : nullptr;
    if (!from || !to || from == to)
        return false;
    for (int i = 0; i < FieldProperty::Count; ++i) {
        if (i == FieldProperty::Position || i == FieldProperty::IsPrimaryKey)
            continue;
        to->SetProperty(Schemas::field().at(i).name, from->values().value(i));
    }
    return true;
}

} // namespace Model
