#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// What the two theme file bindings share: reading a document of a given root, and the
// repeated child elements of an element by position.
namespace Settings {

// Throws std::runtime_error naming the file when it cannot be read, is not XML or its root
// element is not rootName.
QDomDocument loadThemeXml(const QString &fileName, const QString &rootName);
// The same for XML text; label names the text in the error.
QDomDocument parseThemeXml(const QString &xmlText, const QString &rootName, const QString &label);

int childCount(const QDomElement &parent, const QString &tagName);
QDomElement childAt(const QDomElement &parent, const QString &tagName, int index);
// A new child element before the one at index (appended when index is past the end).
QDomElement insertChildAt(QDomElement parent, const QString &tagName, int index);

} // namespace Settings
