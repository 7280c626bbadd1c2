// The root's extension operations: the project's extensions, their settings at four levels and
// the fields' tag templates, all kept in Model::Extensions.
#include "model/Project.h"
#include "model/Root.h"

namespace Model {

namespace {

// The reading half of the pair: it touches neither the modified mark nor the last error.
QVariant stored(const Project &project, const ExtensionSettingKey &key)
{
    return project.extensions()->setting(key);
}

// Two separate answers are at work here. The result of setSetting() decides whether the project
// becomes modified, while the returned bool depends on the value alone: it is false when
// extensionSettingValue() turns the value into null, even if the call changed the project.
bool store(Project &project, const ExtensionSettingKey &key, const QVariant &value)
{
    if (project.extensions()->setSetting(key, value))
        project.setModified(true);
    return !extensionSettingValue(value).isNull();
}

} // namespace

QVariant Root::ExtensionProjectSetting(const QString &ext, const QString &name) const
{
    // The key's parts are level, extension, table, chart or field, and setting name. Parts that a
    // level does not use stay empty, and the setter must build the same key or the getter will not
    // find its value.
    return stored(*m_project, {ExtensionLevel::Project, ext, {}, {}, name});
}

bool Root::SetExtensionProjectSetting(const QString &ext, const QString &name,
                                      const QVariant &value)
{
    requireOpenProject();
    return store(*m_project, {ExtensionLevel::Project, ext, {}, {}, name}, value);
}

QVariant Root::ExtensionTableSetting(const QString &ext, const QString &table,
                                     const QString &name) const
{
    return stored(*m_project, {ExtensionLevel::Table, ext, table, {}, name});
}

bool Root::SetExtensionTableSetting(const QString &ext, const QString &table, const QString &name,
                                    const QVariant &value)
{
    requireOpenProject();
    return store(*m_project, {ExtensionLevel::Table, ext, table, {}, name}, value);
}

QVariant Root::ExtensionChartSetting(const QString &ext, const QString &table, const QString &chart,
                                     const QString &name) const
{
    // Charts and fields share the fourth part of the key, so the level alone keeps them apart: a
    // chart "Total" and a field "Total" of one table differ only in ExtensionLevel.
    return stored(*m_project, {ExtensionLevel::Chart, ext, table, chart, name});
}

bool Root::SetExtensionChartSetting(const QString &ext, const QString &table, const QString &chart,
                                    const QString &name, const QVariant &value)
{
    requireOpenProject();
    return store(*m_project, {ExtensionLevel::Chart, ext, table, chart, name}, value);
}

QVariant Root::ExtensionFieldSetting(const QString &ext, const QString &table, const QString &field,
                                     const QString &name) const
{
    return stored(*m_project, {ExtensionLevel::Field, ext, table, field, name});
}

bool Root::SetExtensionFieldSetting(const QString &ext, const QString &table, const QString &field,
                                    const QString &name, const QVariant &value)
{
    requireOpenProject();
    return store(*m_project, {ExtensionLevel::Field, ext, table, field, name}, value);
}

// Adding a name that is already there succeeds without touching it: the existing extension keeps
// its files, the two paths given are ignored and the project is not marked modified.
bool Root::AddExtension(const QString &name, const QString &file, const QString &descriptorFile)
{
    requireOpenProject();
    auto extensions = m_project->extensions();
    if (extensions->Contains(name))
        return true;
    auto added = extensions->add(name, false);
    added->setFiles(file, descriptorFile);
    // The tracker is attached after the files are set, and the project is marked modified
    // explicitly below.
    added->setTracker(m_project->tracker());
    m_project->setModified(true);
    return true;
}

QString Root::TagTemplateSetting(const KTVCodeKey &key) const
{
    return m_project->extensions()->tagTemplate(key);
}

void Root::SetTagTemplateSetting(const KTVCodeKey &key, const QString &html)
{
    requireOpenProject();
    // The modified mark follows the result of setTagTemplate(), as it does for settings in
    // store().
    if (m_project->extensions()->setTagTemplate(key, html))
        m_project->setModified(true);
}

} // namespace Model
