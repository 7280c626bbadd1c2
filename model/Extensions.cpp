/*
 * Keeps a project's extensions, their typed settings and the fields' tag templates in memory, and
 * carries settings along when tables and charts are renamed, removed or copied. Each setting sits
 * in a map under a lower-case key, beside the key as first written, so lookups ignore letter case
 * while the saved names keep their spelling. Names are part of the map key, so a rename rebuilds
 * the whole map instead of editing entries in place. setSetting and setTagTemplate report a change
 * through their result and touch no tracker themselves.
 */
#include "model/Extensions.h"

namespace Model {

// Gives a null pointer when no name matches, which Contains turns into false.
KTVExtensionPtr Extensions::Item(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item->name().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return {};
}

// The cast holds because m_items takes only Extension objects. A held extension keeps its first
// spelling and its files. A new one has no tracker, so its later changes mark nothing until the
// caller sets one.
std::shared_ptr<Extension> Extensions::add(const QString &name, bool enabled)
{
    if (auto held = std::static_pointer_cast<Extension>(Item(name))) {
        held->SetEnabled(enabled);
        return held;
    }
    auto created = std::make_shared<Extension>(name, enabled);
    m_items.append(created);
    return created;
}

// The level comes first as a number, so the map sorts Project, Table, Chart, Field. A Table key of
// "Grid", "Orders", no item and "Color" becomes {1, "grid", "orders", "", "color"}.
Extensions::Key Extensions::keyOf(const ExtensionSettingKey &key)
{
    return {int(key.level), key.extension.toLower(), key.table.toLower(), key.item.toLower(),
            key.name.toLower()};
}

QVariant Extensions::setting(const ExtensionSettingKey &key) const
{
    const auto found = m_settings.find(keyOf(key));
    return found == m_settings.end() ? QVariant() : found->second.value;
}

bool Extensions::setSetting(const ExtensionSettingKey &key, const QVariant &value)
{
    // Normalised before comparing, so that the stored and the new value are of the same few types.
    const QVariant kept = extensionSettingValue(value);
    const Key lookup = keyOf(key);
    const auto found = m_settings.find(lookup);
    if (kept.isNull()) {
        if (found == m_settings.end())
            return false;
        m_settings.erase(found);
        return true;
    }
    if (found != m_settings.end()) {
        // QVariant equality converts between number types, so int 1 equals double 1.0. Comparing
        // the type as well makes that switch count as a change.
        if (found->second.value.typeId() == kept.typeId() && found->second.value == kept)
            return false;
        // Only the value is replaced; the key keeps the spelling of the first write.
        found->second.value = kept;
        return true;
    }
    m_settings.emplace(lookup, StoredSetting{key, kept});
    return true;
}

// Copies in map order, so the same settings give the same list whatever order they were set in.
std::vector<Extensions::StoredSetting> Extensions::settings() const
{
    std::vector<StoredSetting> list;
    list.reserve(m_settings.size());
    for (const auto &entry : m_settings)
        list.push_back(entry.second);
    return list;
}

QString Extensions::tagTemplate(const KTVCodeKey &key) const
{
    for (const auto &entry : m_tagTemplates) {
        if (entry.first == key)
            return entry.second;
    }
    return {};
}

bool Extensions::setTagTemplate(const KTVCodeKey &key, const QString &html)
{
    for (auto it = m_tagTemplates.begin(); it != m_tagTemplates.end(); ++it) {
        if (!(it->first == key))
            continue;
        if (it->second == html)
            return false;
        // Erasing ends the iterator's validity, so the loop has to return right after it.
        if (html.isEmpty())
            m_tagTemplates.erase(it);
        else
            it->second = html;
        return true;
    }
    if (html.isEmpty())
        return false;
    m_tagTemplates.emplace_back(key, html);
    return true;
}

void Extensions::renameTable(const QString &oldName, const QString &newName)
{
    std::map<Key, StoredSetting> moved;
    for (auto &entry : m_settings) {
        StoredSetting setting = entry.second;
        if (setting.key.level != ExtensionLevel::Project && setting.key.table == oldName)
            setting.key.table = newName;
        // If two settings end up under one key, emplace keeps the one met first in the old order.
        moved.emplace(keyOf(setting.key), setting);
    }
    m_settings = std::move(moved);
    for (auto &entry : m_tagTemplates) {
        if (entry.first.tableName == oldName)
            entry.first.tableName = newName;
    }
}

void Extensions::removeTable(const QString &name)
{
    // erase gives the next entry, so the iterator advances by itself only when nothing was erased.
    for (auto it = m_settings.begin(); it != m_settings.end();) {
        if (it->second.key.level != ExtensionLevel::Project && it->second.key.table == name)
            it = m_settings.erase(it);
        else
            ++it;
    }
    std::erase_if(m_tagTemplates, [&](const auto &entry) { return entry.first.tableName == name; });
}

namespace {

bool isChartSetting(const ExtensionSettingKey &key, const QString &table, const QString &chart)
{
    return key.level == ExtensionLevel::Chart && key.table == table && key.item == chart;
}

} // namespace

bool Extensions::renameChart(const QString &table, const QString &oldName, const QString &newName)
{
    std::map<Key, StoredSetting> moved;
    bool changed = false;
    for (auto &entry : m_settings) {
        StoredSetting setting = entry.second;
        if (isChartSetting(setting.key, table, oldName)) {
            setting.key.item = newName;
            changed = true;
        }
        // Unlike in renameTable, of two settings that meet under one key the later one in the old
        // order stays.
        moved.insert_or_assign(keyOf(setting.key), setting);
    }
    m_settings = std::move(moved);
    return changed;
}

bool Extensions::removeChart(const QString &table, const QString &chart)
{
    return std::erase_if(m_settings, [&](const auto &entry) {
               return isChartSetting(entry.second.key, table, chart);
           }) > 0;
}

bool Extensions::copyChart(const QString &table, const QString &source, const QString &copy)
{
    // Collected first, so that setSetting does not insert into the map while it is being walked.
    std::vector<StoredSetting> copies;
    for (const auto &entry : m_settings) {
        if (!isChartSetting(entry.second.key, table, source))
            continue;
        StoredSetting setting = entry.second;
        setting.key.item = copy;
        copies.push_back(setting);
    }
    bool changed = false;
    // setSetting stands before the "or", so it runs for each copy even once a change is known.
    for (const StoredSetting &setting : copies)
        changed = setSetting(setting.key, setting.value) || changed;
    return changed;
}

QVariant extensionSettingValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toInt();
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool fits = false;
        // Going through text finds numbers outside the int range: 7 as a long long becomes int 7,
        // while 3000000000 does not fit and becomes a double.
        const int number = value.toString().toInt(&fits);
        return fits ? QVariant(number) : QVariant(value.toDouble());
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return value.toString();
    }
}

} // namespace Model
