/*
 * Converts extension settings between the forms they take and applies the dialog's other
 * widget-free rules. A text from a descriptor, an editor or a settings text becomes a held
 * QVariant through heldFromText; modelValue turns that into what the model stores, displayValue
 * reads it back, and heldAsText gives its text form. settingsText and valuesFromSettingsText carry
 * the same values to and from JSON. The remaining functions merge lists and decide pickers,
 * titles, folders and kind codes. They depend on their arguments alone and keep no changing state.
 */
#include "generation/ExtensionRules.h"

#include "core/ColorText.h"
#include "platform/OrderedJson.h"

#include <QColor>

namespace Generation {

namespace {

using TKind = TXMLAttributeType::TKind;

// Decides when a default may step in. A held false or 0 is a real value and must not count as
// missing; colours are left out of the empty-text test as well.
bool isNoValue(const QVariant &value)
{
    return !value.isValid() || value.isNull() ||
           (value.typeId() != QMetaType::QColor && value.toString().isEmpty() &&
            value.typeId() != QMetaType::Bool);
}

// Splits a "|" list into trimmed, non-blank entries: "a| |b |" gives a and b. Duplicates are kept.
QStringList entriesOf(const QString &list)
{
    QStringList entries;
    for (const QString &part : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            entries.append(trimmed);
    }
    return entries;
}

// Compares whole entries, not parts of them: "a.js" is not found in a list that holds only
// "data.js".
bool containsIgnoringCase(const QStringList &list, const QString &entry)
{
    return list.contains(entry, Qt::CaseInsensitive);
}

QString lowerHtml(const QColor &colour)
{
    return ColorToHtml(colour).toLower();
}

// Goes through text so that a held number and a text that never converted are handled alike. For
// an integer setting "12" gives 12, while "12.5" or "abc" gives the default-constructed value.
TOrderedJson numberOrNull(const QVariant &value, bool integer)
{
    bool ok = false;
    if (integer) {
        const qlonglong number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return TOrderedJson::fromNumberText(QString::number(number));
    } else {
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok && qIsFinite(number))
            return TOrderedJson::fromNumberText(QString::number(number, 'g', 17));
    }
    return {};
}

} // namespace

// A default that is present but empty counts as no default.
QVariant typedDefault(const TXMLAttributeType &attribute)
{
    if (!attribute.Default || attribute.Default->isEmpty())
        return {};
    return heldFromText(attribute, *attribute.Default);
}

// Never fails: a number or colour that does not convert is held as the text it was, so "12px"
// typed for an integer setting stays "12px" and is not lost.
QVariant heldFromText(const TXMLAttributeType &attribute, const QString &text)
{
    if (text.isEmpty())
        return {};
    bool ok = false;
    switch (attribute.kind()) {
    case TKind::Boolean:
        // Anything but these three spellings is false, "yes" included. Unlike the numbers below,
        // the text is not trimmed, so " true" is false as well.
        return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
               text == QLatin1String("1") ||
               text.compare(QLatin1String("-1"), Qt::CaseInsensitive) == 0;
    case TKind::Integer: {
        const int number = text.trimmed().toInt(&ok);
        return ok ? QVariant(number) : QVariant(text);
    }
    case TKind::Double: {
        const double number = text.trimmed().toDouble(&ok);
        return ok ? QVariant(number) : QVariant(text);
    }
    case TKind::Color: {
        QColor colour;
        // Seven characters is the length of "#rrggbb"; a text of another length, such as "red",
        // stays text.
        if (text.size() == 7 && TryHtmlToColor(text, colour))
            return colour;
        return text;
    }
    default:
        // Fonts, fields and plain texts are cut to 1024 characters; the fallbacks above return
        // their text uncut.
        return text.left(1024);
    }
}

QVariant displayValue(const TXMLAttributeType &attribute, const QVariant &stored)
{
    // The default replaces only a missing value, so a stored false or 0 is shown even when the
    // default is True or 5.
    if (isNoValue(stored))
        return typedDefault(attribute);
    if (attribute.kind() == TKind::Color && stored.typeId() == QMetaType::QString) {
        QColor colour;
        const QString text = stored.toString();
        if (text.size() == 7 && text.startsWith(QLatin1Char('#')) && TryHtmlToColor(text, colour))
            return colour;
    }
    return stored;
}

