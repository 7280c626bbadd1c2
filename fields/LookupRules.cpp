/*
 * Answers the questions that a field's lookup and event-code rows raise, working only on the model
 * objects, name lists and callbacks it is handed. Event code passes through clientEventTextToStore
 * before storeClientEvents: the empty text the first returns for an unchanged default is what
 * makes the second drop the stored entry. The add-option functions share addOptionNames, so
 * marking fields and listing them agree on which ones the lookup itself names. Null tables and
 * fields are answered with a neutral result, not an error.
 */
#include "fields/LookupRules.h"
#include "model/KTVTables.h"
#include "model/KTVFields.h"

#include "model/FieldFilters.h"
#include "objects/ObjectKindList.h"

#include <QRegularExpression>

namespace Fields {

namespace {

QString withoutWhiteSpace(QString text)
{
    // Static, so the pattern is compiled once and not on each comparison.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.remove(space);
}

bool isReportKind(int code)
{
    return code == 4 || code == 7 || code == 8 || code == 9;
}

// The display and filter fields of a lookup, the names its add-option dialog asks for.
QStringList addOptionNames(const KTVFieldPtr &field)
{
    return {field->DisplayField1(), field->DisplayField2(), field->DisplayField3(),
            field->DisplayField4(), field->FilterField1(),  field->FilterField2(),
            field->FilterField3(),  field->FilterField4()};
}

// Unset display and filter fields arrive in the list as empty strings, so without the empty check
// a nameless field would count as named.
bool namedExactly(const QStringList &names, const QString &name)
{
    return !name.isEmpty() && names.contains(name, Qt::CaseSensitive);
}

} // namespace

QString defaultClientEventText(const QString &editTag)
{
    // Tags are compared in upper case, so "radio" and "Radio" get the click skeleton too.
    const QString tag = editTag.toUpper();
    const QString event = (tag == QLatin1String("RADIO") || tag == QLatin1String("CHECKBOX"))
                              ? QStringLiteral("click")
                              : QStringLiteral("change");
    return QStringLiteral("{ // keys = event types, values = handler functions\r\n"
                          "\t\"%1\": function(e) {\r\n"
                          "\t\t// Your code\r\n"
                          "\t}\r\n"
                          "}")
        .arg(event);
}

QString clientEventTextToStore(const QString &edited, const QString &editTag)
{
    const QString text = edited.trimmed();
    // Both sides lose all white space first, so a default whose tabs or line ends the editor
    // changed still counts as the default. The default depends on editTag: a "click" skeleton
    // checked against a tag that defaults to "change" differs and is stored.
    if (withoutWhiteSpace(text) == withoutWhiteSpace(defaultClientEventText(editTag)))
        return {};
    return text;
}

KTVCodeKey clientEventsKey(const QString &objectName, const QString &fieldName)
{
    return {QStringLiteral("Client"),
            QStringLiteral("Field"),
            QStringLiteral("Events"),
            QString(),
            objectName,
            fieldName};
}

void storeClientEvents(KTVProject &project, const KTVCodeKey &key, const QString &text)
{
    if (text.isEmpty()) {
        // Clearing a field that has no entry leaves the store untouched.
        if (project.HasCustomCode(key))
            project.RemoveCustomCode(key);
        return;
    }
    // AddCustomCode runs only when the key has no entry; if it reports failure, the text is not
    // stored.
    if (!project.HasCustomCode(key) && !project.AddCustomCode(key))
        return;
    if (const KTVCustomCodePtr code = project.GetCustomCode(key))
        code->SetCode(text);
}

QStringList lookupTableChoices(const TObjectKindList &kinds, const QString &currentObject,
                               const std::function<bool(const QString &)> &isLoaded)
{
    QStringList names{QString()};
    for (int i = 0; i < kinds.count(); ++i) {
        const QString name = kinds.name(i);
        // An empty isLoaded means no filter. The test also keeps the call from throwing
        // std::bad_function_call.
        if (isLoaded && !isLoaded(name))
            continue;
        if (isReportKind(kinds.code(i)) && name != currentObject)
            continue;
        names << name;
    }
    return names;
}

bool parentRowsVisible(const QList<TRelationPair> &relationships, const QString &currentObject,
                       bool detailAdd, bool detailEdit)
{
    // Either flag is enough to go on; with both off the relationships are not read at all.
    if (!detailAdd && !detailEdit)
        return false;
    for (const TRelationPair &pair : relationships)
        if (pair.detail == currentObject)
            return true;
    return false;
}

QStringList parentTableChoices(const QList<TRelationPair> &relationships,
                               const QString &currentObject)
{
    QStringList names{QString(), currentObject};
    for (const TRelationPair &pair : relationships)
        if (pair.detail == currentObject)
            names << pair.master;
    return names;
}

QString parentTableRowOf(const QString &parentFieldRow)
{
    // Works on a copy because replace edits in place. The match is case-sensitive, and a name
    // without "Fld" comes back unchanged.
    return QString(parentFieldRow).replace(QStringLiteral("Fld"), QStringLiteral("Tbl"));
}

QString parentObjectOf(const QString &parentTable, const QString &currentObject)
{
    return parentTable.isEmpty() ? currentObject : parentTable;
}

bool childLookupButtonEnabled(const KTVFieldPtr &field)
{
    return field && !field->LinkTable().isEmpty() && !field->LinkField().isEmpty() &&
           !field->DisplayField1().isEmpty();
}

TLinkCheckResult checkLinkField(const KTVFieldPtr &field, const KTVFieldPtr &linkField,
                                const std::function<QString(const KTVFieldPtr &)> &typeText)
{
    // The result starts as Silent with empty texts, which is what a missing field or link field
    // returns.
    TLinkCheckResult result;
    if (!field || !linkField)
        return result;
    const int a = field->AdoType();
    const int b = linkField->AdoType();
    // Two string types match even with different codes, and so do two numeric types; any other
    // pair needs the same code.
    const bool match =
        (IsStringType(a) && IsStringType(b)) || (IsNumericType(a) && IsNumericType(b)) || a == b;
    // Multiple selection or a CHECKBOX tag waives the type test, and control then goes on to the
    // MultipleLink test. A mismatch comes first, so a pair with both conditions reports only the
    // mismatch.
    if (!match && !field->MultipleSelection() &&
        field->EditTag().compare(QLatin1String("CHECKBOX"), Qt::CaseInsensitive) != 0) {
        result.outcome = TLinkCheck::Mismatch;
        result.fieldType = typeText(field);
        result.linkType = typeText(linkField);
    } else if (linkField->MultipleSelection()) {
        result.outcome = TLinkCheck::MultipleLink;
    }
    return result;
}

bool fileNameFieldAccepted(const KTVFieldPtr &field, const QString &value)
{
    // Every case outside the rule is accepted here: no field, another edit tag, or column type
    // 205. Only what remains is compared with the field's own name, case included.
    if (!field || field->EditTag().compare(QLatin1String("FILE"), Qt::CaseInsensitive) != 0 ||
        field->AdoType() == 205)
        return true;
    return value == field->Name();
}

TDateIntervalRows dateIntervalRows(const QString &interval)
{
    // "Day" shows year, month and day; "Quarter" shows year and quarter; any other non-empty text
    // except "Month" shows the year alone.
    TDateIntervalRows rows;
    rows.year = !interval.isEmpty();
    rows.quarter = interval == QLatin1String("Quarter");
    rows.month = interval == QLatin1String("Month") || interval == QLatin1String("Day");
    rows.day = interval == QLatin1String("Day");
    return rows;
}

bool markAddOptionFields(const KTVTablePtr &lookupTable, const KTVFieldPtr &field)
{
    if (!lookupTable || !field)
        return false;
    lookupTable->SetAddOptionTarget(true);
    const QStringList names = addOptionNames(field);
    const KTVFieldsPtr fields = lookupTable->Fields();
    // Fields are numbered from 1, so the loop runs up to and including Count().
    for (int i = 1; i <= fields->Count(); ++i) {
        const KTVFieldPtr candidate = fields->Item(i);
        // Marks are only added here. A mark set earlier stays, unlike in applyAddOptionItems,
        // which rewrites them all.
        if (IsUpdatableAttr(candidate->Attributes()) && namedExactly(names, candidate->Name()))
            candidate->SetInAddOptionDialog(true);
    }
    return !field->LookupFilter().trimmed().isEmpty();
}

QList<TAddOptionItem> addOptionItems(const KTVTablePtr &lookupTable, const KTVFieldPtr &field)
{
    QList<TAddOptionItem> items;
    if (!lookupTable || !field)
        return items;
    const QStringList names = addOptionNames(field);
    const KTVFieldsPtr fields = lookupTable->Fields();
    for (int i = 1; i <= fields->Count(); ++i) {
        const KTVFieldPtr candidate = fields->Item(i);
        TAddOptionItem item;
        item.name = candidate->Name();
        item.enabled = IsUpdatableAttr(candidate->Attributes());
        // A field that cannot be updated is still listed, but is never ticked, even if its mark is
        // set in the model.
        item.ticked =
            item.enabled && (namedExactly(names, item.name) || candidate->InAddOptionDialog());
        items << item;
    }
    return items;
}

void applyAddOptionItems(const KTVTablePtr &lookupTable, const QList<TAddOptionItem> &items)
{
    if (!lookupTable)
        return;
    const KTVFieldsPtr fields = lookupTable->Fields();
    for (int i = 1; i <= fields->Count(); ++i) {
        const KTVFieldPtr candidate = fields->Item(i);
        // A field without an item of its name loses its mark, so the list must cover every field
        // whose mark should survive.
        bool ticked = false;
        for (const TAddOptionItem &item : items)
            if (item.name == candidate->Name())
                ticked = item.ticked;
        candidate->SetInAddOptionDialog(ticked);
    }
}

std::optional<QString> resetOperator(const QString &current, const QStringList &operators)
{
    // nullopt has two causes: the current operator is still offered, or it is gone and "=" is not
    // offered either. With "<" stored and only "LIKE" in the list, "<" therefore stays.
    if (operators.contains(current))
        return std::nullopt;
    if (operators.contains(QStringLiteral("=")))
        return QStringLiteral("=");
    return std::nullopt;
}

} // namespace Fields
