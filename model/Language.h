#pragma once

#include "model/KTVLanguage.h"
#include "model/PropertyValues.h"

#include <QHash>
#include <QJsonArray>

#include <functional>
#include <memory>
#include <vector>

namespace Model {

// The phrases of all languages: one text per address (scope, language id, table, item, tag).
// The item is the chart or field name, or the menu item's id as decimal text. Names compare
// exactly. Storing an empty text removes the phrase; storing the text already held is no change.
class Language : public KTVLanguage
{
public:
    enum class Scope { Site, Menu, Table, Chart, Field };

    struct Entry
    {
        Scope scope = Scope::Site;
        QString langId;
        QString table;
        QString item;
        QString tag;
        QString text;
    };

    explicit Language(std::shared_ptr<ChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

    QString SitePhrase(const QString &langId, const QString &tag) const override;
    void SetSitePhrase(const QString &langId, const QString &tag, const QString &text) override;
    QString MenuPhrase(const QString &langId, int menuItemId, const QString &tag) const override;
    void SetMenuPhrase(const QString &langId, int menuItemId, const QString &tag,
                       const QString &text) override;
    QString TablePhrase(const QString &langId, const QString &table,
                        const QString &tag) const override;
    void SetTablePhrase(const QString &langId, const QString &table, const QString &tag,
                        const QString &text) override;
    QString ChartPhrase(const QString &langId, const QString &table, const QString &chart,
                        const QString &tag) const override;
    void SetChartPhrase(const QString &langId, const QString &table, const QString &chart,
                        const QString &tag, const QString &text) override;
    QString FieldPhrase(const QString &langId, const QString &table, const QString &field,
                        const QString &tag) const override;
    void SetFieldPhrase(const QString &langId, const QString &table, const QString &field,
                        const QString &tag, const QString &text) override;

    bool HasSitePhrases(const QString &tag) const override { return has(Scope::Site, tag); }
    bool HasMenuPhrases(const QString &tag) const override { return has(Scope::Menu, tag); }
    bool HasTablePhrases(const QString &tag) const override { return has(Scope::Table, tag); }
    bool HasChartPhrases(const QString &tag) const override { return has(Scope::Chart, tag); }
    bool HasFieldPhrases(const QString &tag) const override { return has(Scope::Field, tag); }
    void ResetSitePhrases(const QString &tag) override { reset(Scope::Site, tag); }
    void ResetMenuPhrases(const QString &tag) override { reset(Scope::Menu, tag); }
    void ResetTablePhrases(const QString &tag) override { reset(Scope::Table, tag); }
    void ResetChartPhrases(const QString &tag) override { reset(Scope::Chart, tag); }
    void ResetFieldPhrases(const QString &tag) override { reset(Scope::Field, tag); }

    // Every phrase, in a stable order (scope, language, table, item, tag).
    std::vector<Entry> entries() const;
    // Puts a phrase in place while a file is read (no change mark).
    void load(const Entry &entry);
    // Stores these phrases over those held (an import); phrases the list does not address stay.
    void merge(const std::vector<Entry> &entries);
    // An object renamed or removed takes its phrases along.
    void renameTable(const QString &oldName, const QString &newName);
    void removeTable(const QString &name);
    // A chart renamed, removed or copied takes its phrases along.
    void renameChart(const QString &table, const QString &oldName, const QString &newName);
    void removeChart(const QString &table, const QString &chart);
    void copyChart(const QString &table, const QString &source, const QString &copy);
    // One object per phrase: {Scope, LangId, Table, Item, Tag, Text}.
    QJsonArray toJson() const;

    static QString scopeName(Scope scope);
    static bool scopeOf(const QString &name, Scope *scope);

private:
    QString get(Scope scope, const QString &langId, const QString &table, const QString &item,
                const QString &tag) const;
    void set(Scope scope, const QString &langId, const QString &table, const QString &item,
             const QString &tag, const QString &text);
    bool has(Scope scope, const QString &tag) const;
    void reset(Scope scope, const QString &tag);
    void rewrite(const std::function<bool(Entry &)> &change);

    std::shared_ptr<ChangeTracker> m_tracker;
    // Keyed by the address joined with a separator no name can hold.
    QHash<QString, Entry> m_phrases;
};

// The phrase exchange file of ExportPhrases and ImportPhrases (format: model/README.md).
// Both return the reason of a failure, empty on success.
QString writePhraseFile(const Language &language, const QString &path);
QString readPhraseFile(const QString &path, std::vector<Language::Entry> *entries);

} // namespace Model
