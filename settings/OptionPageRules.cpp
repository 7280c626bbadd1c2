/*
 * Converts between what the controls of the settings pages show and what the project stores, and
 * supplies the item lists and notices those controls use. The functions keep no state beyond one
 * constant list, so they can be called in any order. Choices are tied to stored values either by
 * position in two parallel lists or by the item text itself. The order and spelling of the items
 * are therefore part of the stored format, and a stored value that matches no item gives index -1.
 */
#include "settings/OptionPageRules.h"

#include "core/Conversions.h"

#include <QLocale>

#include <limits>

namespace Settings {

QString pageSizesValue(const QString &text)
{
    QString value = text;
    value.remove(QLatin1Char(' '));
    return value;
}

int recordsPerRowValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// Blank text is a valid 0, while text such as "abc" gives no value, so the caller can tell an
// unset port from a mistyped one.
std::optional<qint64> smtpPortValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Unlike the port, blank text is not accepted here: toInt fails on it and the result is empty.
std::optional<int> maxFileSizeValue(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QStringList smtpSecureItems()
{
    return {QStringLiteral("SSL"), QStringLiteral("TLS")};
}

QString smtpSecureValue(const QString &itemText)
{
    return itemText.toLower();
}

// The stored "tls" becomes "TLS" and gives 1; an empty setting gives -1, which selects nothing.
int smtpSecureIndex(const QString &stored)
{
    return int(smtpSecureItems().indexOf(stored.toUpper()));
}

QStringList exportTypeItems()
{
    return {QStringLiteral("All pages"), QStringLiteral("Current page"),
            QStringLiteral("Selected records")};
}

namespace {
// Runs parallel to exportTypeItems: position 1 is "Current page" there and "PAGE" here. A new type
// has to be added at the same place in both lists, and selectedRecordsIndex must still point at
// "SELECTED".
const QStringList &exportTypeValues()
{
    static const QStringList values{QStringLiteral("ALL"), QStringLiteral("PAGE"),
                                    QStringLiteral("SELECTED")};
    return values;
}
} // namespace

QString exportTypeValue(int index)
{
    return index >= 0 && index < exportTypeValues().size() ? exportTypeValues().at(index)
                                                           : QString();
}

int exportTypeIndex(const QString &stored)
{
    return int(exportTypeValues().indexOf(stored));
}

QString selectedRecordsNotice()
{
    return QStringLiteral("Note that 'Selected records' export type is not applicable to tables "
                          "without primary key. Export type for those tables\nwill be changed "
                          "to 'Current page' automatically.");
}

QString pdfNotice()
{
    return QStringLiteral("Note that this feature requires PDF Export extension, click "
                          "Tools->Extensions from the main menu to enable.");
}

QStringList multiPageTypeItems()
{
    return {QStringLiteral("Tabs"), QStringLiteral("Pills"), QStringLiteral("Accordion")};
}

// The item text itself is what is stored and the comparison is case-sensitive, so "Pills" gives 1
// and "pills" gives -1.
int multiPageTypeIndex(const QString &stored)
{
    return int(multiPageTypeItems().indexOf(stored));
}

QStringList sortTypeItems()
{
    return {QStringLiteral("None"), QStringLiteral("Single column"),
            QStringLiteral("Multiple column")};
}

QStringList pagerStyleItems()
{
    return {QStringLiteral("NumericPage"), QStringLiteral("NextPrev")};
}

QStringList recordsPerRowItems()
{
    return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("12")};
}

QString loadedFontSize(const QString &stored)
{
    // The size is a CSS length in rem: it is read with a full stop under every locale, where
    // the system's number format would turn "1.25" into no number under a comma locale.
    bool ok = false;
    QLocale::c().toDouble(stored, &ok);
    // "1.25" is kept as it stands, "14" is replaced because 14 is at least 7, and "0.875rem" is
    // replaced because the unit makes the parse fail.
    if (!ok || LeadingInteger(stored) >= 7)
        return QStringLiteral("0.875");
    return stored;
}

QString uploadFolderHint()
{
    return QStringLiteral("This path should be relative to project folder, e.g. \"uploads/\"");
}

QString auditTrailFolderHint()
{
    return QStringLiteral(
        "This path should be a subfolder relative to project folder, e.g. \"logs/\"");
}

} // namespace Settings
