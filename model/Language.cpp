/*
 * Keeps every phrase in one flat hash, keyed by a string built from the phrase's address, so a
 * lookup costs one hash probe. The public getters and setters only fill in the address parts their
 * scope uses, then go through get and set. Tracked edits pass through set, reset or rewrite, which
 * raise the shared tracker's modified flag only when they find a change, while load fills the hash
 * silently. Empty texts are never stored, so an absent phrase and an empty one look the same to
 * callers. Listings, JSON and the exchange file all take their order from entries(), and an
 * imported file comes back as a plain list that merge can apply.
 */
#include "model/Language.h"

#include <QFile>
#include <QJsonObject>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace Model {

namespace {

// Keeps neighbouring parts apart: without it, table "ab" with item "c" and table "a" with item
// "bc" would give the same key.
const QChar kSeparator(0x1f);

QString addressKey(Language::Scope scope, const QString &langId, const QString &table,
                   const QString &item, const QString &tag)
{
    // The scope goes in as its enum number, so a Field address starts with "4". Keys live only in
    // memory; files carry the scope's name instead.
    return QString::number(int(scope)) + kSeparator + langId + kSeparator + table + kSeparator +
           item + kSeparator + tag;
}

QString keyOf(const Language::Entry &entry)
{
    return addressKey(entry.scope, entry.langId, entry.table, entry.item, entry.tag);
}

const QString kRoot = QStringLiteral("VarnistoPhrases");
const QString kPhrase = QStringLiteral("Phrase");
// The highest version readPhraseFile accepts, and the one writePhraseFile stamps on its output.
constexpr int kFormatVersion = 1;

} // namespace

// These names are stored in phrase files and in the JSON, so changing one makes files already
// written fail in scopeOf.
QString Language::scopeName(Scope scope)
{
    switch (scope) {
    case Scope::Site:
        return QStringLiteral("Site");
    case Scope::Menu:
        return QStringLiteral("Menu");
    case Scope::Table:
        return QStringLiteral("Table");
    case Scope::Chart:
        return QStringLiteral("Chart");
    case Scope::Field:
        return QStringLiteral("Field");
    }
    return {};
}

// Inverts scopeName by trying each scope, so the spelling is kept in one place. The match is
// case-sensitive, and *scope is left untouched when nothing matches.
bool Language::scopeOf(const QString &name, Scope *scope)
{
    // A new scope has to be added to this list as well as to the switch in scopeName, or its
    // phrases could be written but not read back.
    for (Scope candidate : {Scope::Site, Scope::Menu, Scope::Table, Scope::Chart, Scope::Field}) {
        if (name == scopeName(candidate)) {
            *scope = candidate;
            return true;
        }
    }
    return false;
}

QString Language::get(Scope scope, const QString &langId, const QString &table, const QString &item,
                      const QString &tag) const
{
    const auto found = m_phrases.constFind(addressKey(scope, langId, table, item, tag));
    return found == m_phrases.constEnd() ? QString() : found->text;
}

void Language::set(Scope scope, const QString &langId, const QString &table, const QString &item,
                   const QString &tag, const QString &text)
{
    const QString key = addressKey(scope, langId, table, item, tag);
    auto found = m_phrases.find(key);
    // An empty text means removal. Removing a phrase that is not there returns early, so the
    // project is not marked modified for nothing.
    if (text.isEmpty()) {
        if (found == m_phrases.end())
            return;
        m_phrases.erase(found);
    } else if (found != m_phrases.end()) {
        if (found->text == text)
            return;
        found->text = text;
    } else {
        m_phrases.insert(key, Entry{scope, langId, table, item, tag, text});
    }
    m_tracker->modified = true;
}

QString Language::SitePhrase(const QString &langId, const QString &tag) const
{
    return get(Scope::Site, langId, {}, {}, tag);
}

void Language::SetSitePhrase(const QString &langId, const QString &tag, const QString &text)
{
    set(Scope::Site, langId, {}, {}, tag, text);
}

QString Language::MenuPhrase(const QString &langId, int menuItemId, const QString &tag) const
{
    // The id becomes decimal text, so menu item 12 is stored under item "12" with an empty table.
    return get(Scope::Menu, langId, {}, QString::number(menuItemId), tag);
}

void Language::SetMenuPhrase(const QString &langId, int menuItemId, const QString &tag,
                             const QString &text)
{
    set(Scope::Menu, langId, {}, QString::number(menuItemId), tag, text);
}

QString Language::TablePhrase(const QString &langId, const QString &table, const QString &tag) const
{
    return get(Scope::Table, langId, table, {}, tag);
}

