#pragma once

// The catalogue of server events, client scripts and custom templates (src/phpcodebase.xml of
// the base folder), read once into plain structs, and the rules for reading and storing an
// event's code in the project's custom-code store. Widget-free: the events editor and the
// tests call these directly.
#include "model/KTVProject.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace Generation {

// One event of the events tree. TableName, Code and Lang are filled as the code is read and
// the default looked up.
struct TCustomScript
{
    QString ScriptType;
    QString ScriptCodeType;
    QString ScriptID;
    QString ScriptName;
    QString TableName;
    QString Code;
    QString Lang;
};

struct CatalogueScripts // <scripts for id>
{
    QString forText;
    QString id;
    QStringList scripts; // the names of its <script> elements
};

struct CatalogueGroup // <scriptcode type desc>
{
    QString type;
    QString desc;
    std::vector<CatalogueScripts> scripts;
};

struct CatalogueSide // <customscripts type desc id>
{
    QString type;
    QString desc;
    QString id;
    std::vector<CatalogueGroup> groups;
};

struct CatalogueCode // <Code ScriptType CodeType Name Language>
{
    QString scriptType;
    QString codeType;
    QString name;
    QString language;
    QString code;
};

struct EventsCatalogue
{
    std::vector<CatalogueSide> sides;
    std::vector<CatalogueCode> codes;
    // How often the default lookup walked the Code elements (the cache keeps it low).
    mutable int defaultLookups = 0;

    // Every event name of the catalogue, once each, in file order.
    QStringList eventNames() const;
};

// Reads the catalogue; throws std::runtime_error naming the file when it is missing, is not
// XML or its root is not "varnisto.codebase".
EventsCatalogue Loadcodebase(const QString &fileName);
EventsCatalogue parseCodebase(const QByteArray &xml, const QString &fileName);

// "JavaScript" for the side "Client", "Template" for "Template" (ignoring case), else "PHP".
QString eventLanguage(const QString &scriptType);

// The default code of an event for its own language, trimmed; cached in the event.
QString GetDefaultEventCode(const EventsCatalogue &catalogue, TCustomScript &event);

KTVCodeKey codeKey(const TCustomScript &event);

// Sets the event's TableName for reading and storing: the current object's name for a
// table-specific event, else empty.
void setEventTable(TCustomScript &event, const QString &currentObject);

// The code to show: the stored entry, or the default when it is blank.
QString readEventCode(const KTVProject &project, const EventsCatalogue &catalogue,
                      TCustomScript &event, const QString &currentObject);

enum class StoreResult { Stored, Removed, Nothing };

// The storing rule: a text that is not blank and differs from the default (all white space
// removed from both) is stored exactly as edited; otherwise an existing entry is removed.
StoreResult storeEventCode(KTVProject &project, const EventsCatalogue &catalogue,
                           TCustomScript &event, const QString &text);

// The event carries code of its own under its key with the given table name.
bool hasOwnCode(const KTVProject &project, const EventsCatalogue &catalogue, TCustomScript &event,
                const QString &tableName);

// Appends code to the global code of one side unless it is already in it.
void AddGlobalCode(KTVProject &project, const QString &scriptType, const QString &code);

// Whether a <scripts> group of a table-specific group applies to an object: report kinds
// take the group of their kind, other objects every group that is no report kind.
bool scriptsApply(const QString &scriptsId, bool isReport, const QString &reportKind);

// The completion list for the word left of the caret: each field variable that begins with the
// word, or with "_" and the word (ignoring case), as "{{{" + name + "}}}", in field order.
QStringList completionEntries(const QStringList &fieldVariables, const QString &word);

// The text with all white space (tab, LF, VT, FF, CR, space) removed.
QString withoutWhiteSpace(const QString &text);

} // namespace Generation
