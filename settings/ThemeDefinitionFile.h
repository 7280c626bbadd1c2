#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// The theme definition file "themes/theme.xml" (root "qv-theme"): categories of styles, each
// style one row of the theme grid. The classes are handles on the elements of one document;
// a missing attribute reads as the empty text, a missing number as 0.
namespace qvtheme {

class TXMLStyleType
{
public:
    TXMLStyleType() = default;
    explicit TXMLStyleType(const QDomElement &element);

    bool isNull() const { return m_element.isNull(); }

    QString name() const;
    QString id() const;
    QString type() const;
    int min() const;
    int max() const;
    int defaultValue() const;
    QString options() const;
    // The number editors take a bound only when its attribute is there.
    bool hasMin() const;
    bool hasMax() const;

    void setName(const QString &value);
    void setId(const QString &value);
    void setType(const QString &value);
    void setMin(int value);
    void setMax(int value);
    void setDefaultValue(int value);
    void setOptions(const QString &value);

private:
    QDomElement m_element;
};

class TXMLCategoryType
{
public:
    TXMLCategoryType() = default;
    explicit TXMLCategoryType(const QDomElement &element);

    QString name() const;
    int count() const;
    TXMLStyleType style(int index) const; // 0-based; a null style outside the list

    void setName(const QString &value);
    TXMLStyleType addStyle();
    TXMLStyleType insertStyle(int index);

private:
    QDomElement m_element;
};

class TXMLQvthemeType
{
public:
    TXMLQvthemeType() = default;
    explicit TXMLQvthemeType(const QDomDocument &document);

    QString name() const;
    QString version() const;
    QString author() const;
    int count() const;
    TXMLCategoryType category(int index) const;

    void setName(const QString &value);
    void setVersion(const QString &value);
    void setAuthor(const QString &value);
    TXMLCategoryType addCategory();
    TXMLCategoryType insertCategory(int index);

    QDomDocument document() const { return m_document; }

private:
    QDomDocument m_document;
};

// Opens a definition file; throws std::runtime_error naming the file when it cannot be read,
// is not XML or has another root element.
TXMLQvthemeType Loadqvtheme(const QString &fileName);
// The same for XML text.
TXMLQvthemeType Getqvtheme(const QString &xmlText);

} // namespace qvtheme
