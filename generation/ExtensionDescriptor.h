#pragma once

// The binding of an extension descriptor (root element "qv-extension"): the extensions, the
// custom view tags and the custom edit tags of the base folder are all described so. Missing
// texts read as empty; the integer attributes and "default" are known only when present.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One setting of a descriptor, at any of the four levels.
class TXMLAttributeType
{
public:
    QString Name;
    QString Type;                   // as written; kind() compares it upper-cased
    std::optional<QString> Default; // only when the attribute is present
    std::optional<int> Min;
    std::optional<int> Max;
    std::optional<QString> Option; // a choice from the comma-separated parts
    QString Category;              // "General" when missing or empty
    QString Desc;                  // the name when missing or empty

    enum class TKind { Boolean, Integer, Double, Color, Font, Field, Text };
    TKind kind() const;
    QStringList options() const; // the parts of Option; empty without one
    bool isBookkeeping() const { return Name.startsWith(QLatin1String("__")); }
};

class TXMLPackageType
{
public:
    QString Name;
    QString Version;
    std::optional<int> Netcore;
};

class TXMLQvextensionType
{
public:
    QString Id;
    QString Name;
    QString Version;
    QString Type;
    QString Author;
    QString Description;
    QString File;
    QString Script;
    QString Stylesheet;
    QString Code;
    QList<TXMLPackageType> Packages;
    QList<TXMLAttributeType> ProjectAttributes;
    QList<TXMLAttributeType> TableAttributes;
    QList<TXMLAttributeType> ChartAttributes;
    QList<TXMLAttributeType> FieldAttributes;

    bool hasSettings() const
    {
        return !ProjectAttributes.isEmpty() || !TableAttributes.isEmpty() ||
               !FieldAttributes.isEmpty();
    }
};

// Reads the file afresh (nothing is cached). Throws std::runtime_error when it cannot be read,
// is no XML, or its root element is not "qv-extension".
TXMLQvextensionType Loadqvextension(const QString &fileName);
// The same on XML text already in memory.
TXMLQvextensionType Getqvextension(const QByteArray &xml);

// One descriptor of a folder, with the id the dialog lists it under (its own, or its position
// in the listing).
struct TListedDescriptor
{
    QString id;
    QString path;
    TXMLQvextensionType descriptor;
};
// Every readable descriptor of the folder ("*.xml", by name); unreadable ones are left out but
// still take their position.
QList<TListedDescriptor> listDescriptors(const QString &folder);
