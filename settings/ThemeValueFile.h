#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// A theme value file (root "theme"): the ready-made themes, the default colour files and the
// files of export and import. One style per theme grid row, its value as text.
namespace theme {

class TXMLStyleType
{
public:
    TXMLStyleType() = default;
    explicit TXMLStyleType(const QDomElement &element);

    bool isNull() const { return m_element.isNull(); }

    QString id() const;
    QString value() const;

    void setId(const QString &text);
    void setValue(const QString &text);

private:
    QDomElement m_element;
};

class TXMLThemeType
{
public:
    TXMLThemeType() = default;
    explicit TXMLThemeType(const QDomDocument &document);

    QString name() const;
    QString version() const;
    QString author() const;
    int count() const;
    TXMLStyleType style(int index) const; // 0-based; a null style outside the list

    void setName(const QString &text);
    void setVersion(const QString &text);
    void setAuthor(const QString &text);
    TXMLStyleType addStyle();
    TXMLStyleType insertStyle(int index);

    // The document with one element per line, indented by nesting.
    QString xml() const;
    // Writes xml() as UTF-8, replacing the file; throws std::runtime_error naming the file.
    void saveToFile(const QString &fileName) const;

private:
    QDomDocument m_document;
};

// Opens a value file; throws std::runtime_error naming the file when it cannot be read, is
// not XML or has another root element.
TXMLThemeType Loadtheme(const QString &fileName);
// The same for XML text.
TXMLThemeType Gettheme(const QString &xmlText);
// An empty value document: the XML declaration (version "1.0") and the root "theme".
TXMLThemeType Newtheme();

} // namespace theme
