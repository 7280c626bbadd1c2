#include "settings/ThemePlaceholders.h"

#include "core/Conversions.h"
#include "settings/ThemeValueText.h"

#include <QRegularExpression>
#include <QSet>

namespace Settings {

namespace {

const QString themePrefix = QStringLiteral("Theme");

// The project's font families, each in double quotes, joined by ", ".
QString fontFamilyValue(const QString &fontName)
{
    if (fontName.trimmed().isEmpty())
        return QStringLiteral("$font-family-sans-serif");
    QStringList quoted;
    for (QString part : fontName.split(QLatin1Char(','))) {
        part.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QLatin1Char('"') + part + QLatin1Char('"');
    }
    return quoted.join(QStringLiteral(", "));
}

// A style sheet needs a full stop as the decimal separator, whatever the user's locale; a size
// written with one is taken too, so that a project moved between locales keeps its size.
QString fontSizeValue(const QString &fontSize, const QLocale &locale)
{
    const QString text = fontSize.trimmed();
    bool ok = false;
    locale.toDouble(text, &ok);
    if (ok)
        return QString(text).replace(locale.decimalPoint(), QStringLiteral(".")) +
               QStringLiteral("rem");
    QLocale::c().toDouble(text, &ok);
    return ok ? text + QStringLiteral("rem") : QStringLiteral("0.875rem");
}

struct TValueContext
{
    const TThemePlaceholderSource &source;
    QList<TRefusedThemeValue> *refused;
    QSet<QString> reported;

    // The text, or the empty text when it is not safe (then reported once per name).
    QString checked(const QString &name, const QString &value)
    {
        if (isSafeThemeValue(value))
            return value;
        if (refused && !reported.contains(name)) {
            reported.insert(name);
            refused->append({name, value});
        }
        return {};
    }

    QString themeValue(const QString &name)
    {
        if (name == QLatin1String("ThemeFontFamilyBase")) {
            const QString fontName = checked(name, source.fontName);
            return fontFamilyValue(fontName);
        }
        if (name == QLatin1String("ThemeFontSizeBase"))
            return fontSizeValue(source.fontSize, source.locale);
        if (name == QLatin1String("ThemeNavbarClass"))
            return GetNavbarClass(checked(name, source.setting(name)));
        const std::optional<bool> colourRow = source.themeRowIsColour(name);
        if (!colourRow)
            return {};
        QString value = checked(name, ThemeValueText(*colourRow, source.setting(name)));
        if (value.isEmpty() && name.contains(QLatin1String("Color")))
            value = QStringLiteral("inherit");
        return value;
    }

    QString value(const QString &name)
    {
        if (!name.startsWith(themePrefix))
            return checked(name, source.setting(name));
        return themeValue(name);
    }
};

} // namespace

bool isSafeThemeValue(const QString &value)
{
    static const QRegularExpression unsafe(QStringLiteral("[;{}@\\r\\n]"));
    return !unsafe.match(value).hasMatch();
}

QString replaceThemePlaceholders(const QString &templateText, const TThemePlaceholderSource &source,
                                 QList<TRefusedThemeValue> *refused)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    TValueContext context{source, refused, {}};
    QString text = templateText;
    QSet<QString> done;
    for (auto it = placeholder.globalMatch(templateText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A repeat was replaced with its first occurrence already.
        if (done.contains(match.captured(0)))
            continue;
        done.insert(match.captured(0));
        text.replace(match.captured(0), context.value(match.captured(1)));
    }
    return text;
}

} // namespace Settings
