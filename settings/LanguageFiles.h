#pragma once

#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class KTVProject;

// One language file of the base folder's "languages" folder.
struct TLangProp
{
    QString Id;
    QString Desc;
    QString XmlFile;
    bool Selected = false;
};

class TXMLPhraseType
{
public:
    explicit TXMLPhraseType(const QDomElement &element) : m_element(element) {}
    QString Id() const;
    QString Value() const;
    QString Client() const;
    void SetId(const QString &value);
    void SetValue(const QString &value);
    void SetClient(const QString &value);

private:
    QDomElement m_element;
};

// The binding of a language file (root "qv-language", repeated "phrase").
class TXMLQvlanguageType
{
public:
    explicit TXMLQvlanguageType(const QDomDocument &document) : m_document(document) {}
    QString Date() const;
    QString Version() const;
    QString Id() const;
    QString Name() const;
    QString Desc() const;
    QString Author() const;
    int Count() const;
    TXMLPhraseType Phrase(int index) const; // 0-based
    void SetDate(const QString &value);
    void SetVersion(const QString &value);
    void SetId(const QString &value);
    void SetName(const QString &value);
    void SetDesc(const QString &value);
    void SetAuthor(const QString &value);
    TXMLPhraseType Add();
    TXMLPhraseType Insert(int index);
    bool isLanguage() const; // the document element is "qv-language"

private:
    QDomElement root() const { return m_document.documentElement(); }
    QDomDocument m_document;
};

// Opens a language file; nothing when it cannot be read or parsed.
std::optional<TXMLQvlanguageType> Loadqvlanguage(const QString &path);

namespace Settings {

// The language files of a folder, as TMainForm.GetLanguageFiles lists them.
struct TLanguageFiles
{
    QList<TLangProp> files; // sorted ignoring letter case
    QString error;          // "Language files not found in …" when there is none
};

// Lists the folder (ending with a delimiter) and applies the listing's rules to the project:
// a single file becomes its only language and its default language.
TLanguageFiles GetLanguageFiles(const QString &folder, KTVProject *project);

// The chosen files of the "Languages" sheet: rows named "_<n>" whose value reads true.
QStringList chosenLanguageFiles(const QList<TLangProp> &files,
                                const QList<QPair<QString, QString>> &rows);

// An entry of the "Default language" list.
struct TDefaultLanguageEntry
{
    QString name;
    TLangProp language;
};
QList<TDefaultLanguageEntry>
defaultLanguageEntries(const QString &folder, const QList<TLangProp> &files, bool multiLanguage);
// The index of the entry of `defaultLanguage`, else 0, else -1 for an empty list.
int defaultLanguageIndex(const QList<TDefaultLanguageEntry> &entries,
                         const QString &defaultLanguage);

QString multiLanguageMessage();

} // namespace Settings
