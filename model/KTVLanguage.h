#pragma once

// The phrases of the project's languages.

#include <QString>

// The phrases of all languages. A phrase is addressed by a language id (a language file's
// "id") and a place; getters give the empty text when there is none, and setting the empty
// text removes the phrase. Has... is true when some language has a phrase with that tag;
// Reset... removes every phrase with that tag in all languages.
class KTVLanguage
{
public:
    virtual ~KTVLanguage() = default;

    virtual QString SitePhrase(const QString &langId, const QString &tag) const = 0;
    virtual void SetSitePhrase(const QString &langId, const QString &tag, const QString &text) = 0;
    virtual QString MenuPhrase(const QString &langId, int menuItemId, const QString &tag) const = 0;
    virtual void SetMenuPhrase(const QString &langId, int menuItemId, const QString &tag,
                               const QString &text) = 0;
    virtual QString TablePhrase(const QString &langId, const QString &table,
                                const QString &tag) const = 0;
    virtual void SetTablePhrase(const QString &langId, const QString &table, const QString &tag,
                                const QString &text) = 0;
    virtual QString ChartPhrase(const QString &langId, const QString &table, const QString &chart,
                                const QString &tag) const = 0;
    virtual void SetChartPhrase(const QString &langId, const QString &table, const QString &chart,
                                const QString &tag, const QString &text) = 0;
    virtual QString FieldPhrase(const QString &langId, const QString &table, const QString &field,
                                const QString &tag) const = 0;
    virtual void SetFieldPhrase(const QString &langId, const QString &table, const QString &field,
                                const QString &tag, const QString &text) = 0;
    virtual bool HasSitePhrases(const QString &tag) const = 0;
    virtual bool HasMenuPhrases(const QString &tag) const = 0;
    virtual bool HasTablePhrases(const QString &tag) const = 0;
    virtual bool HasChartPhrases(const QString &tag) const = 0;
    virtual bool HasFieldPhrases(const QString &tag) const = 0;
    virtual void ResetSitePhrases(const QString &tag) = 0;
    virtual void ResetMenuPhrases(const QString &tag) = 0;
    virtual void ResetTablePhrases(const QString &tag) = 0;
    virtual void ResetChartPhrases(const QString &tag) = 0;
    virtual void ResetFieldPhrases(const QString &tag) = 0;
};
