/*
 * Holds an open project in memory and serves it both through the KTVProject interface and, under
 * lower-case names, as the concrete model classes. Most calls are forwarded to a part:
 * relationships, menus, custom code, language or database. The typed properties share one value
 * table, and their accessors are generated by a macro over the property list. One ChangeTracker is
 * shared with the parts that record their own changes, so a single flag tells whether the project
 * is modified. A project has to live in a shared_ptr before it gets a database, because the
 * database's hooks refer back to it weakly.
 */
#pragma once

#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVOtherFiles.h"
#include "model/KTVRelationship.h"
#include "model/KTVMenus.h"
#include "model/KTVLanguage.h"
#include "model/KTVProperty.h"
#include "model/CustomCode.h"
#include "model/Database.h"
#include "model/Extensions.h"
#include "model/Language.h"
#include "model/LinkDatabases.h"
#include "model/MenuItems.h"
#include "model/OtherFiles.h"
#include "model/ProjectSecretsState.h"
#include "model/Relationships.h"
#include "model/PropertySchemas.h"
#include "model/PropertyValues.h"

#include <QMap>

#include <vector>

namespace Model {

// The open project: its frame (name, identifier), its property table, the settings by name and
// the main database.
class Project : public KTVProject, public std::enable_shared_from_this<Project>
{
public:
    Project();

    QString LastError() const override { return m_lastError; }
    QString OpenWarning() const override { return m_openWarning; }
    QString ProjectName() const override { return m_name; }
    void SetProjectName(const QString &name) override;
    QString ProjectID() const override { return m_id; }
    void SetProjectID(const QString &id) override;
    KTVDatabasePtr Database() const override { return m_database; }
    KTVDatabasesPtr LinkDatabases() const override { return m_linkDatabases; }
    // Hands out the same object as LinkDatabases(), typed as the model class so that callers
    // inside Model need no cast.
    std::shared_ptr<Model::LinkDatabases> linkDatabases() const { return m_linkDatabases; }
    KTVHistoryEntryPtr HistoryEntry(int i) const override;
    QString SyncReportFile() const override { return m_syncReportFile; }
    bool OtherFilesExpanded() const override { return m_otherFilesExpanded; }
    // This is not tracked as a change: expanding or collapsing leaves the modified flag as it was.
    void SetOtherFilesExpanded(bool expanded) override { m_otherFilesExpanded = expanded; }
    KTVOtherFilesPtr OtherFiles() const override { return m_otherFiles; }
    KTVExtensionsPtr Extensions() const override { return m_extensions; }
    std::shared_ptr<Model::Extensions> extensions() const { return m_extensions; }
    KTVLanguagePtr Language() const override { return m_language; }
    std::shared_ptr<Model::Language> language() const { return m_language; }
    void SetConsoleWindow(KTVLineSink sink) override { m_consoleSink = std::move(sink); }
    std::shared_ptr<Model::OtherFiles> otherFiles() const { return m_otherFiles; }
    // Gives a default-constructed sink until SetConsoleWindow has been called. The reference
    // points into the project and must not outlive it.
    const KTVLineSink &consoleSink() const { return m_consoleSink; }

    int RelationshipCount() const override { return m_relationships->count(); }
    KTVRelationshipPtr Relationship(int i) const override { return m_relationships->item(i); }
    KTVRelationshipPtr RelationshipByTables(const QString &master,
                                            const QString &detail) const override
    {
        return m_relationships->byTables(master, detail);
    }
    bool AddRelationship(const QString &master, const QString &detail) override;
    // Removal does not look the two names up in the database, in contrast to AddRelationship, so
    // it also works when the project has none.
    bool DeleteRelationship(const QString &master, const QString &detail) override
    {
        return m_relationships->remove(master, detail);
    }
    void RelationshipsChanging() override { m_relationships->renumber(); }
    std::shared_ptr<Model::Relationships> relationships() const { return m_relationships; }
    int MenuItemCount() const override;
    KTVMenuItemPtr MenuItem(int i) const override;
    // Takes an item's id, not the index that MenuItem() takes. Like adding and updating, it goes
    // through menus(), so the object items are synchronised before the look-up.
    bool MenuItemExists(int id) const override { return menus()->byId(id) != nullptr; }
    bool AddMenuItem(const KTVMenuItemValues &values) override { return menus()->add(values); }
    bool UpdateMenuItem(const KTVMenuItemValues &values) override
    {
        return menus()->update(values);
    }
    // Every menu item, with an object item for every object (model/MenuItems.h).
    std::shared_ptr<Model::Menus> menus() const;
    // The items as stored, without the object items not yet made (reading and writing files).
    std::shared_ptr<Model::Menus> storedMenus() const { return m_menus; }
    bool HasCustomCode(const KTVCodeKey &key) const override { return m_customCode.contains(key); }
    KTVCustomCodePtr GetCustomCode(const KTVCodeKey &key) const override
    {
        return m_customCode.entry(key);
    }
    bool AddCustomCode(const KTVCodeKey &key) override { return m_customCode.add(key); }
    bool RemoveCustomCode(const KTVCodeKey &key) override { return m_customCode.remove(key); }
    CustomCodeStore &customCode() { return m_customCode; }
    const CustomCodeStore &customCode() const { return m_customCode; }

// Makes a getter and a setter from each entry of the property list: the entry SecurityTable gives
// SecurityTable() and SetSecurityTable(). Both use the index of the same name in ProjectProperty,
// so a property missing there does not compile. Setters go through setValue, which keeps the
// modified flag right.
#define MODEL_PROJECT_PROPERTY(Type, Name)                                                         \
    Type Name() const override                                                                     \
    {                                                                                              \
        return m_values.get<Type>(ProjectProperty::Name);                                          \
    }                                                                                              \
    void Set##Name(KTVIn<Type> value) override                                                     \
    {                                                                                              \
        setValue(ProjectProperty::Name, QVariant::fromValue<Type>(value));                         \
    }
    KTV_PROJECT_PROPERTIES(MODEL_PROJECT_PROPERTY)
#undef MODEL_PROJECT_PROPERTY

