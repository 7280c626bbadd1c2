/*
 * Keeps the parts of a project in step with one another. Settings are read and written by name,
 * going first to the project name, then to the typed properties, then to the free texts.
 * replaceDatabase installs hooks on the database's tables; when an object or chart is renamed,
 * deleted or copied, a hook locks a weak reference to the project and calls the matching follow,
 * forget or copy method, which passes the change on to what is keyed by that name. Changes end in
 * the one flag of the shared tracker.
 */
#include "model/Project.h"

#include <QUuid>

namespace Model {

namespace {

bool isName(const QString &name, const char *expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// A run-time switch: writing it does not make the project modified.
bool isRunTimeSetting(const QString &name)
{
    return isName(name, "GenAll");
}

// The chart's table name is resolved to the object's exact name, so that keys written with the
// object's own spelling are found whatever spelling the caller used.
QString exactTableName(const Model::Database *database, const QString &table)
{
    // With no database, or no object of that name, the caller's spelling is used as it stands.
    const auto found = database ? database->tables()->table(table) : nullptr;
    return found ? found->TblName() : table;
}

} // namespace

// No database exists yet. createDatabase cannot move in here: weak_from_this() is empty during
// construction, so the hooks would never find the project.
Project::Project()
    : m_tracker(std::make_shared<ChangeTracker>())
    , m_id(newProjectId())
    , m_relationships(std::make_shared<Model::Relationships>(m_tracker))
    , m_values(Schemas::project())
{}

QString Project::newProjectId()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void Project::SetProjectName(const QString &name)
{
    // Writing the same name again leaves the project unmodified; the comparison is case-sensitive,
    // so "Shop" to "shop" is a change.
    if (m_name == name)
        return;
    m_name = name;
    m_tracker->modified = true;
}

void Project::SetProjectID(const QString &id)
{
    if (m_id == id)
        return;
    m_id = id;
    m_tracker->modified = true;
}

KTVHistoryEntryPtr Project::HistoryEntry(int i) const
{
    // Entries count from 1: with three entries, 3 reads m_history[2], while 0 and 4 give a null
    // pointer.
    if (i < 1 || i > int(m_history.size()))
        return {};
    return m_history[size_t(i - 1)];
}

QVariant Project::setting(const QString &name) const
{
    if (isName(name, "ProjName"))
        return m_name;
    const int index = m_values.table().indexOf(name);
    if (index >= 0)
        return Properties::toText(m_values.value(index));
    const auto it = m_settings.constFind(name.toLower());
    // An unknown name gives an invalid QVariant, which a caller can tell from a setting stored as
    // empty text.
    if (it == m_settings.constEnd())
        return {};
    return it->second;
}

void Project::setSetting(const QString &name, const QVariant &value)
{
    if (isName(name, "ProjName")) {
        SetProjectName(value.toString());
        return;
    }
    const int index = m_values.table().indexOf(name);
    if (index >= 0) {
        setValue(index, value);
        return;
    }
    // A bool goes through Properties::toText, as typed properties do in setting(), so both kinds
    // of setting spell booleans alike.
    const QString text =
        value.typeId() == QMetaType::Bool ? Properties::toText(value) : value.toString();
    const QString key = name.toLower();
    const auto it = m_settings.find(key);
    if (it != m_settings.end() && it->second == text)
        return;
    // Only the text is replaced, so the first spelling of the name stays: "MyKey" and then "MYKEY"
    // leave one entry under "mykey", named "MyKey", with the later text.
    if (it != m_settings.end())
        it->second = text;
    else
        m_settings.insert(key, {name, text});
    if (!isRunTimeSetting(name))
        m_tracker->modified = true;
}

void Project::setValue(int index, const QVariant &value)
{
    if (m_values.setConverted(index, value))
        m_tracker->modified = true;
}

std::shared_ptr<Model::Database> Project::createDatabase()
{
    replaceDatabase(std::make_shared<Model::Database>(m_tracker));
    return m_database;
}

// The database must not be null, as its tables are used at once. The project must already be owned
// by a shared_ptr; otherwise the weak references are empty and the hooks do nothing.
void Project::replaceDatabase(std::shared_ptr<Model::Database> database)
{
    m_database = std::move(database);
    // A weak reference: a caller may keep the database after the project is gone.
    m_database->tables()->setRenameHook(
        [weak = weak_from_this()](const QString &oldName, const QString &newName) {
            if (const auto project = weak.lock())
                project->followRename(oldName, newName);
        });
    m_database->tables()->setDeleteHook([weak = weak_from_this()](const QString &name) {
        if (const auto project = weak.lock())
            project->forgetObject(name);
    });
    ChartHooks hooks;
    hooks.renamed = [weak = weak_from_this()](const QString &table, const QString &oldName,
                                              const QString &newName) {
        if (const auto project = weak.lock())
            project->followChartRename(table, oldName, newName);
    };
    hooks.deleted = [weak = weak_from_this()](const QString &table, const QString &chart) {
        if (const auto project = weak.lock())
            project->forgetChart(table, chart);
    };
    hooks.copied = [weak = weak_from_this()](const QString &table, const QString &source,
                                             const QString &copy) {
        if (const auto project = weak.lock())
            project->copyChartData(table, source, copy);
    };
    m_database->tables()->setChartHooks(std::move(hooks));
    // Putting in a database counts as a change, so code that builds a project clears the flag
    // afterwards, as ProjectBuilder::build does.
    m_tracker->modified = true;
}

void Project::removeDatabase()
{
    if (!m_database)
        return;
    m_database.reset();
    m_tracker->modified = true;
}

bool Project::AddRelationship(const QString &master, const QString &detail)
{
    // The check answers false for each name while the project has no database.
    return m_relationships->add(master, detail, [this](const QString &name) {
        return m_database && m_database->tables()->table(name) != nullptr;
    });
}

std::shared_ptr<Model::Menus> Project::menus() const
{
    // Object items are brought up to date on each call, so callers need no refresh after adding an
    // object. Without a database the items are returned as stored.
    if (m_database)
        m_menus->syncObjects(*m_database->tables());
    return m_menus;
}

int Project::MenuItemCount() const
{
    return int(menus()->offered(ChartMenuItems()).size());
}

KTVMenuItemPtr Project::MenuItem(int i) const
{
    const auto items = menus();
    if (ChartMenuItems())
        return items->Item(i);
    // Chart items are few: counting past them keeps an index walk over the items linear.
    int seen = 0;
    for (const auto &item : items->items()) {
        if (item->isChart())
            continue;
        // Given an item, a chart item and another item, index 2 skips the chart and returns the
        // last one. An index of 0 or past the end falls through to null.
        if (++seen == i)
            return item;
    }
    return {};
}

void Project::forgetObject(const QString &name)
{
    m_relationships->removeNaming(name);
    m_menus->objectDeleted(name);
    m_customCode.removeTable(name);
    m_language->removeTable(name);
    m_extensions->removeTable(name);
    // The empty chart name addresses the object itself, and the empty new name selects removal
    // over renaming.
    updateDashboards(name, {}, {});
}

void Project::updateDashboards(const QString &object, const QString &chart, const QString &newName)
{
    if (!m_database)
        return;
    for (const auto &table : m_database->tables()->items()) {
        if (newName.isEmpty())
            table->removeFromDashboard(object, chart);
        else
            table->renameInDashboard(object, chart, newName);
    }
}

void Project::followChartRename(const QString &table, const QString &oldName,
                                const QString &newName)
{
    const QString object = exactTableName(m_database.get(), table);
    m_customCode.renameChart(object, oldName, newName);
    m_language->renameChart(object, oldName, newName);
    // The extensions are built without the tracker, so their result has to set the flag here.
    if (m_extensions->renameChart(object, oldName, newName))
        m_tracker->modified = true;
    m_menus->chartRenamed(object, oldName, newName);
    updateDashboards(object, oldName, newName);
}

void Project::forgetChart(const QString &table, const QString &chart)
{
    const QString object = exactTableName(m_database.get(), table);
    m_customCode.removeChart(object, chart);
    m_language->removeChart(object, chart);
    if (m_extensions->removeChart(object, chart))
        m_tracker->modified = true;
    m_menus->chartDeleted(object, chart);
    updateDashboards(object, chart, {});
}

void Project::copyChartData(const QString &table, const QString &source, const QString &copy)
{
    // The menus and dashboards are left alone: a copied chart gets no menu item or dashboard place
    // from this method.
    const QString object = exactTableName(m_database.get(), table);
    m_customCode.copyChart(object, source, copy);
    m_language->copyChart(object, source, copy);
    if (m_extensions->copyChart(object, source, copy))
        m_tracker->modified = true;
}

void Project::followRename(const QString &oldName, const QString &newName)
{
    updateDashboards(oldName, {}, newName);
    m_relationships->followRename(oldName, newName);
    m_menus->objectRenamed(oldName, newName);
    if (SecurityTable() == oldName)
        SetSecurityTable(newName);
    if (AuditTrailTable() == oldName)
        SetAuditTrailTable(newName);
    m_customCode.renameTable(oldName, newName);
    m_language->renameTable(oldName, newName);
    m_extensions->renameTable(oldName, newName);
    // What the project itself holds is renamed before this return; only the two table names stored
    // in the database depend on it.
    if (!m_database)
        return;
    if (m_database->UserLevelTable() == oldName)
        m_database->SetUserLevelTable(newName);
    if (m_database->PermissionTable() == oldName)
        m_database->SetPermissionTable(newName);
}

} // namespace Model