void Language::SetTablePhrase(const QString &langId, const QString &table, const QString &tag,
                              const QString &text)
{
    set(Scope::Table, langId, table, {}, tag, text);
}

QString Language::ChartPhrase(const QString &langId, const QString &table, const QString &chart,
                              const QString &tag) const
{
    return get(Scope::Chart, langId, table, chart, tag);
}

void Language::SetChartPhrase(const QString &langId, const QString &table, const QString &chart,
                              const QString &tag, const QString &text)
{
    set(Scope::Chart, langId, table, chart, tag, text);
}

QString Language::FieldPhrase(const QString &langId, const QString &table, const QString &field,
                              const QString &tag) const
{
    // Differs from a chart address only in the scope, which is what lets a chart and a field of
    // one table share a name without sharing phrases.
    return get(Scope::Field, langId, table, field, tag);
}

void Language::SetFieldPhrase(const QString &langId, const QString &table, const QString &field,
                              const QString &tag, const QString &text)
{
    set(Scope::Field, langId, table, field, tag, text);
}

// Scans all phrases, because the tag is only the last part of the key and cannot be looked up
// alone. One match in any language or table is enough.
bool Language::has(Scope scope, const QString &tag) const
{
    return std::any_of(m_phrases.cbegin(), m_phrases.cend(), [&](const Entry &entry) {
        return entry.scope == scope && entry.tag == tag;
    });
}

// Drops the tag in every language, table and item of the scope, but leaves the same tag in other
// scopes alone.
void Language::reset(Scope scope, const QString &tag)
{
    const auto removed = m_phrases.removeIf([&](const QHash<QString, Entry>::iterator &it) {
        return it->scope == scope && it->tag == tag;
    });
    if (removed > 0)
        m_tracker->modified = true;
}

// Returns copies, so callers may change the phrases while they walk the list. Hash order is not
// stable between runs; sorting by the whole address keeps exports of equal content identical.
std::vector<Language::Entry> Language::entries() const
{
    std::vector<Entry> list(m_phrases.cbegin(), m_phrases.cend());
    std::sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) {
        return std::tie(a.scope, a.langId, a.table, a.item, a.tag) <
               std::tie(b.scope, b.langId, b.table, b.item, b.tag);
    });
    return list;
}

// Skips empty texts to keep them out of the hash, as set does. A second entry with the same
// address replaces the first.
void Language::load(const Entry &entry)
{
    if (!entry.text.isEmpty())
        m_phrases.insert(keyOf(entry), entry);
}

void Language::merge(const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries) {
        // Passing an empty text on to set would delete the phrase already held, so such entries
        // are skipped.
        if (!entry.text.isEmpty())
            set(entry.scope, entry.langId, entry.table, entry.item, entry.tag, entry.text);
    }
}

// Runs the callback on a copy of each phrase and builds a second hash from the results. The key is
// derived from the entry's own fields, so editing an entry in place would leave it filed under its
// old address. The callback returns false to drop a phrase and true to keep it, edited or not.
void Language::rewrite(const std::function<bool(Entry &)> &change)
{
    QHash<QString, Entry> next;
    bool changed = false;
    for (Entry entry : std::as_const(m_phrases)) {
        if (!change(entry)) {
            changed = true;
            continue;
        }
        const QString key = keyOf(entry);
        changed = changed || !m_phrases.contains(key);
        next.insert(key, entry);
    }
    // Nothing was dropped or moved, for example when a removed table had no phrases, so the hash
    // and the modified flag stay as they are.
    if (!changed)
        return;
    m_phrases = std::move(next);
    m_tracker->modified = true;
}

void Language::renameTable(const QString &oldName, const QString &newName)
{
    if (oldName == newName)
        return;
    // The scope is not tested, so chart and field phrases of the table are matched along with its
    // own.
    rewrite([&](Entry &entry) {
        if (entry.table == oldName)
            entry.table = newName;
        return true;
    });
}

void Language::removeTable(const QString &name)
{
    // Site and menu phrases have an empty table, so callers must pass a real table name; an empty
    // one would match them too.
    rewrite([&](Entry &entry) { return entry.table != name; });
}

void Language::renameChart(const QString &table, const QString &oldName, const QString &newName)
{
    if (oldName == newName)
        return;
    rewrite([&](Entry &entry) {
        // The scope test keeps a field with the same name in this table out of the rename.
        if (entry.scope == Scope::Chart && entry.table == table && entry.item == oldName)
            entry.item = newName;
        return true;
    });
}

