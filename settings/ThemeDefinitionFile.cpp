/*
 * Reads and edits a theme definition through thin wrappers around its XML nodes. Loading gives the
 * document wrapper, which hands out categories, which in turn hand out styles; nothing is cached,
 * so each getter reads the current attribute. QDom nodes are shared handles: copying a wrapper
 * copies no XML, and a setter on any copy changes the one document that document() returns. On a
 * default-constructed wrapper the text getters return empty text and the setters have no effect.
 */
#include "settings/ThemeDefinitionFile.h"

#include "settings/ThemeXmlDocument.h"

namespace qvtheme {

namespace {

const QString styleTag = QStringLiteral("style");
const QString categoryTag = QStringLiteral("category");
const QString rootTag = QStringLiteral("qv-theme");

// Blanks around the number are ignored, and text that is not a whole number gives 0: " 12 " reads
// as 12, "abc" and a missing attribute as 0.
int integerAttribute(const QDomElement &element, const QString &name)
{
    return element.attribute(name).trimmed().toInt();
}

} // namespace

TXMLStyleType::TXMLStyleType(const QDomElement &element) : m_element(element) {}

QString TXMLStyleType::name() const
{
    return m_element.attribute(QStringLiteral("name"));
}
QString TXMLStyleType::id() const
{
    return m_element.attribute(QStringLiteral("id"));
}
QString TXMLStyleType::type() const
{
    return m_element.attribute(QStringLiteral("type"));
}
int TXMLStyleType::min() const
{
    return integerAttribute(m_element, QStringLiteral("min"));
}
int TXMLStyleType::max() const
{
    return integerAttribute(m_element, QStringLiteral("max"));
}
int TXMLStyleType::defaultValue() const
{
    return integerAttribute(m_element, QStringLiteral("default"));
}
QString TXMLStyleType::options() const
{
    return m_element.attribute(QStringLiteral("options"));
}
// Tells a missing bound from a bound of 0, since min() returns 0 for both: without the attribute
// this is false, with min="0" it is true. setMin() creates the attribute, so this is true
// afterwards, even for 0.
bool TXMLStyleType::hasMin() const
{
    return m_element.hasAttribute(QStringLiteral("min"));
}
bool TXMLStyleType::hasMax() const
{
    return m_element.hasAttribute(QStringLiteral("max"));
}

void TXMLStyleType::setName(const QString &value)
{
    m_element.setAttribute(QStringLiteral("name"), value);
}
void TXMLStyleType::setId(const QString &value)
{
    m_element.setAttribute(QStringLiteral("id"), value);
}
void TXMLStyleType::setType(const QString &value)
{
    m_element.setAttribute(QStringLiteral("type"), value);
}
void TXMLStyleType::setMin(int value)
{
    m_element.setAttribute(QStringLiteral("min"), value);
}
void TXMLStyleType::setMax(int value)
{
    m_element.setAttribute(QStringLiteral("max"), value);
}
void TXMLStyleType::setDefaultValue(int value)
{
    m_element.setAttribute(QStringLiteral("default"), value);
}
void TXMLStyleType::setOptions(const QString &value)
{
    m_element.setAttribute(QStringLiteral("options"), value);
}

TXMLCategoryType::TXMLCategoryType(const QDomElement &element) : m_element(element) {}

QString TXMLCategoryType::name() const
{
    return m_element.attribute(QStringLiteral("name"));
}
int TXMLCategoryType::count() const
{
    return Settings::childCount(m_element, styleTag);
}

// The index counts from 0 up to count() - 1. The result is a handle, so setters called on it edit
// this category's element in place.
TXMLStyleType TXMLCategoryType::style(int index) const
{
    return TXMLStyleType(Settings::childAt(m_element, styleTag, index));
}

void TXMLCategoryType::setName(const QString &value)
{
    m_element.setAttribute(QStringLiteral("name"), value);
}

// Inserting at count() puts the style behind the last one: with three styles, at 0 to 2, the new
// one gets index 3.
TXMLStyleType TXMLCategoryType::addStyle()
{
    return insertStyle(count());
}

// The returned style wraps the element just inserted, so the caller fills in its attributes
// through the setters. Styles from this index on move up by one, and indexes kept from before must
// be read anew.
TXMLStyleType TXMLCategoryType::insertStyle(int index)
{
    return TXMLStyleType(Settings::insertChildAt(m_element, styleTag, index));
}

TXMLQvthemeType::TXMLQvthemeType(const QDomDocument &document) : m_document(document) {}

QString TXMLQvthemeType::name() const
{
    return m_document.documentElement().attribute(QStringLiteral("name"));
}
QString TXMLQvthemeType::version() const
{
    return m_document.documentElement().attribute(QStringLiteral("version"));
}
QString TXMLQvthemeType::author() const
{
    return m_document.documentElement().attribute(QStringLiteral("author"));
}
int TXMLQvthemeType::count() const
{
    return Settings::childCount(m_document.documentElement(), categoryTag);
}

// A category has no isNull() to ask, so keep the index below count(), as the loop in
// buildThemeGrid does.
TXMLCategoryType TXMLQvthemeType::category(int index) const
{
    return TXMLCategoryType(Settings::childAt(m_document.documentElement(), categoryTag, index));
}

// documentElement() returns a temporary handle, yet the change lasts because the handle refers to
// the document's own root node.
void TXMLQvthemeType::setName(const QString &value)
{
    m_document.documentElement().setAttribute(QStringLiteral("name"), value);
}
void TXMLQvthemeType::setVersion(const QString &value)
{
    m_document.documentElement().setAttribute(QStringLiteral("version"), value);
}
void TXMLQvthemeType::setAuthor(const QString &value)
{
    m_document.documentElement().setAttribute(QStringLiteral("author"), value);
}

// Works as addStyle() does, one level up: the new category goes behind the existing ones.
TXMLCategoryType TXMLQvthemeType::addCategory()
{
    return insertCategory(count());
}

TXMLCategoryType TXMLQvthemeType::insertCategory(int index)
{
    return TXMLCategoryType(
        Settings::insertChildAt(m_document.documentElement(), categoryTag, index));
}

TXMLQvthemeType Loadqvtheme(const QString &fileName)
{
    return TXMLQvthemeType(Settings::loadThemeXml(fileName, rootTag));
}

// There is no file name to pass on here, so a fixed description takes its place.
TXMLQvthemeType Getqvtheme(const QString &xmlText)
{
    return TXMLQvthemeType(
        Settings::parseThemeXml(xmlText, rootTag, QStringLiteral("theme definition")));
}

} // namespace qvtheme
