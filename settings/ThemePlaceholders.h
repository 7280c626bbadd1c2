#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace Settings {

// What the placeholders of a style template are filled from.
struct TThemePlaceholderSource
{
    // The project setting of a name (empty when never stored).
    std::function<QString(const QString &)> setting;
    // Whether the theme grid has a row of that name: nullopt when it has none, else whether it
    // is a colour row.
    std::function<std::optional<bool>(const QString &)> themeRowIsColour;
    QString fontName;
    QString fontSize;
    // The number format a typed font size is read in.
    QLocale locale = QLocale::system();
};

// A value left out of a style sheet because it could end a declaration or open a block.
struct TRefusedThemeValue
{
    QString name;
    QString value;
};

// Every "{Name}" of the template replaced by its value. A value holding ";", "{", "}", "@" or
// a line break is left out (it could add rules of its own to the style sheet) and listed in
// refused, whatever its source.
QString replaceThemePlaceholders(const QString &templateText, const TThemePlaceholderSource &source,
                                 QList<TRefusedThemeValue> *refused = nullptr);

// True when the value can stand in a style sheet as it is.
bool isSafeThemeValue(const QString &value);

} // namespace Settings
