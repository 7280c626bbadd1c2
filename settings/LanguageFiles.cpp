/*
 * Reads and edits language XML files through thin wrappers over the DOM, and works out which of a
 * folder's files a project uses. GetLanguageFiles lists the files by name without opening them;
 * Loadqvlanguage opens one when its id, name or description is needed. The order of that first
 * list is shared state: chosenLanguageFiles turns row numbers back into files by position, so it
 * must be given the same list the rows were made from.
 */
#include "settings/LanguageFiles.h"

#include "model/KTVProject.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// A missing attribute and a null element both give an empty text, so the getters below need no
// checks of their own.
QString attribute(const QDomElement &element, const char *name)
{
    return element.attribute(QString::fromLatin1(name));
}

} // namespace

QString TXMLPhraseType::Id() const
{
    return attribute(m_element, "id");
}
QString TXMLPhraseType::Value() const
{
    return attribute(m_element, "value");
}
QString TXMLPhraseType::Client() const
{
    return attribute(m_element, "client");
}
// QDomElement copies share one node, so a change made through this wrapper shows in the document
// the phrase came from.
void TXMLPhraseType::SetId(const QString &value)
{
    m_element.setAttribute("id", value);
}
void TXMLPhraseType::SetValue(const QString &value)
{
    m_element.setAttribute("value", value);
}
void TXMLPhraseType::SetClient(const QString &value)
{
    m_element.setAttribute("client", value);
}

QString TXMLQvlanguageType::Date() const
{
    return attribute(root(), "date");
}
QString TXMLQvlanguageType::Version() const
{
    return attribute(root(), "version");
}
QString TXMLQvlanguageType::Id() const
{
    return attribute(root(), "id");
}
QString TXMLQvlanguageType::Name() const
{
    return attribute(root(), "name");
}
QString TXMLQvlanguageType::Desc() const
{
    return attribute(root(), "desc");
}
QString TXMLQvlanguageType::Author() const
{
    return attribute(root(), "author");
}
void TXMLQvlanguageType::SetDate(const QString &value)
{
    root().setAttribute("date", value);
}
void TXMLQvlanguageType::SetVersion(const QString &value)
{
    root().setAttribute("version", value);
}
void TXMLQvlanguageType::SetId(const QString &value)
{
    root().setAttribute("id", value);
}
void TXMLQvlanguageType::SetName(const QString &value)
{
    root().setAttribute("name", value);
}
void TXMLQvlanguageType::SetDesc(const QString &value)
{
    root().setAttribute("desc", value);
}
void TXMLQvlanguageType::SetAuthor(const QString &value)
{
    root().setAttribute("author", value);
}

// Counts only direct "phrase" children of the root, by walking them on each call. Callers that
// loop should keep the result.
int TXMLQvlanguageType::Count() const
{
    int count = 0;
    for (QDomElement e = root().firstChildElement(QStringLiteral("phrase")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("phrase")))
        ++count;
    return count;
}

// The index starts at 0. Past the end the wrapper holds a null element, whose getters return empty
// texts; a negative index gives the first phrase.
TXMLPhraseType TXMLQvlanguageType::Phrase(int index) const
{
    QDomElement e = root().firstChildElement(QStringLiteral("phrase"));
    for (int i = 0; i < index && !e.isNull(); ++i)
        e = e.nextSiblingElement(QStringLiteral("phrase"));
    return TXMLPhraseType(e);
}

// The element has to be created by the same document it is appended to. It starts without
// attributes.
TXMLPhraseType TXMLQvlanguageType::Add()
{
    QDomElement e = m_document.createElement(QStringLiteral("phrase"));
    root().appendChild(e);
    return TXMLPhraseType(e);
}

// Puts the new phrase before the one now at index: with phrases a and b, index 1 gives a, new, b.
// An index at or beyond the count appends.
TXMLPhraseType TXMLQvlanguageType::Insert(int index)
{
    QDomElement e = m_document.createElement(QStringLiteral("phrase"));
    QDomElement before = root().firstChildElement(QStringLiteral("phrase"));
    for (int i = 0; i < index && !before.isNull(); ++i)
        before = before.nextSiblingElement(QStringLiteral("phrase"));
    if (before.isNull())
        root().appendChild(e);
    else
        root().insertBefore(e, before);
    return TXMLPhraseType(e);
}

