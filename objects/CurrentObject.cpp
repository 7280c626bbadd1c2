/*
 * Answers what is current by walking from the root through the project and database to the tables,
 * then to the fields or charts of the current table, looking each up by its current name on every
 * call. A missing link on the way ends the walk with null. Bookmarks hold names instead of
 * pointers, and going back sets the object before the field, because the current field is kept by
 * the object's own field list.
 */
#include "objects/CurrentObject.h"
#include "model/KTV.h"
#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVCharts.h"
#include "model/KTVFields.h"

TCurrentObject::TCurrentObject(RootSource root) : m_root(std::move(root)) {}

KTVDatabasePtr TCurrentObject::database() const
{
    const KTVPtr root = m_root ? m_root() : nullptr;
    if (!root || root->DatabaseCount() < 1)
        return nullptr;
    const KTVProjectPtr project = root->Project();
    return project ? project->Database() : nullptr;
}

KTVTablePtr TCurrentObject::GetCurrentTable() const
{
    const KTVDatabasePtr db = database();
    const KTVTablesPtr tables = db ? db->Tables() : nullptr;
    if (!tables)
        return nullptr;
    const QString name = tables->CurrentName();
    return name.isEmpty() ? nullptr : db->TableByName(name);
}

KTVFieldPtr TCurrentObject::GetCurrentField() const
{
    const KTVTablePtr table = GetCurrentTable();
    const KTVFieldsPtr fields = table ? table->Fields() : nullptr;
    if (!fields)
        return nullptr;
    const QString name = fields->CurrentName();
    return name.isEmpty() ? nullptr : fields->ItemByName(name);
}

KTVChartPtr TCurrentObject::GetCurrentChart() const
{
    const KTVTablePtr table = GetCurrentTable();
    const KTVChartsPtr charts = table ? table->Charts() : nullptr;
    // The current name goes to the model as it is; the model answers null for an empty one.
    return charts ? charts->ItemByName(charts->CurrentName()) : nullptr;
}

void TCurrentObject::SetBookmark()
{
    Frame frame;
    if (const KTVTablePtr table = GetCurrentTable()) {
        frame.objectName = table->TblName();
        if (const KTVFieldPtr field = GetCurrentField())
            frame.fieldName = field->Name();
    }
    // Pushed even when nothing is current: without the empty frame, the matching GotoBookmark
    // would take the frame of an outer pair.
    m_frames.append(frame);
}

void TCurrentObject::GotoBookmark()
{
    if (m_frames.isEmpty())
        return;
    // The frame leaves the stack before any of the returns below, so the depth stays right even
    // when the database has been closed meanwhile.
    const Frame frame = m_frames.takeLast();
    if (frame.objectName.isEmpty())
        return;
    const KTVDatabasePtr db = database();
    const KTVTablesPtr tables = db ? db->Tables() : nullptr;
    if (!tables)
        return;
    tables->SetCurrent(frame.objectName);
    if (frame.fieldName.isEmpty())
        return;
    // Asked again after SetCurrent, so the field is set in the restored object's list.
    if (const KTVTablePtr table = GetCurrentTable()) {
        if (const KTVFieldsPtr fields = table->Fields())
            fields->SetCurrent(frame.fieldName);
    }
}

TBookmarkScope::~TBookmarkScope()
{
    // An exception that left the destructor would end the program.
    try {
        m_current.GotoBookmark();
    } catch (...) {
        // A destructor may run while an error is on its way; the frame is gone either way.
    }
}
