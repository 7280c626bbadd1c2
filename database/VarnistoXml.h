/*
 * Wraps the elements of a QDomDocument in small typed classes, so that callers read and change the
 * reply without naming tags or attributes. Getvarnisto checks the root and returns the top class;
 * from there Databases and Tables give lists, and a table gives its fields. The wrappers keep no
 * copy of the data: QDomElement copies refer to the same node, so a setter on a returned item
 * changes the document itself. Asking for a list can change it too, because a missing container
 * element is created.
 */
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <optional>

// The binding of the connection script's reply document (root "varnisto"): one class per
// element type over QtXml, a read and a write accessor per attribute or child element, and list
// classes for the repeated elements. Items count from 0. A class holds its element; a read of
// what is missing gives an empty text, 0 or false.
namespace varnisto2 {

// One field's description, held wholly in the attributes of its element. Numbers are stored as
// decimal text; a missing or unreadable one reads as 0, the same as a stored 0.
class TXMLFieldType
{
public:
    explicit TXMLFieldType(QDomElement element) : m_element(std::move(element)) {}
    QString Name() const { return text("name"); }
    void SetName(const QString &v) { set("name", v); }
    QString Table() const { return text("table"); }
    void SetTable(const QString &v) { set("table", v); }
    QString Type() const { return text("type"); }
    void SetType(const QString &v) { set("type", v); }
    int Jdbctype() const { return text("jdbctype").toInt(); }
    void SetJdbctype(int v) { set("jdbctype", QString::number(v)); }
    // Read as 64 bits: a size of 4294967295 does not fit an int, and toInt would give 0.
    qint64 Size() const { return text("size").toLongLong(); }
    void SetSize(qint64 v) { set("size", QString::number(v)); }
    int Precision() const { return text("precision").toInt(); }
    void SetPrecision(int v) { set("precision", QString::number(v)); }
    int Scale() const { return text("scale").toInt(); }
    void SetScale(int v) { set("scale", QString::number(v)); }
    bool Unsigned() const { return flag("unsigned"); }
    void SetUnsigned(bool v) { setFlag("unsigned", v); }
    bool Zerofill() const { return flag("zerofill"); }
    void SetZerofill(bool v) { setFlag("zerofill", v); }
    bool Binary() const { return flag("binary"); }
    void SetBinary(bool v) { setFlag("binary", v); }
    QString Valuelist() const { return text("valuelist"); }
    void SetValuelist(const QString &v) { set("valuelist", v); }
    bool Null() const { return flag("null"); }
    void SetNull(bool v) { setFlag("null", v); }
    bool Primarykey() const { return flag("primarykey"); }
    void SetPrimarykey(bool v) { setFlag("primarykey", v); }
    QString Default() const { return text("default"); }
    void SetDefault(const QString &v) { set("default", v); }
    bool Autoincrement() const { return flag("autoincrement"); }
    void SetAutoincrement(bool v) { setFlag("autoincrement", v); }
    bool Uniquekey() const { return flag("uniquekey"); }
    void SetUniquekey(bool v) { setFlag("uniquekey", v); }
    bool Readonly() const { return flag("readonly"); }
    void SetReadonly(bool v) { setFlag("readonly", v); }

private:
    // An absent attribute and an empty one both read as an empty text.
    QString text(const char *name) const { return m_element.attribute(QLatin1String(name)); }
    void set(const char *name, const QString &value)
    {
        m_element.setAttribute(QLatin1String(name), value);
    }
    // XML Booleans: "true" or "1".
    bool flag(const char *name) const
    {
        // Outer spaces and case are ignored, so " TRUE " counts as set; other texts, such as "yes"
        // or "0", are false.
        const QString value = text(name).trimmed();
        return value == QLatin1String("1") ||
               value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    void setFlag(const char *name, bool value)
    {
        set(name, value ? QStringLiteral("true") : QStringLiteral("false"));
    }

    QDomElement m_element;
};

// A repeated child element of one tag under a parent.
template<class Item>
class TXMLList
{
public:
    TXMLList(QDomElement parent, QString tag) : m_parent(std::move(parent)), m_tag(std::move(tag))
    {}
    // Walks the direct children on each call, as nothing is cached; elements with another tag are
    // not counted.
    int Count() const
    {
        int count = 0;
        for (QDomElement e = m_parent.firstChildElement(m_tag); !e.isNull();
             e = e.nextSiblingElement(m_tag))
            ++count;
        return count;
    }
    // Steps over siblings from the first, so the cost grows with the index. An index at or past
    // Count() gives a null element, whose reads are empty; a negative one gives the first element.
    QDomElement element(int index) const
    {
        QDomElement e = m_parent.firstChildElement(m_tag);
        for (int i = 0; i < index && !e.isNull(); ++i)
            e = e.nextSiblingElement(m_tag);
        return e;
    }
    QDomElement addElement()
    {
        return m_parent.appendChild(m_parent.ownerDocument().createElement(m_tag)).toElement();
    }
    // The new element takes the place at index, and later ones move up by one. With two items, 0
    // puts it first, while 2 finds no element there and appends it.
    QDomElement insertElement(int index)
    {
        const QDomElement before = element(index);
        QDomElement added = m_parent.ownerDocument().createElement(m_tag);
        return (before.isNull() ? m_parent.appendChild(added)
                                : m_parent.insertBefore(added, before))
            .toElement();
    }

protected:
    QDomElement m_parent;
    QString m_tag;
};

class TXMLFieldsType : public TXMLList<TXMLFieldType>
{
public:
    explicit TXMLFieldsType(QDomElement parent) : TXMLList(std::move(parent), "field") {}
    TXMLFieldType Item(int index) const { return TXMLFieldType(element(index)); }
    TXMLFieldType Add() { return TXMLFieldType(addElement()); }
    TXMLFieldType Insert(int index) { return TXMLFieldType(insertElement(index)); }
};

class TXMLTableType
{
public:
    explicit TXMLTableType(QDomElement element) : m_element(std::move(element)) {}
    QString Name() const { return m_element.attribute(QStringLiteral("name")); }
    void SetName(const QString &v) { m_element.setAttribute(QStringLiteral("name"), v); }
    QString Tabletype() const { return m_element.attribute(QStringLiteral("tabletype")); }
    void SetTabletype(const QString &v) { m_element.setAttribute(QStringLiteral("tabletype"), v); }
    // Const, yet it may add an empty "fields" element, so that Add on the result has a parent in
    // the document to append to.
    TXMLFieldsType Fields() const
    {
        QDomElement fields = m_element.firstChildElement(QStringLiteral("fields"));
        if (fields.isNull()) {
            QDomElement element = m_element; // the same node: QDomElement is a handle
            fields =
                element.appendChild(element.ownerDocument().createElement("fields")).toElement();
        }
        return TXMLFieldsType(fields);
    }

private:
    QDomElement m_element;
};

class TXMLTablesType : public TXMLList<TXMLTableType>
{
public:
    explicit TXMLTablesType(QDomElement parent) : TXMLList(std::move(parent), "table") {}
    TXMLTableType Item(int index) const { return TXMLTableType(element(index)); }
    TXMLTableType Add() { return TXMLTableType(addElement()); }
    TXMLTableType Insert(int index) { return TXMLTableType(insertElement(index)); }
    // The quote text sits beside the "table" elements under the same parent; Count and Item pass
    // over it because its tag differs.
    QString Dbquote() const { return m_parent.firstChildElement(QStringLiteral("dbquote")).text(); }
};

// The items are plain names held as element text, so Item returns a text, and changing that text
// does not reach the document.
class TXMLDatabasesType : public TXMLList<QString>
{
public:
    explicit TXMLDatabasesType(QDomElement parent) : TXMLList(std::move(parent), "database") {}
    QString Item(int index) const { return element(index).text(); }
    void Add(const QString &name) { setText(addElement(), name); }
    void Insert(int index, const QString &name) { setText(insertElement(index), name); }

private:
    // Appends without clearing the element first, which suits the newly created elements that Add
    // and Insert pass in.
    static void setText(QDomElement element, const QString &text)
    {
        element.appendChild(element.ownerDocument().createTextNode(text));
    }
};

class TXMLVarnistoType
{
public:
    explicit TXMLVarnistoType(QDomElement root) : m_root(std::move(root)) {}
    QString Phpversion() const { return child("phpversion").text(); }
    void SetPhpversion(const QString &v) { setChildText("phpversion", v); }
    QString Mysqlversion() const { return child("mysqlversion").text(); }
    void SetMysqlversion(const QString &v) { setChildText("mysqlversion", v); }
    TXMLDatabasesType Databases() const { return TXMLDatabasesType(ensure("databases")); }
    TXMLTablesType Tables() const { return TXMLTablesType(ensure("tables")); }
    // Read through child, so asking for a missing error leaves the document as it was.
    QString Error() const { return child("error").text(); }
    QString Version() const { return m_root.attribute(QStringLiteral("version")); }
    bool HasVersion() const { return m_root.hasAttribute(QStringLiteral("version")); }
    QDomElement root() const { return m_root; }

private:
    QDomElement child(const char *tag) const
    {
        return m_root.firstChildElement(QLatin1String(tag));
    }
    // Finds the child or appends an empty one, so the result is already part of the document.
    // m_root is copied because appendChild is not const; the copy is the same node.
    QDomElement ensure(const char *tag) const
    {
        QDomElement found = child(tag);
        if (found.isNull()) {
            QDomElement root = m_root;
            found = root.appendChild(root.ownerDocument().createElement(QLatin1String(tag)))
                        .toElement();
        }
        return found;
    }
    void setChildText(const char *tag, const QString &text)
    {
        QDomElement element = ensure(tag);
        // Old content has to go first, as text() joins all the text in an element: "5.1" followed
        // by "8.0" would read "5.18.0".
        while (element.hasChildNodes())
            element.removeChild(element.firstChild());
        element.appendChild(element.ownerDocument().createTextNode(text));
    }

    QDomElement m_root;
};

// The binding of a loaded document whose root element is "varnisto" (exact case); none else.
inline std::optional<TXMLVarnistoType> Getvarnisto(const QDomDocument &document)
{
    // An empty document has a null root with an empty tag name, so it gives none as well.
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("varnisto"))
        return std::nullopt;
    return TXMLVarnistoType(root);
}

} // namespace varnisto2
