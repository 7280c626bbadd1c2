/*
 * Loads the catalogue of events from XML and moves event code between that catalogue and a
 * project. Loadcodebase reads the file and parseCodebase builds a tree of sides, groups and
 * scripts plus a flat list of default codes; both throw std::runtime_error on failure.
 * readEventCode prefers the project's code and falls back to the default, while storeEventCode
 * keeps only text that differs from the default. The event passed between them supplies the key
 * and also caches the default in its Code and Lang.
 */
#include "generation/EventsCatalogue.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>

#include <stdexcept>

namespace Generation {

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// Finds direct children only, in document order; elements of the same name deeper down are not
// included.
QList<QDomElement> children(const QDomElement &parent, const QString &name)
{
    QList<QDomElement> list;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull();
         e = e.nextSiblingElement(name))
        list << e;
    return list;
}

const QStringList reportKinds{QStringLiteral("custom"), QStringLiteral("crosstab"),
                              QStringLiteral("summary"), QStringLiteral("dashboard")};

} // namespace

QStringList EventsCatalogue::eventNames() const
{
    // A name used by several sides or groups is listed once, at the place where it is first found.
    QStringList names;
    for (const CatalogueSide &side : sides)
        for (const CatalogueGroup &group : side.groups)
            for (const CatalogueScripts &scripts : group.scripts)
                for (const QString &name : scripts.scripts)
                    if (!names.contains(name))
                        names << name;
    return names;
}

EventsCatalogue parseCodebase(const QByteArray &xml, const QString &fileName)
{
    QDomDocument document;
    QString message;
    int line = 0;
    if (!document.setContent(xml, &message, &line))
        fail(QStringLiteral("The file \"%1\" is not valid XML (line %2: %3).")
                 .arg(QDir::toNativeSeparators(fileName))
                 .arg(line)
                 .arg(message));
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("varnisto.codebase"))
        fail(QStringLiteral("The file \"%1\" is not a \"varnisto.codebase\" file.")
                 .arg(QDir::toNativeSeparators(fileName)));
    EventsCatalogue catalogue;
    for (const QDomElement &sideElement : children(root, QStringLiteral("customscripts"))) {
        CatalogueSide side{sideElement.attribute(QStringLiteral("type")),
                           sideElement.attribute(QStringLiteral("desc")),
                           sideElement.attribute(QStringLiteral("id")),
                           {}};
        for (const QDomElement &groupElement :
             children(sideElement, QStringLiteral("scriptcode"))) {
            CatalogueGroup group{groupElement.attribute(QStringLiteral("type")),
                                 groupElement.attribute(QStringLiteral("desc")),
                                 {}};
            for (const QDomElement &scriptsElement :
                 children(groupElement, QStringLiteral("scripts"))) {
                CatalogueScripts scripts{scriptsElement.attribute(QStringLiteral("for")),
                                         scriptsElement.attribute(QStringLiteral("id")),
                                         {}};
                for (const QDomElement &script : children(scriptsElement, QStringLiteral("script")))
                    scripts.scripts << script.attribute(QStringLiteral("name"));
                group.scripts.push_back(std::move(scripts));
            }
            side.groups.push_back(std::move(group));
        }
        catalogue.sides.push_back(std::move(side));
    }
    // The default codes sit directly under the root, apart from the tree above.
    // GetDefaultEventCode ties them to an event by comparing four texts.
    for (const QDomElement &code : children(root, QStringLiteral("Code")))
        catalogue.codes.push_back({code.attribute(QStringLiteral("ScriptType")),
                                   code.attribute(QStringLiteral("CodeType")),
                                   code.attribute(QStringLiteral("Name")),
                                   code.attribute(QStringLiteral("Language")), code.text()});
    return catalogue;
}

EventsCatalogue Loadcodebase(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot open the file \"%1\": %2")
                 .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return parseCodebase(file.readAll(), fileName);
}

