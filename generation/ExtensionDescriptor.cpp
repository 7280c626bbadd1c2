/*
 * Turns the XML of an extension descriptor into a plain TXMLQvextensionType. Control runs from
 * listDescriptors, which walks a folder, through Loadqvextension, which reads one file's bytes, to
 * Getqvextension, which parses them and checks the root element. One helper reads the settings of
 * all four levels, project, table, chart and field, so defaults and fallbacks are the same at
 * each. The two loaders report failure by throwing std::runtime_error, while the folder listing
 * catches it for each file and carries on. No state is kept between calls.
 */
#include "generation/ExtensionDescriptor.h"

#include <QDomDocument>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

// Keeps an absent attribute apart from an empty one: default="" gives an optional holding an empty
// text, a missing default gives nullopt.
std::optional<QString> optionalText(const QDomElement &element, const QString &name)
{
    if (!element.hasAttribute(name))
        return std::nullopt;
    return element.attribute(name);
}

// A text that is no whole number, such as "" or "1.5", gives the same nullopt as a missing
// attribute; blanks around the number are allowed, so " 5 " reads as 5.
std::optional<int> optionalNumber(const QDomElement &element, const QString &name)
{
    if (!element.hasAttribute(name))
        return std::nullopt;
    bool ok = false;
    const int number = element.attribute(name).trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// Looks only at direct children and takes the first match. Without one, firstChildElement gives a
// null element, whose text is empty, so no check is needed.
QString childText(const QDomElement &parent, const QString &name)
{
    return parent.firstChildElement(name).text();
}

// A null parent is allowed and gives an empty list, because a null element has no children;
// Getqvextension relies on this for levels a descriptor leaves out.
QList<TXMLAttributeType> attributesOf(const QDomElement &parent)
{
    QList<TXMLAttributeType> list;
    for (QDomElement e = parent.firstChildElement(QStringLiteral("Attribute")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Attribute"))) {
        TXMLAttributeType attribute;
        attribute.Name = e.attribute(QStringLiteral("name"));
        attribute.Type = e.attribute(QStringLiteral("type"));
        attribute.Default = optionalText(e, QStringLiteral("default"));
        attribute.Min = optionalNumber(e, QStringLiteral("min"));
        attribute.Max = optionalNumber(e, QStringLiteral("max"));
        attribute.Option = optionalText(e, QStringLiteral("option"));
        attribute.Category = e.attribute(QStringLiteral("category"));
        if (attribute.Category.isEmpty())
            attribute.Category = QStringLiteral("General");
        attribute.Desc = e.attribute(QStringLiteral("desc"));
        // Falls back to the name, so Name must have been read before this point.
        if (attribute.Desc.isEmpty())
            attribute.Desc = attribute.Name;
        list.append(attribute);
    }
    return list;
}

} // namespace

// A type that matches none of the names, an empty one included, counts as Text. The type is
// upper-cased but not trimmed, so "integer" matches and " integer" does not.
TXMLAttributeType::TKind TXMLAttributeType::kind() const
{
    const QString upper = Type.toUpper();
    if (upper == QLatin1String("BOOLEAN"))
        return TKind::Boolean;
    if (upper == QLatin1String("INTEGER"))
        return TKind::Integer;
    if (upper == QLatin1String("DOUBLE") || upper == QLatin1String("FLOAT"))
        return TKind::Double;
    if (upper == QLatin1String("COLOR"))
        return TKind::Color;
    if (upper == QLatin1String("FONT"))
        return TKind::Font;
    if (upper == QLatin1String("FIELD"))
        return TKind::Field;
    return TKind::Text;
}

// The parts come back exactly as written: blanks are not trimmed and empty parts stay, so "a,,b"
// gives three options. An option attribute that is present but empty gives one empty option, not
// an empty list.
QStringList TXMLAttributeType::options() const
{
    return Option ? Option->split(QLatin1Char(',')) : QStringList();
}

TXMLQvextensionType Getqvextension(const QByteArray &xml)
{
    QDomDocument document;
    QString error;
    if (!document.setContent(xml, &error))
        throw std::runtime_error("The extension descriptor is not well-formed XML: " +
                                 error.toStdString());
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("qv-extension"))
        throw std::runtime_error("The document element is not \"qv-extension\".");
    TXMLQvextensionType descriptor;
    descriptor.Id = root.attribute(QStringLiteral("id"));
    descriptor.Name = root.attribute(QStringLiteral("name"));
    descriptor.Version = root.attribute(QStringLiteral("version"));
    descriptor.Type = root.attribute(QStringLiteral("type"));
    descriptor.Author = root.attribute(QStringLiteral("author"));
    descriptor.Description = childText(root, QStringLiteral("description"));
    descriptor.File = childText(root, QStringLiteral("file"));
    descriptor.Script = childText(root, QStringLiteral("script"));
    descriptor.Stylesheet = childText(root, QStringLiteral("stylesheet"));
    // XML names are case-sensitive, so the capital in "Code", unlike its lower-case neighbours,
    // has to match the descriptor.
    descriptor.Code = childText(root, QStringLiteral("Code"));
    const QDomElement packages = root.firstChildElement(QStringLiteral("packages"));
    // The braces fill TXMLPackageType in the order its fields are declared; reordering them there
    // would swap name and version here without a compile error.
    for (QDomElement e = packages.firstChildElement(QStringLiteral("package")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("package")))
        descriptor.Packages.append({e.attribute(QStringLiteral("name")),
                                    e.attribute(QStringLiteral("version")),
                                    optionalNumber(e, QStringLiteral("netcore"))});
    const QDomElement project = root.firstChildElement(QStringLiteral("Project"));
    descriptor.ProjectAttributes = attributesOf(project);
    // Each step of the chain works on a null element too, so a missing Project, Database or Table
    // simply leaves the lists below it empty.
    const QDomElement table = project.firstChildElement(QStringLiteral("Database"))
                                  .firstChildElement(QStringLiteral("Table"));
    descriptor.TableAttributes = attributesOf(table);
    // Chart and Field are children of Table, not of Database, so their settings are found only
    // inside the first Table element.
    descriptor.ChartAttributes = attributesOf(table.firstChildElement(QStringLiteral("Chart")));
    descriptor.FieldAttributes = attributesOf(table.firstChildElement(QStringLiteral("Field")));
    return descriptor;
}

TXMLQvextensionType Loadqvextension(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read " + fileName.toStdString() + ": " +
                                 file.errorString().toStdString());
    return Getqvextension(file.readAll());
}

QList<TListedDescriptor> listDescriptors(const QString &folder)
{
    QList<TListedDescriptor> list;
    const QDir dir(folder);
    // Sorting by name matters beyond display, since the position in this list can become a
    // descriptor's id.
    const QStringList files =
        dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable, QDir::Name);
    for (int i = 0; i < files.size(); ++i) {
        const QString path = dir.filePath(files.at(i));
        // The try sits inside the loop so that one bad file costs only its own entry and not the
        // rest of the listing.
        try {
            TXMLQvextensionType descriptor = Loadqvextension(path);
            // The id is settled before the descriptor is moved from below. The index counts from 0
            // over all files, failed ones too: if a.xml cannot be parsed and b.xml has no id,
            // b.xml is listed under "1".
            const QString id = descriptor.Id.isEmpty() ? QString::number(i) : descriptor.Id;
            list.append({id, path, std::move(descriptor)});
        } catch (const std::exception &) {
            // A file that is no descriptor is not listed; the listing shows no message for it.
        }
    }
    return list;
}
