/*
 * Wraps an XML DOM tree as a list of styles, each an id and a value, under one root that carries
 * name, version and author. The classes hold QDomDocument and QDomElement handles rather than
 * copies of the text, so a value set through a style object shows up in the theme's later xml() or
 * saveToFile(). The three free functions are where a document comes from: loaded, parsed or built
 * new, with the root that the accessors rely on.
 */
#include "settings/ThemeValueFile.h"

#include "settings/ThemeXmlDocument.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace theme {

namespace {

const QString styleTag = QStringLiteral("style");
const QString rootTag = QStringLiteral("theme");

} // namespace

TXMLStyleType::TXMLStyleType(const QDomElement &element) : m_element(element) {}

QString TXMLStyleType::id() const
{
    return m_element.attribute(QStringLiteral("id"));
}
QString TXMLStyleType::value() const
{
    return m_element.attribute(QStringLiteral("value"));
}
void TXMLStyleType::setId(const QString &text)
{
    m_element.setAttribute(QStringLiteral("id"), text);
}
void TXMLStyleType::setValue(const QString &text)
{
    m_element.setAttribute(QStringLiteral("value"), text);
}

TXMLThemeType::TXMLThemeType(const QDomDocument &document) : m_document(document) {}

QString TXMLThemeType::name() const
{
    return m_document.documentElement().attribute(QStringLiteral("name"));
}
QString TXMLThemeType::version() const
{
    return m_document.documentElement().attribute(QStringLiteral("version"));
}
QString TXMLThemeType::author() const
{
    return m_document.documentElement().attribute(QStringLiteral("author"));
}
int TXMLThemeType::count() const
{
    return Settings::childCount(m_document.documentElement(), styleTag);
}

TXMLStyleType TXMLThemeType::style(int index) const
{
    return TXMLStyleType(Settings::childAt(m_document.documentElement(), styleTag, index));
}

void TXMLThemeType::setName(const QString &text)
{
    m_document.documentElement().setAttribute(QStringLiteral("name"), text);
}
void TXMLThemeType::setVersion(const QString &text)
{
    m_document.documentElement().setAttribute(QStringLiteral("version"), text);
}
void TXMLThemeType::setAuthor(const QString &text)
{
    m_document.documentElement().setAttribute(QStringLiteral("author"), text);
}

TXMLStyleType TXMLThemeType::addStyle()
{
    // count() is one past the last style, where no element is found, so the insertion turns into
    // an append. With three styles the new one gets index 3.
    return insertStyle(count());
}

TXMLStyleType TXMLThemeType::insertStyle(int index)
{
    return TXMLStyleType(Settings::insertChildAt(m_document.documentElement(), styleTag, index));
}

QString TXMLThemeType::xml() const
{
    return m_document.toString(2);
}

void TXMLThemeType::saveToFile(const QString &fileName) const
{
    // Written whole or not at all, so that a failed export leaves an older file as it was.
    QSaveFile file(fileName);
    // The tests run left to right, so commit() is reached only after opening and writing have
    // succeeded. It is the step that puts the temporary file in place of fileName; without it the
    // new content is dropped.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml().toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write the file \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(fileName), file.errorString())
                                     .toStdString());
}

TXMLThemeType Loadtheme(const QString &fileName)
{
    return TXMLThemeType(Settings::loadThemeXml(fileName, rootTag));
}

TXMLThemeType Gettheme(const QString &xmlText)
{
    // There is no file name here, so the last argument is merely the label that error messages
    // quote.
    return TXMLThemeType(Settings::parseThemeXml(xmlText, rootTag, QStringLiteral("theme")));
}

TXMLThemeType Newtheme()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    // The root comes after the declaration, because XML allows a declaration only at the very
    // start.
    document.appendChild(document.createElement(rootTag));
    return TXMLThemeType(document);
}

} // namespace theme
