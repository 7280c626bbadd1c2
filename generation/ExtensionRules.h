#pragma once

// The rules of the extensions dialog that need no widget: the value conventions of extension
// settings, the custom-tag settings text, the picker rule, the merge of an extension's entries
// into the project's global lists, the title and the apply-to-all question.
#include "generation/ExtensionDescriptor.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace Generation {

// A setting as the dialog holds it: null for no value, bool, int, double, QColor or text.
// Reading a model value for display: null, an empty text or a variant that converts to an empty
// text gives the typed default when the descriptor has one, else null; a COLOR text that is a
// colour gives that colour; anything else stays as it is.
QVariant displayValue(const TXMLAttributeType &attribute, const QVariant &stored);
// The descriptor's default as the dialog holds it; null without one.
QVariant typedDefault(const TXMLAttributeType &attribute);
// A text from an editor (or the settings text) as the dialog holds it for that kind: an empty
// text is no value; a text that does not convert stays text.
QVariant heldFromText(const TXMLAttributeType &attribute, const QString &text);
// What goes to the model: null stays null, a colour becomes "#rrggbb" (lower case), booleans,
// integers and doubles stay so, everything else is text.
QVariant modelValue(const QVariant &held);
// The text an editor shows for a held value ("True"/"False", "#rrggbb", numbers as text).
QString heldAsText(const QVariant &held);

// The custom-tag settings text: {"id", "name", then the project-level settings in the
// descriptor's order}, skipping settings named "id" or "name" (exactly) and names starting with
// "__". Empty when the focused row is not enabled.
struct TSettingsRow
{
    bool hasRow = false;
    bool enabled = false;
    QString id;
    QString name;
};
QString settingsText(const TSettingsRow &row, const QList<TXMLAttributeType> &attributes,
                     const QHash<QString, QVariant> &values);
// The members of a settings text applied to the project row: a member that names a setting
// (other than "id" and "name") gives its held value. Members that are not settings are passed
// over; a text that is no JSON object gives nothing.
QHash<QString, QVariant> valuesFromSettingsText(const QString &text,
                                                const QList<TXMLAttributeType> &attributes);
// The "id" member of a settings text; empty when there is none.
QString settingsTextId(const QString &text);

// Which fields get field-level settings of an extension of that type.
struct TPickerField
{
    QString editTag;
    bool useDatePicker = false;
    QString validationType;
    int dateFormatId = 0;
};
bool pickerAccepts(const QString &extensionType, const TPickerField &field);

// The project's "|" list with the entries of an extension's "|" list appended in that list's
// order, where the project list lacks them (ignoring case); the project's entries keep their
// order. An empty (or blank) extension text gives the list exactly as it was.
QString mergeListEntries(const QString &list, const QString &entries);
// The list without the extension's entries (ignoring case); the rest keep their order.
QString removeListEntries(const QString &list, const QString &entries);

// The dialog's title: the caption, " [Default]" without a project, and " - " and the focused
// row's name when the list has rows.
QString extensionTitle(const QString &caption, bool projectOpen, bool hasRows,
                       const QString &focusedName);

// The apply-to-all question for one setting ("name=\"value\"", inner quotes doubled) or for the
// whole row (an empty name).
QString applyToAllQuestion(const QString &settingName, const QString &valueText);

// The folder (below the base folder) of the dialog's mode, by its caption.
QString descriptorFolder(const QString &caption);
bool isExtensionsMode(const QString &caption);

// The object-kind code of the Tables and Fields grids, and its group text.
int objectKindCode(const QString &tblType);
QString objectKindText(int code);

} // namespace Generation
