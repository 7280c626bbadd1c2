#pragma once

#include "model/KTVProject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TObjectKindList;

// The rules of the Lookup Table panel and of the rows with editors of their own, kept apart
// from the widgets so that tests call them with a project and no window.
namespace Fields {

// The client-side event code offered for a field that has none stored: "click" for RADIO and
// CHECKBOX, "change" for every other edit tag; lines joined by CR LF, indented by tabs.
QString defaultClientEventText(const QString &editTag);
// The edited code as it is stored: trimmed, and empty when it is the default text give or take
// white space (so confirming the default stores nothing).
QString clientEventTextToStore(const QString &edited, const QString &editTag);

// The key of a field's client-side event code in the project's custom-code store.
KTVCodeKey clientEventsKey(const QString &objectName, const QString &fieldName);
// The edited code confirmed: an empty text removes the stored entry, another text is stored
// (the entry created first when there is none).
void storeClientEvents(KTVProject &project, const KTVCodeKey &key, const QString &text);

// One relationship as the panel reads it.
struct TRelationPair
{
    QString master;
    QString detail;
};

// The objects the "Table name" drop-down offers, with an empty entry first: every loaded
// object of the list, reports (kinds 4, 7, 8, 9) only when they are the current object.
QStringList lookupTableChoices(const TObjectKindList &kinds, const QString &currentObject,
                               const std::function<bool(const QString &)> &isLoaded);
// The "Parent table" rows show only for a detail table that can be added or edited as a detail.
bool parentRowsVisible(const QList<TRelationPair> &relationships, const QString &currentObject,
                       bool detailAdd, bool detailEdit);
// An empty entry, the current object, then each master of the current object in order.
QStringList parentTableChoices(const QList<TRelationPair> &relationships,
                               const QString &currentObject);
// "vgrParentFld2" -> "vgrParentTbl2": the parent table row beside a parent field row.
QString parentTableRowOf(const QString &parentFieldRow);
// The object whose fields a parent field row lists: its parent table, else the current object.
QString parentObjectOf(const QString &parentTable, const QString &currentObject);

// "Child lookup fields..." is enabled exactly when table, link field and display field #1 are set.
bool childLookupButtonEnabled(const KTVFieldPtr &field);

// The link-field check. Mismatch: show-again message 9 with the two type texts.
// MultipleLink: the link field itself allows multiple selection.
enum class TLinkCheck { Silent, Mismatch, MultipleLink };
struct TLinkCheckResult
{
    TLinkCheck outcome = TLinkCheck::Silent;
    QString fieldType;
    QString linkType;
};
// typeText gives the text a type is shown by (the native type on MySQL and PostgreSQL).
TLinkCheckResult checkLinkField(const KTVFieldPtr &field, const KTVFieldPtr &linkField,
                                const std::function<QString(const KTVFieldPtr &)> &typeText);

// "File name field" accepts only the field itself for a FILE field stored in a text column.
bool fileNameFieldAccepted(const KTVFieldPtr &field, const QString &value);
inline const char *const kFileNameFieldRefused =
    "File name field must be the file upload field itself. Press 'Esc' key to abandon change.";

// Which default rows a date interval shows.
struct TDateIntervalRows
{
    bool year = false;
    bool quarter = false;
    bool month = false;
    bool day = false;
};
TDateIntervalRows dateIntervalRows(const QString &interval);

// "Allow add" switched on: the lookup table becomes an add-option target and its updatable
// fields named as display or filter fields are marked for the add-option dialog. Names compare
// exactly. Returns whether the filter notice (message 25) is due.
bool markAddOptionFields(const KTVTablePtr &lookupTable, const KTVFieldPtr &field);

// The items of "Select Fields to Add", one per field of the lookup table in order.
struct TAddOptionItem
{
    QString name;
    bool enabled = false;
    bool ticked = false;
};
QList<TAddOptionItem> addOptionItems(const KTVTablePtr &lookupTable, const KTVFieldPtr &field);
// The picker confirmed: every field's mark is whether an item of its name is ticked.
void applyAddOptionItems(const KTVTablePtr &lookupTable, const QList<TAddOptionItem> &items);

// After "Allow sort/search" changed the operator lists: the operator to store, or nullopt when
// the current one stays. "=" replaces an operator the list no longer has, when the list has it.
std::optional<QString> resetOperator(const QString &current, const QStringList &operators);

} // namespace Fields
