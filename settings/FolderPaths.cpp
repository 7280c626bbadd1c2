#include "settings/FolderPaths.h"

#include <QRegularExpression>

namespace Settings {

namespace {

// One level of `quote` around the text removed; a doubled quote inside stands for one. A text
// that is not enclosed at both ends stays as it is.
QString dequoted(const QString &text, QChar quote)
{
    if (text.size() < 2 || !text.startsWith(quote) || !text.endsWith(quote))
        return text;
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QString(2, quote), QString(quote));
    return inner;
}

bool isDriveRoot(QStringView path)
{
    return path.size() >= 3 && path.at(0).isLetter() && path.at(0).unicode() < 128 &&
           path.at(1) == QLatin1Char(':') && path.at(2) == QLatin1Char('\\');
}

bool isWindowsAbsolute(const QString &path)
{
    QStringView rest(path);
    if (rest.startsWith(QLatin1String("\\\\?\\"))) {
        rest = rest.mid(4);
        if (rest.startsWith(QLatin1String("UNC\\"), Qt::CaseInsensitive))
            return true;
        return isDriveRoot(rest);
    }
    return rest.startsWith(QLatin1String("\\\\")) || isDriveRoot(rest);
}

} // namespace

bool IsAbsolutePath(const QString &path)
{
    return isWindowsAbsolute(path) || path.startsWith(QLatin1Char('/'));
}

QString CleanPath(const QString &path, const QString &delimiter)
{
    QString result = dequoted(dequoted(path.trimmed(), QLatin1Char('"')), QLatin1Char('\''));
    if (result.isEmpty())
        return result;
    const bool windowsAbsolute = isWindowsAbsolute(result);
    // A POSIX absolute path keeps "/": it would otherwise turn into a Windows path.
    const bool posixAbsolute = !windowsAbsolute && result.startsWith(QLatin1Char('/'));
    const QString separator = windowsAbsolute ? QStringLiteral("\\")
                              : posixAbsolute ? QStringLiteral("/")
                                              : delimiter;
    static const QRegularExpression doubleSlash(QStringLiteral("(?<!:)//"));
    result.replace(doubleSlash, separator);
    result.replace(QLatin1Char('/'), separator);
    if (!windowsAbsolute && !posixAbsolute) {
        const QString pair = QStringLiteral("\\\\");
        while (result.contains(pair))
            result.replace(pair, separator);
        result.replace(QLatin1Char('\\'), separator);
    }
    while (!separator.isEmpty() && result.endsWith(separator))
        result.chop(separator.size());
    // The root itself stays the root.
    if (!result.isEmpty() || posixAbsolute)
        result += separator;
    return result;
}

} // namespace Settings