// Works from the type actually held, not from the kind of the setting, so an integer setting
// holding unconverted text is stored as text. A colour is stored in the "#rrggbb" form that
// displayValue turns back into a colour.
QVariant modelValue(const QVariant &held)
{
    if (!held.isValid() || held.isNull())
        return {};
    switch (held.typeId()) {
    case QMetaType::QColor:
        return lowerHtml(held.value<QColor>());
    case QMetaType::Bool:
        return held.toBool();
    case QMetaType::Int:
        return held.toInt();
    case QMetaType::Double:
        return held.toDouble();
    default:
        return held.toString();
    }
}

QString heldAsText(const QVariant &held)
{
    if (!held.isValid() || held.isNull())
        return {};
    switch (held.typeId()) {
    case QMetaType::QColor:
        return lowerHtml(held.value<QColor>());
    case QMetaType::Bool:
        return held.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        // Fifteen digits hide binary rounding: 0.1 shows as 0.1, where the seventeen used for JSON
        // would show 0.10000000000000001.
        return QString::number(held.toDouble(), 'g', 15);
    default:
        return held.toString();
    }
}

QString settingsText(const TSettingsRow &row, const QList<TXMLAttributeType> &attributes,
                     const QHash<QString, QVariant> &values)
{
    // Only a focused row can be disabled. Without any row the settings are still written, just
    // without "id" and "name".
    if (row.hasRow && !row.enabled)
        return {};
    TOrderedJson object = TOrderedJson::object();
    if (row.hasRow) {
        object.insert(QStringLiteral("id"), TOrderedJson::fromString(row.id));
        object.insert(QStringLiteral("name"), TOrderedJson::fromString(row.name));
    }
    for (const TXMLAttributeType &attribute : attributes) {
        // The row supplies "id" and "name" itself, so a setting of that name would clash with it.
        // The comparison is exact: a setting called "ID" is written.
        if (attribute.Name == QLatin1String("id") || attribute.Name == QLatin1String("name") ||
            attribute.isBookkeeping())
            continue;
        const QVariant value = values.value(attribute.Name);
        // A setting without a value is still inserted, with this default-constructed member, so
        // the text names every setting that was not skipped.
        TOrderedJson member;
        if (!isNoValue(value)) {
            switch (attribute.kind()) {
            case TKind::Boolean:
                member = TOrderedJson::fromBool(value.toBool());
                break;
            case TKind::Integer:
                member = numberOrNull(value, true);
                break;
            case TKind::Double:
                member = numberOrNull(value, false);
                break;
            default:
                member = TOrderedJson::fromString(heldAsText(value));
                break;
            }
        }
        object.insert(attribute.Name, member);
    }
    // Reached only without a row and with no setting left to write; a row always adds at least its
    // id and name.
    if (object.members().isEmpty())
        return {};
    return QString::fromUtf8(object.toJson());
}

QHash<QString, QVariant> valuesFromSettingsText(const QString &text,
                                                const QList<TXMLAttributeType> &attributes)
{
    QHash<QString, QVariant> values;
    const auto parsed = TOrderedJson::parse(text.toUtf8());
    if (!parsed || !parsed->isObject())
        return values;
    for (const auto &[name, member] : parsed->members()) {
        if (name == QLatin1String("id") || name == QLatin1String("name"))
            continue;
        for (const TXMLAttributeType &attribute : attributes) {
            if (attribute.Name != name)
                continue;
            switch (member.type()) {
            case TOrderedJson::TType::Null:
                // The key is entered with an invalid value, so a caller can tell a setting given
                // as null from one the text does not mention.
                values.insert(name, QVariant());
                break;
            case TOrderedJson::TType::Bool:
                // A JSON boolean is held as bool whatever the kind of the setting; other members
                // are converted by that kind from their text.
                values.insert(name, member.boolValue());
                break;
            default:
                values.insert(name, heldFromText(attribute, member.text()));
                break;
            }
        }
    }
    return values;
}

QString settingsTextId(const QString &text)
{
    const auto parsed = TOrderedJson::parse(text.toUtf8());
    if (!parsed || !parsed->isObject())
        return {};
    const TOrderedJson *id = parsed->member(QStringLiteral("id"));
    return id ? id->text() : QString();
}