// Loadqvlanguage accepts any well-formed XML, so this check of the root tag is what tells a
// language file from another one.
bool TXMLQvlanguageType::isLanguage() const
{
    return root().tagName() == QLatin1String("qv-language");
}

// An unreadable file and malformed XML give the same empty result; the caller cannot tell them
// apart.
std::optional<TXMLQvlanguageType> Loadqvlanguage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDomDocument document;
    if (!document.setContent(&file))
        return std::nullopt;
    return TXMLQvlanguageType(document);
}

namespace Settings {

namespace {

QStringList commaList(const QString &text)
{
    QStringList items;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        items << item.trimmed();
    return items;
}

} // namespace

// Can change the project as well as read it, see the single-file case. Without a project no file
// is marked as selected.
TLanguageFiles GetLanguageFiles(const QString &folder, KTVProject *project)
{
    TLanguageFiles result;
    QStringList names = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files);
    // Sorted without regard to case, so that the positions do not depend on how the file names are
    // capitalised.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    if (names.isEmpty()) {
        result.error =
            QStringLiteral("Language files not found in ") + folder + QStringLiteral(".");
        return result;
    }
    // With one file there is nothing to choose, so the project is set to it. This comes before the
    // project's languages are read below, so that the file shows as selected at once.
    if (names.size() == 1 && project) {
        project->SetLanguages(names.first());
        if (project->DefaultLanguage().compare(names.first(), Qt::CaseInsensitive) != 0)
            project->SetDefaultLanguage(names.first());
    }
    const QStringList chosen = project ? commaList(project->Languages()) : QStringList();
    for (const QString &name : names) {
        TLangProp language;
        language.XmlFile = name;
        language.Selected = chosen.contains(name, Qt::CaseInsensitive);
        result.files << language;
    }
    return result;
}

QStringList chosenLanguageFiles(const QList<TLangProp> &files,
                                const QList<QPair<QString, QString>> &rows)
{
    QStringList chosen;
    for (const auto &[name, value] : rows) {
        if (!TSettingsStore::parseBool(value).value_or(false))
            continue;
        // The row name carries the position in files, with underscores ignored: "_2" means
        // files.at(2). A name that is no number, or one out of range, is passed over.
        QString number = name;
        number.remove(QLatin1Char('_'));
        bool ok = false;
        const int index = number.toInt(&ok);
        if (ok && index >= 0 && index < files.size())
            chosen << files.at(index).XmlFile;
    }
    return chosen;
}

// A single-language project is offered every usable file, a multi-language one only its selected
// files. Files that fail to load or have another root are left out, so positions here can differ
// from those in files.
QList<TDefaultLanguageEntry>
defaultLanguageEntries(const QString &folder, const QList<TLangProp> &files, bool multiLanguage)
{
    QList<TDefaultLanguageEntry> entries;
    for (const TLangProp &file : files) {
        if (multiLanguage && !file.Selected)
            continue;
        const std::optional<TXMLQvlanguageType> language =
            Loadqvlanguage(QDir(folder).filePath(file.XmlFile));
        if (!language || !language->isLanguage())
            continue;
        TDefaultLanguageEntry entry{language->Name(), file};
        entry.language.Id = language->Id();
        entry.language.Desc = language->Desc();
        entries << entry;
    }
    return entries;
}

// A default that is not among the entries falls back to the first one; -1 means there is nothing
// to select.
int defaultLanguageIndex(const QList<TDefaultLanguageEntry> &entries,
                         const QString &defaultLanguage)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).language.XmlFile.compare(defaultLanguage, Qt::CaseInsensitive) == 0)
            return i;
    return entries.isEmpty() ? -1 : 0;
}

QString multiLanguageMessage()
{
    return QStringLiteral("Note that data stored in your database must be in unicode or utf-8 "
                          "for multi-language to work properly.\r\n"
                          "Project charset must be 'utf-8'.\r\n\r\n"
                          "To select languages, click Tools->Languages.");
}

} // namespace Settings
