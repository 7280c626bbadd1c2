/*
 * Keeps one database object's identity, options and dashboard items, and records edits in a
 * ChangeTracker shared with its fields and charts. Option writes end in setValue and identity
 * writes in setMember; both set the modified flag only after a value was really stored. Property
 * reads by key from the option schema first and then from a few computed keys, while SetProperty
 * accepts schema options only. Dashboard items are numbered from 1 for callers and from 0 in the
 * vector.
 */
#include "model/Table.h"
#include "model/KTVError.h"

#include "core/PageLabels.h"

namespace Model {

namespace {

const QLatin1String pageCaptionKey("TblPageCaption");

} // namespace

// The member initializers use m_tracker because the parameter has been moved from by then; this
// relies on m_tracker being declared first. The type is stored in upper case so that comparisons
// such as the LINKTABLE test in Tables::Rename match.
Table::Table(const QString &name, const QString &type, std::shared_ptr<ChangeTracker> tracker)
    : m_tracker(std::move(tracker))
    , m_name(name)
    , m_type(type.toUpper())
    , m_fields(std::make_shared<Model::Fields>(m_tracker))
    , m_charts(std::make_shared<Model::Charts>(m_tracker))
    , m_values(Schemas::table())
{}

QString Table::pageCaption(int page) const
{
    const QStringList labels = splitPageLabels(MultiPageLabels());
    return page >= 1 && page <= labels.size() ? labels.at(page - 1) : QString();
}

QVariant Table::Property(const QString &key) const
{
    const int index = m_values.table().indexOf(key);
    if (index >= 0)
        return m_values.value(index);
    // The digits after the prefix are the page, counted from 1: TblPageCaption2 returns the second
    // label. Without a valid number the key falls through and yields an invalid QVariant.
    if (key.startsWith(pageCaptionKey, Qt::CaseInsensitive)) {
        bool ok = false;
        const int page = key.mid(pageCaptionKey.size()).toInt(&ok);
        if (ok)
            return pageCaption(page);
    }
    if (key.compare(QLatin1String("TblName"), Qt::CaseInsensitive) == 0)
        return m_name;
    if (key.compare(QLatin1String("TblType"), Qt::CaseInsensitive) == 0)
        return m_type;
    return {};
}

void Table::SetProperty(const QString &key, const QVariant &value)
{
    const int index = m_values.table().indexOf(key);
    if (index < 0)
        throw KTVError(QStringLiteral("The object has no option named %1.").arg(key));
    setValue(index, value);
}

KTVDashboardItemPtr Table::DashboardItem(int i) const
{
    if (i < 1 || i > DashboardItemCount())
        return {};
    return m_dashboardItems[size_t(i - 1)];
}

void Table::AddDashboardItem(const QString &key, const QString &kind, const QString &objectName,
                             const QString &chartName, int width, int height)
{
    loadDashboardItem({key, kind, objectName, chartName, width, height});
    m_tracker->modified = true;
}

void Table::RemoveDashboardItem(int i)
{
    if (i < 1 || i > DashboardItemCount())
        return;
    m_dashboardItems.erase(m_dashboardItems.begin() + (i - 1));
    m_tracker->modified = true;
}

void Table::loadDashboardItem(Model::DashboardItem::Values values)
{
    m_dashboardItems.push_back(std::make_shared<Model::DashboardItem>(std::move(values)));
}

bool Table::renameInDashboard(const QString &object, const QString &chart, const QString &newName)
{
    bool changed = false;
    // An item must match the object even when a chart is renamed, since charts of different
    // objects may share a name.
    for (const auto &item : m_dashboardItems) {
        if (item->ObjectName() != object)
            continue;
        if (chart.isEmpty()) {
            item->setObjectName(newName);
            changed = true;
        } else if (item->ChartName() == chart) {
            item->setChartName(newName);
            changed = true;
        }
    }
    if (changed)
        m_tracker->modified = true;
    return changed;
}

void Table::removeFromDashboard(const QString &object, const QString &chart)
{
    const auto shows = [&](const auto &item) {
        return item->ObjectName() == object && (chart.isEmpty() || item->ChartName() == chart);
    };
    if (std::erase_if(m_dashboardItems, shows) > 0)
        m_tracker->modified = true;
}

void Table::setValue(int index, const QVariant &value)
{
    if (!m_values.setConverted(index, value))
        return;
    m_tracker->modified = true;
    // Tables::ordered compares this counter to decide whether to sort again; without the step it
    // would keep handing out the old order.
    if (index == TableProperty::TblOrder)
        ++m_tracker->orderGeneration;
}

void Table::copySettingsFrom(const Table &other)
{
    for (int i = 0; i < m_values.table().count(); ++i) {
        // The order number is skipped so that this object keeps its own place in the list.
        if (i != TableProperty::TblOrder)
            setValue(i, other.m_values.value(i));
    }
}

template<typename T>
static void setMember(T &member, const T &value, ChangeTracker &tracker)
{
    if (member == value)
        return;
    member = value;
    tracker.modified = true;
}

void Table::setName(const QString &name)
{
    setMember(m_name, name, *m_tracker);
}
void Table::setType(const QString &type)
{
    // Converting before the comparison means that setting "table" on a "TABLE" object counts as no
    // change.
    setMember(m_type, type.toUpper(), *m_tracker);
}
void Table::setLoaded(bool loaded)
{
    m_loaded = loaded;
}
void Table::setLinkDbId(const QString &id)
{
    setMember(m_linkDbId, id, *m_tracker);
}
void Table::setSchema(const QString &schema)
{
    setMember(m_schema, schema, *m_tracker);
}
void Table::setVar(const QString &var)
{
    setMember(m_var, var, *m_tracker);
}
void Table::setForeignKeys(ForeignKeys keys)
{
    setMember(m_foreignKeys, keys, *m_tracker);
}

} // namespace Model