QString eventLanguage(const QString &scriptType)
{
    if (scriptType.compare(QLatin1String("Client"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("JavaScript");
    if (scriptType.compare(QLatin1String("Template"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Template");
    // Any other type, an empty one included, means PHP.
    return QStringLiteral("PHP");
}

QString GetDefaultEventCode(const EventsCatalogue &catalogue, TCustomScript &event)
{
    const QString language = eventLanguage(event.ScriptType);
    if (language == QLatin1String("Template"))
        return {};
    // The event works as a cache: code already present in the right language is returned as the
    // default without a search. Edited text must therefore not be put in event.Code, or
    // storeEventCode and hasOwnCode would compare against it instead of the catalogue's default.
    if (event.Lang == language && !event.Code.isEmpty())
        return event.Code;
    // Counts searches of the list, not calls, since template events and cached defaults return
    // earlier.
    ++catalogue.defaultLookups;
    for (const CatalogueCode &code : catalogue.codes) {
        // All four texts have to match exactly, including upper and lower case.
        if (code.scriptType == event.ScriptType && code.codeType == event.ScriptCodeType &&
            code.name == event.ScriptName && code.language == language) {
            event.Code = code.code.trimmed();
            event.Lang = language;
            return event.Code;
        }
    }
    // Without a match the event stays as it was, so the next call searches again.
    return {};
}

// The table name is part of the key, so setEventTable, or readEventCode which calls it, has to run
// before storeEventCode uses the event for another object.
KTVCodeKey codeKey(const TCustomScript &event)
{
    return {event.ScriptType, event.ScriptCodeType, event.ScriptName,
            event.ScriptID,   event.TableName,      QString()};
}

void setEventTable(TCustomScript &event, const QString &currentObject)
{
    // An event of another kind loses any earlier table name, so its key is the same whichever
    // object is current.
    event.TableName = event.ScriptCodeType == QLatin1String("Table") ? currentObject : QString();
}

QString readEventCode(const KTVProject &project, const EventsCatalogue &catalogue,
                      TCustomScript &event, const QString &currentObject)
{
    setEventTable(event, currentObject);
    const KTVCodeKey key = codeKey(event);
    QString code;
    if (project.HasCustomCode(key))
        code = project.GetCustomCode(key)->Code();
    // An entry holding only blanks counts as no code and gives way to the default. Other code is
    // returned untrimmed.
    if (code.trimmed().isEmpty())
        return GetDefaultEventCode(catalogue, event);
    return code;
}

QString withoutWhiteSpace(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // "if (a) {" becomes "if(a){". Blanks inside string literals go as well, so two texts that
        // differ only there compare as equal. Other Unicode spaces, such as the no-break space,
        // are kept.
        if (c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r' && c != u' ')
            result += c;
    }
    return result;
}

StoreResult storeEventCode(KTVProject &project, const EventsCatalogue &catalogue,
                           TCustomScript &event, const QString &text)
{
    const KTVCodeKey key = codeKey(event);
    bool exists = project.HasCustomCode(key);
    // The comparison ignores white space, so a default that was merely indented anew is not
    // stored. Template events have an empty default, so for them any text that is not blank is
    // stored.
    if (!text.trimmed().isEmpty() &&
        withoutWhiteSpace(text) != withoutWhiteSpace(GetDefaultEventCode(catalogue, event))) {
        if (!exists)
            exists = project.AddCustomCode(key);
        // The entry could not be added, so there is nothing to write to and the project keeps its
        // state.
        if (!exists)
            return StoreResult::Nothing;
        project.GetCustomCode(key)->SetCode(text);
        return StoreResult::Stored;
    }
    if (!exists)
        return StoreResult::Nothing;
    // The text is blank or equals the default. Dropping the entry makes readEventCode return the
    // default again.
    project.RemoveCustomCode(key);
    return StoreResult::Removed;
}

bool hasOwnCode(const KTVProject &project, const EventsCatalogue &catalogue, TCustomScript &event,
                const QString &tableName)
{
    KTVCodeKey key = codeKey(event);
    // Only the copied key gets the other table name, so a caller can ask about any table without
    // changing event.TableName. The event may still receive the cached default below.
    key.tableName = tableName;
    if (!project.HasCustomCode(key))
        return false;
    const QString code = project.GetCustomCode(key)->Code();
    return !code.trimmed().isEmpty() &&
           withoutWhiteSpace(code) != withoutWhiteSpace(GetDefaultEventCode(catalogue, event));
}

void AddGlobalCode(KTVProject &project, const QString &scriptType, const QString &code)
{
    const KTVCodeKey key{
        scriptType, QStringLiteral("Global"), QStringLiteral("Global Code"), QString(), QString(),
        QString()};
    // The entry has to exist before it is fetched, because the pointer is used straight away.
    if (!project.HasCustomCode(key))
        project.AddCustomCode(key);
    const KTVCustomCodePtr entry = project.GetCustomCode(key);
    const QString existing = entry->Code();
    const QString added = code.trimmed();
    // Adding the same code twice changes nothing the second time. Blank code trims to an empty
    // text, which any text contains, so it also ends here.
    if (existing.contains(added))
        return;
    // With "A" stored, adding "B" gives "A", an empty line and "B"; the first code goes in without
    // a separator.
    entry->SetCode(existing.isEmpty() ? added : existing + QStringLiteral("\r\n\r\n") + added);
}

bool scriptsApply(const QString &scriptsId, bool isReport, const QString &reportKind)
{
    // A report takes only the scripts whose id is its own kind. Anything else takes every id
    // except the four report kinds, an empty id included.
    if (isReport)
        return scriptsId.compare(reportKind, Qt::CaseInsensitive) == 0;
    return !reportKinds.contains(scriptsId, Qt::CaseInsensitive);
}

QStringList completionEntries(const QStringList &fieldVariables, const QString &word)
{
    QStringList entries;
    for (const QString &name : fieldVariables) {
        // The word may leave out a leading underscore: "na" finds both "name" and "_name", giving
        // "{{{name}}}" and "{{{_name}}}". An empty word matches every variable.
        if (name.startsWith(word, Qt::CaseInsensitive) ||
            name.startsWith(QLatin1Char('_') + word, Qt::CaseInsensitive))
            entries << QStringLiteral("{{{") + name + QStringLiteral("}}}");
    }
    return entries;
}

} // namespace Generation