// Types other than the two pickers take every field. A field can suit both pickers: with
// validation type TIME and format 0, the first rule accepts it by type and the second by format.
bool pickerAccepts(const QString &extensionType, const TPickerField &field)
{
    const bool timePicker =
        extensionType.compare(QLatin1String("Time Picker"), Qt::CaseInsensitive) == 0;
    const bool dateTimePicker =
        extensionType.compare(QLatin1String("Date/Time Picker"), Qt::CaseInsensitive) == 0;
    if (!timePicker && !dateTimePicker)
        return true;
    // An empty Edit Tag is the type's default, which is a text box for the fields a picker serves.
    const bool textTag = field.editTag.isEmpty() || field.editTag == QLatin1String("TEXT") ||
                         field.editTag == QLatin1String("HIDDEN");
    if (!textTag || !field.useDatePicker)
        return false;
    const int format = field.dateFormatId;
    if (timePicker)
        return field.validationType == QLatin1String("TIME") || format == 3 || format == 4;
    // Formats 3 and 4 belong to the time picker and 8 to neither, so a field with one of these
    // passes here only through validation type DATE. Format 0, the default of TPickerField, is
    // accepted.
    return field.validationType == QLatin1String("DATE") || (format >= 0 && format <= 2) ||
           (format >= 5 && format <= 7) || (format >= 9 && format <= 17);
}

QString mergeListEntries(const QString &list, const QString &entries)
{
    const QStringList added = entriesOf(entries);
    if (added.isEmpty())
        return list;
    QStringList merged = entriesOf(list);
    for (const QString &entry : added) {
        // Tests against the growing list, so repeats within the added entries are dropped too: "A|
        // b " merged with "B|c|C" gives "A|b|c".
        if (!containsIgnoringCase(merged, entry))
            merged.append(entry);
    }
    return merged.join(QLatin1Char('|'));
}

QString removeListEntries(const QString &list, const QString &entries)
{
    const QStringList removed = entriesOf(entries);
    // Returns early to leave the list untouched; past this point it is rebuilt, with its entries
    // trimmed and blank ones dropped.
    if (removed.isEmpty())
        return list;
    QStringList kept;
    for (const QString &entry : entriesOf(list)) {
        // The list does not record who added an entry, so one that the project or another
        // extension also relies on is removed as well.
        if (!containsIgnoringCase(removed, entry))
            kept.append(entry);
    }
    return kept.join(QLatin1Char('|'));
}

QString extensionTitle(const QString &caption, bool projectOpen, bool hasRows,
                       const QString &focusedName)
{
    QString title = caption;
    if (!projectOpen)
        title += QStringLiteral(" [Default]");
    if (hasRows)
        title += QStringLiteral(" - ") + focusedName;
    return title;
}

// For setting size and value 5"6 the subject reads size="5""6". A single arg call fills the text,
// so a "%1" inside the value is not replaced again.
QString applyToAllQuestion(const QString &settingName, const QString &valueText)
{
    const QString subject =
        settingName.isEmpty()
            ? QStringLiteral("properties of current row")
            : settingName + QStringLiteral("=\"") +
                  QString(valueText).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                  QLatin1Char('"');
    return QStringLiteral("Are you sure you want to apply %1 to all rows? This action cannot be "
                          "undone.")
        .arg(subject);
}

QString descriptorFolder(const QString &caption)
{
    if (caption.compare(QLatin1String("Custom View Tag"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("customviewtags");
    if (caption.compare(QLatin1String("Custom Edit Tag"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("customedittags");
    return QStringLiteral("extensions");
}

// An exact, case-sensitive test. The folder cannot stand in for it, because descriptorFolder gives
// "extensions" for every caption it does not know.
bool isExtensionsMode(const QString &caption)
{
    return caption == QLatin1String("Extensions");
}

int objectKindCode(const QString &tblType)
{
    // The order is part of the result: the code is the position plus one, so TABLE is 1 and REPORT
    // is 4. A new entry in the middle would shift the codes objectKindText expects.
    static const QStringList kinds{QStringLiteral("TABLE"), QStringLiteral("VIEW"),
                                   QStringLiteral("CUSTOMVIEW"), QStringLiteral("REPORT")};
    const int index = kinds.indexOf(tblType);
    if (index >= 0)
        return index + 1;
    return tblType == QLatin1String("LINKTABLE") ? 6 : 0;
}

QString objectKindText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Tables");
    case 2:
        return QStringLiteral("Views");
    case 3:
        return QStringLiteral("Custom Views");
    case 4:
        return QStringLiteral("Reports");
    case 6:
        return QStringLiteral("Linked Tables");
    // Takes 0, which objectKindCode gives for an unknown type, and also 5, which it never returns.
    default:
        return QStringLiteral("(All)");
    }
}

} // namespace Generation