    // Settings by name: typed properties under their names, the rest free texts.
    QVariant setting(const QString &name) const;
    void setSetting(const QString &name, const QVariant &value);
    // The free settings, keyed by lower-case name: (name as first written, text).
    const QMap<QString, std::pair<QString, QString>> &freeSettings() const
    {
        return m_settings;
    }

    // Read-only on purpose of the flag: a write has to go through setValue, or the tracker would
    // not learn of it.
    const PropertyValues &values() const
    {
        return m_values;
    }
    // The index is a ProjectProperty value, as found by name in the property table. The modified
    // flag is set only when the value table reports true for the write.
    void setValue(int index, const QVariant &value);

    // Null until createDatabase or replaceDatabase has run, and again after removeDatabase.
    std::shared_ptr<Model::Database> database() const
    {
        return m_database;
    }
    // Creates an empty main database in place of the current one.
    std::shared_ptr<Model::Database> createDatabase();
    // Puts a database made with this project's tracker in place of the current one.
    void replaceDatabase(std::shared_ptr<Model::Database> database);
    // Drops the project's reference only; a caller holding the database keeps it alive. Menus,
    // relationships and custom code are not touched, and without a database the call changes
    // nothing.
    void removeDatabase();

    void setLastError(const QString &text)
    {
        m_lastError = text;
    }
    void setOpenWarning(const QString &text)
    {
        m_openWarning = text;
    }
    void setSyncReportFile(const QString &path)
    {
        m_syncReportFile = path;
    }
    // Replaces the whole list without setting the modified flag; the first element becomes
    // HistoryEntry(1).
    void setHistory(std::vector<KTVHistoryEntryPtr> entries)
    {
        m_history = std::move(entries);
    }
    // The secret service's record of the project's secrets (model/ProjectSecrets.h).
    ProjectSecrets::State &secrets()
    {
        return m_secrets;
    }
    const ProjectSecrets::State &secrets() const
    {
        return m_secrets;
    }

    bool modified() const
    {
        return m_tracker->modified;
    }
    // Clearing the flag clears it for every part that shares the tracker, so do it after the last
    // step of loading or building.
    void setModified(bool modified)
    {
        m_tracker->modified = modified;
    }
    // A database meant for replaceDatabase must be made with this tracker; with another one its
    // changes would not mark this project as modified.
    std::shared_ptr<ChangeTracker> tracker() const
    {
        return m_tracker;
    }

    // Only returns a fresh identifier, in braces and upper case; to give it to an existing
    // project, pass it to SetProjectID.
    static QString newProjectId();

private:
    // Reached through the hooks that replaceDatabase installs, which hold a locked reference, so
    // the project cannot be destroyed during the call.
    void followRename(const QString &oldName, const QString &newName);
    void forgetObject(const QString &name);
    // What the project keys by a chart follows the chart (ChartHooks).
    void followChartRename(const QString &table, const QString &oldName, const QString &newName);
    void forgetChart(const QString &table, const QString &chart);
    void copyChartData(const QString &table, const QString &source, const QString &copy);
    // Every dashboard item of the database that shows the object (with a chart name: that chart)
    // is renamed to newName, or removed when newName is empty.
    void updateDashboards(const QString &object, const QString &chart, const QString &newName);

    // Must stay declared before the members that take it. Members are built in declaration order,
    // and the menus, link databases, custom code and language copy this pointer in their
    // initialisers below.
    std::shared_ptr<ChangeTracker> m_tracker;
    QString m_lastError;
    QString m_openWarning;
    QString m_name;
    QString m_id;
    QString m_syncReportFile;
    bool m_otherFilesExpanded = false;
    std::shared_ptr<Model::OtherFiles> m_otherFiles = std::make_shared<Model::OtherFiles>();
    // Gets no tracker, unlike its neighbours, so a change in here must be marked by the code that
    // makes it.
    std::shared_ptr<Model::Extensions> m_extensions = std::make_shared<Model::Extensions>();
    std::shared_ptr<Model::Relationships> m_relationships;
    std::shared_ptr<Model::Menus> m_menus = std::make_shared<Model::Menus>(m_tracker);
    KTVLineSink m_consoleSink;
    PropertyValues m_values;
    // A name found in the property table never lands here, because setSetting tries that table
    // first.
    QMap<QString, std::pair<QString, QString>> m_settings;
    std::shared_ptr<Model::Database> m_database;
    std::shared_ptr<Model::LinkDatabases> m_linkDatabases =
        std::make_shared<Model::LinkDatabases>(m_tracker);
    // Indexed from 0 here, while HistoryEntry counts from 1.
    std::vector<KTVHistoryEntryPtr> m_history;
    CustomCodeStore m_customCode{m_tracker};
    std::shared_ptr<Model::Language> m_language = std::make_shared<Model::Language>(m_tracker);
    ProjectSecrets::State m_secrets;
};

} // namespace Model
