/*
 * Reads XML into a DOM tree and finds repeated child elements by position. Both loaders end in
 * parse(), which throws unless the bytes are well-formed and the root has the expected name. The
 * child functions look at direct children with the given tag, so other elements between them do
 * not shift an index.
 */
#include "settings/ThemeXmlDocument.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace Settings {

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

QDomDocument parse(const QByteArray &bytes, const QString &rootName, const QString &label)
{
    QDomDocument document;
    QString message;
    int line = 0;
    if (!document.setContent(bytes, &message, &line))
        fail(QStringLiteral("\"%1\" is not valid XML (line %2: %3).")
                 .arg(label)
                 .arg(line)
                 .arg(message));
    if (document.documentElement().tagName() != rootName)
        fail(QStringLiteral("\"%1\" is not a \"%2\" file.").arg(label, rootName));
    return document;
}

} // namespace

QDomDocument loadThemeXml(const QString &fileName, const QString &rootName)
{
    QFile file(fileName);
    const QString label = QDir::toNativeSeparators(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot open the file \"%1\": %2").arg(label, file.errorString()));
    return parse(file.readAll(), rootName, label);
}

QDomDocument parseThemeXml(const QString &xmlText, const QString &rootName, const QString &label)
{
    return parse(xmlText.toUtf8(), rootName, label);
}

int childCount(const QDomElement &parent, const QString &tagName)
{
    int count = 0;
    for (QDomElement child = parent.firstChildElement(tagName); !child.isNull();
         child = child.nextSiblingElement(tagName))
        ++count;
    return count;
}

QDomElement childAt(const QDomElement &parent, const QString &tagName, int index)
{
    // Without this test a negative index would skip the loop below and return the first child.
    if (index < 0)
        return {};
    QDomElement child = parent.firstChildElement(tagName);
    for (int i = 0; i < index && !child.isNull(); ++i)
        child = child.nextSiblingElement(tagName);
    return child;
}

QDomElement insertChildAt(QDomElement parent, const QString &tagName, int index)
{
    QDomElement element = parent.ownerDocument().createElement(tagName);
    // A null result means no child has that index, so the element goes last. With children A and
    // B, index 1 gives A, new, B, while 2 or -1 gives A, B, new. The parent is passed by value but
    // refers to the same node, so the caller's tree changes.
    const QDomElement before = childAt(parent, tagName, index);
    if (before.isNull())
        parent.appendChild(element);
    else
        parent.insertBefore(element, before);
    return element;
}

} // namespace Settings
