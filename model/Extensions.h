#pragma once

#include "model/KTVProject.h"
#include "model/PropertyValues.h"

#include <QList>
#include <QVariant>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace Model {

class Extension : public KTVExtension
{
public:
    Extension(const QString &name, bool enabled) : m_name(name), m_enabled(enabled) {}

    QString name() const { return m_name; }
    bool Enabled() const override { return m_enabled; }
    // A change marks the project modified through the tracker given by setTracker.
    void SetEnabled(bool enabled) override
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        if (m_tracker)
            m_tracker->modified = true;
    }
    void setTracker(std::shared_ptr<ChangeTracker> tracker) { m_tracker = std::move(tracker); }

    // The extension's file and its descriptor's file name (without folder), as added.
    QString file() const { return m_file; }
    QString descriptorFile() const { return m_descriptorFile; }
    void setFiles(const QString &file, const QString &descriptorFile)
    {
        m_file = file;
        m_descriptorFile = descriptorFile;
    }

private:
    QString m_name;
    QString m_file;
    QString m_descriptorFile;
    bool m_enabled = false;
    std::shared_ptr<ChangeTracker> m_tracker;
};

// The level an extension setting belongs to.
enum class ExtensionLevel { Project, Table, Chart, Field };

// Where one extension setting lives: the level, the extension, the object, the chart or field
// (empty for the project and table levels) and the setting's name. Names compare ignoring
// letter case, as every lookup of the model does.
struct ExtensionSettingKey
{
    ExtensionLevel level = ExtensionLevel::Project;
    QString extension;
    QString table;
    QString item;
    QString name;
};

// The extensions a project holds, by name, in the order they were added; their settings at the
// four levels (values keep their type: bool, int, double or text); and the fields' tag
// templates.
class Extensions : public KTVExtensions
{
public:
    bool Contains(const QString &name) const override { return bool(Item(name)); }
    KTVExtensionPtr Item(const QString &name) const override;

    // Adds an extension, or sets the enabled flag of the one already held under that name.
    std::shared_ptr<Extension> add(const QString &name, bool enabled);
    const QList<std::shared_ptr<Extension>> &items() const { return m_items; }

    // A null variant when none is stored. Storing a null variant removes the setting. True when
    // the stored value changed.
    QVariant setting(const ExtensionSettingKey &key) const;
    bool setSetting(const ExtensionSettingKey &key, const QVariant &value);
    struct StoredSetting
    {
        ExtensionSettingKey key;
        QVariant value;
    };
    // In a stable order (by level, extension, object, item, name).
    std::vector<StoredSetting> settings() const;

    QString tagTemplate(const KTVCodeKey &key) const;
    // True when the stored text changed; an empty text removes the entry.
    bool setTagTemplate(const KTVCodeKey &key, const QString &html);
    const std::vector<std::pair<KTVCodeKey, QString>> &tagTemplates() const
    {
        return m_tagTemplates;
    }

    // An object renamed or removed takes its settings and tag templates along.
    void renameTable(const QString &oldName, const QString &newName);
    void removeTable(const QString &name);
    // A chart renamed, removed or copied takes its chart-level settings along. True when a
    // setting changed.
    bool renameChart(const QString &table, const QString &oldName, const QString &newName);
    bool removeChart(const QString &table, const QString &chart);
    bool copyChart(const QString &table, const QString &source, const QString &copy);

private:
    using Key = std::tuple<int, QString, QString, QString, QString>;
    static Key keyOf(const ExtensionSettingKey &key);

    QList<std::shared_ptr<Extension>> m_items;
    // The lower-case key, and the key as first written with the value.
    std::map<Key, StoredSetting> m_settings;
    std::vector<std::pair<KTVCodeKey, QString>> m_tagTemplates;
};

// The value an extension setting keeps: bool, int, double or text; anything else becomes text.
// A null or invalid variant stays null.
QVariant extensionSettingValue(const QVariant &value);

} // namespace Model