void Language::removeChart(const QString &table, const QString &chart)
{
    // Negated because rewrite keeps the entries for which the callback returns true.
    rewrite([&](Entry &entry) {
        return !(entry.scope == Scope::Chart && entry.table == table && entry.item == chart);
    });
}

void Language::copyChart(const QString &table, const QString &source, const QString &copy)
{
    // Walks the sorted copy rather than the hash, since set inserts into the hash during the loop.
    // Phrases the target already has under other tags or languages stay.
    for (const Entry &entry : entries()) {
        if (entry.scope == Scope::Chart && entry.table == table && entry.item == source)
            set(Scope::Chart, entry.langId, table, copy, entry.tag, entry.text);
    }
}

QJsonArray Language::toJson() const
{
    QJsonArray list;
    for (const Entry &entry : entries()) {
        // Table and Item are present even when empty, unlike in the phrase file, which leaves them
        // out.
        list.append(QJsonObject{{QStringLiteral("Scope"), scopeName(entry.scope)},
                                {QStringLiteral("LangId"), entry.langId},
                                {QStringLiteral("Table"), entry.table},
                                {QStringLiteral("Item"), entry.item},
                                {QStringLiteral("Tag"), entry.tag},
                                {QStringLiteral("Text"), entry.text}});
    }
    return list;
}

QString writePhraseFile(const Language &language, const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    xml.writeAttribute(QStringLiteral("FormatVersion"), QString::number(kFormatVersion));
    for (const Language::Entry &entry : language.entries()) {
        xml.writeEmptyElement(kPhrase);
        xml.writeAttribute(QStringLiteral("Scope"), Language::scopeName(entry.scope));
        xml.writeAttribute(QStringLiteral("LangId"), entry.langId);
        // A left-out attribute reads back as an empty string, so omitting empty parts loses
        // nothing.
        if (!entry.table.isEmpty())
            xml.writeAttribute(QStringLiteral("Table"), entry.table);
        if (!entry.item.isEmpty())
            xml.writeAttribute(QStringLiteral("Item"), entry.item);
        xml.writeAttribute(QStringLiteral("Tag"), entry.tag);
        // An attribute: the writer escapes line breaks there, so a text comes back exactly.
        xml.writeAttribute(QStringLiteral("Text"), entry.text);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // Returning without commit() discards the temporary file.
    if (xml.hasError())
        return QStringLiteral("the phrases could not be written");
    return file.commit() ? QString() : file.errorString();
}

// Collects into a local list and hands it over only at the end, so *entries keeps its old content
// on any failure. On success that content is replaced, not extended.
QString readPhraseFile(const QString &path, std::vector<Language::Entry> *entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    QXmlStreamReader xml(&file);
    std::vector<Language::Entry> read;
    if (!xml.readNextStartElement() || xml.name() != kRoot)
        return QStringLiteral("not a phrase file");
    // A missing or non-numeric version converts to 0 and is accepted.
    if (xml.attributes().value(QStringLiteral("FormatVersion")).toInt() > kFormatVersion)
        return QStringLiteral("the phrase file is of a newer format");
    while (xml.readNextStartElement()) {
        if (xml.name() != kPhrase) {
            // Unknown elements are passed over together with their children, so extra content does
            // not stop an import.
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        Language::Entry entry;
        // One bad phrase rejects the whole file, so a caller never gets a partial list.
        if (!Language::scopeOf(attributes.value(QStringLiteral("Scope")).toString(), &entry.scope))
            return QStringLiteral("a phrase has an unknown scope");
        entry.langId = attributes.value(QStringLiteral("LangId")).toString();
        entry.table = attributes.value(QStringLiteral("Table")).toString();
        entry.item = attributes.value(QStringLiteral("Item")).toString();
        entry.tag = attributes.value(QStringLiteral("Tag")).toString();
        entry.text = attributes.value(QStringLiteral("Text")).toString();
        // Moves to the end of this phrase. Without it the next readNextStartElement() would meet
        // that end tag, return false and finish the loop after one phrase.
        xml.skipCurrentElement();
        // An empty text is let through here; merge skips it later.
        if (entry.langId.isEmpty() || entry.tag.isEmpty())
            return QStringLiteral("a phrase has no language or tag");
        read.push_back(std::move(entry));
    }
    // The loop also ends on malformed or truncated XML, so only this check tells an error from the
    // real end.
    if (xml.hasError())
        return xml.errorString();
    *entries = std::move(read);
    return {};
}

} // namespace Model
