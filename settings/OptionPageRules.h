#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The PHP and HTML settings pages' rules without widgets: how a control's text becomes the
// value stored, and how a stored value is shown.
namespace Settings {

// Page sizes are stored without any blank ("10, 20, 50, ALL" gives "10,20,50,ALL").
QString pageSizesValue(const QString &text);
// "Multi-Column": the text as an integer, 0 when it is not one.
int recordsPerRowValue(const QString &text);
// The SMTP port: empty or blank text is 0; nothing when the text is not a 32-bit integer.
std::optional<qint64> smtpPortValue(const QString &text);
inline QString smtpPortError()
{
    return QStringLiteral("Port is not a valid integer.");
}
// The maximum upload size: the trimmed text as an integer; nothing when it is not one.
std::optional<int> maxFileSizeValue(const QString &text);
inline QString maxFileSizeError()
{
    return QStringLiteral("Max file size is not a valid integer");
}

// "Security": "SSL" and "TLS"; stored in lower case, shown by the upper-cased stored text.
QStringList smtpSecureItems();
QString smtpSecureValue(const QString &itemText);
int smtpSecureIndex(const QString &stored);

// "Export type": "All pages", "Current page", "Selected records" as "ALL", "PAGE",
// "SELECTED"; no selection (-1) is the empty text and a stored text outside the three shows none.
QStringList exportTypeItems();
QString exportTypeValue(int index);
int exportTypeIndex(const QString &stored);
inline int selectedRecordsIndex()
{
    return 2;
}
inline int selectedRecordsMessageId()
{
    return 40;
}
QString selectedRecordsNotice();
inline int pdfMessageId()
{
    return 41;
}
QString pdfNotice();

QStringList multiPageTypeItems();
int multiPageTypeIndex(const QString &stored);
QStringList sortTypeItems();
QStringList pagerStyleItems();
QStringList recordsPerRowItems();

// The font size the HTML page shows: a stored size that is no number (read with a full stop,
// whatever the locale) or whose leading integer is 7 or more becomes "0.875".
QString loadedFontSize(const QString &stored);

// The hints of the folder edits, shown in the status bar.
QString uploadFolderHint();
QString auditTrailFolderHint();

} // namespace Settings
