/*
 * Turns a project into an XML document and back, and puts that document on disk. Writing walks the
 * model from the root down through one writeX function per kind of element, all of which send
 * their attributes through Writer, so a character XML cannot carry is escaped in one place.
 * Reading is a single forward pass by Reader: each readX method is entered at the start tag of its
 * element and, unless it fails, leaves the stream at the matching end tag. The first failure
 * raises an error on the stream itself, which ends all the nested loops, while duplicates and
 * unknown attributes that can be left out are collected as notes for a warning. Values equal to a
 * fallback are mostly left out of the file, so the fallbacks used in writing and in reading have
 * to stay the same.
 */
#include "model/ProjectFile.h"

#include "model/KTVError.h"
#include "model/ExtensionsFile.h"
#include "model/LinkDatabasesFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <system_error>

namespace Model::ProjectFile {

namespace {

// rootName picks one of these for writing and readRoot compares against them to find the kind, so
// a changed text makes the files already saved unreadable.
const QString projectRoot = QStringLiteral("VarnistoProject");
const QString reportRoot = QStringLiteral("VarnistoReportProject");
const QString defaultsRoot = QStringLiteral("VarnistoDefaults");

// The key of the database password among the project's secret records. writeSecrets passes this
// record over, because writeDatabase puts its text into the DbPWDSecret attribute and readDatabase
// takes it from there.
const QString databasePasswordName = QStringLiteral("DbPWD");

// Settings never written into the file: secrets, and run-time switches.
bool isUnsavedSetting(const QString &lowerName)
{
    // The comparison is exact, so the caller has to pass the name in lower case; "GitPassword" as
    // typed would not match and would be written.
    return lowerName == QLatin1String("gitpassword") ||
           lowerName == QLatin1String("tunnelsecret") || lowerName == QLatin1String("genall");
}

// The inverse of the root test in readRoot. Project leaves the switch by its break and shares the
// last return, which also answers for a value outside the enumeration.
QString rootName(Kind kind)
{
    switch (kind) {
    case Kind::ReportProject:
        return reportRoot;
    case Kind::Defaults:
        return defaultsRoot;
    case Kind::Project:
        break;
    }
    return projectRoot;
}

QString programVersion()
{
    // The fixed text stands in when the application has set no version. Reading hands the text
    // back in ReadResult::programVersion and decides nothing by it; only FormatVersion decides
    // whether a file is accepted.
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("2021.0.3") : version;
}

// ---- the file's own escaping

// The attribute that lists, by name, the attributes of its element whose values are escaped.
const QString escapedAttribute = QStringLiteral("Escaped");
// A backslash alone does not make a value need escaping. It is doubled only in a value that is
// escaped for some other character, so a plain path such as C:\x41 is written as it is, is not
// listed in the "Escaped" attribute and is not decoded when read.
constexpr QChar escapeCharacter = u'\\';

// XML 1.0 carries no C0 control except tab, line feed and carriage return, not even as a
// character reference; the file writes the others escaped.
bool isControl(char16_t c)
{
    // Tab, line feed and carriage return are left to QXmlStreamWriter, which writes them in
    // attributes as character references; as bare characters a parser would turn them into spaces.
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

// Nor does it carry an unpaired UTF-16 surrogate, U+FFFE or U+FFFF in any form: the code unit
// at `at` is one of those. A database may still name an object so; the file escapes it too.
bool isUnwritable(QStringView text, qsizetype at)
{
    // Looks at the neighbour as well as at the unit itself, so `at` must be a valid index into the
    // whole text. In D83D DE00 both halves pass; in D83D D83D DE00 the first unit is refused,
    // because a high surrogate follows it, and the other two pass as a pair.
    const char16_t c = text[at].unicode();
    if (QChar::isHighSurrogate(c))
        return at + 1 >= text.size() || !QChar::isLowSurrogate(text[at + 1].unicode());
    if (QChar::isLowSurrogate(c))
        return at == 0 || !QChar::isHighSurrogate(text[at - 1].unicode());
    return c == 0xFFFE || c == 0xFFFF;
}

// The one test for "cannot stand in the file". Writer uses it through holdsEscapable to choose the
// escaped form, and shown uses it to clean texts for messages.
bool needsEscape(QStringView text, qsizetype at)
{
    return isControl(text[at].unicode()) || isUnwritable(text, at);
}

// Decides whether a value is escaped at all. Backslashes are not counted here on purpose of the
// format: a value holding nothing worse than a backslash goes into the file unchanged.
bool holdsEscapable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (needsEscape(text, i))
            return true;
    }
    return false;
}

QString hex(char16_t c, int digits)
{
    return QString::number(c, 16).rightJustified(digits, QLatin1Char('0')).toUpper();
}

// "\\" is the escape character itself, "\xHH" the control U+00HH, "\uHHHH" the code unit
// U+HHHH that XML cannot carry.
QString escaped(QStringView text)
{
    QString result;
    // Only a hint for the allocation, with a little room for escapes; the result may grow beyond
    // it.
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == escapeCharacter)
            result += QLatin1String("\\\\");
        else if (isControl(c.unicode()))
            result += QLatin1String("\\x") + hex(c.unicode(), 2);
        else if (isUnwritable(text, i))
            result += QLatin1String("\\u") + hex(c.unicode(), 4);
        else
            result += c;
    }
    return result;
}

// Takes both cases although hex writes upper case only, so a file edited by hand can be read too.
// Returns -1 for any other character, which escapeDigits uses to reject the escape before a digit
// is added up.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// The number of hex digits of the "\x" or "\u" escape at `at`, 0 when there is none.
int escapeDigits(QStringView text, qsizetype at)
{
    // A backslash that is the last character has nothing after it to name an escape.
    if (at + 1 >= text.size())
        return 0;
    const int digits = text[at + 1] == u'x' ? 2 : text[at + 1] == u'u' ? 4 : 0;
    // The last digit stands at index at + 1 + digits and must lie inside the text. For "\x0" that
    // is 0 + 1 + 2 = 3 with a size of 3, so the escape is cut short and rejected; for "\x01" the
    // size is 4 and it passes.
    if (digits == 0 || at + 1 + digits >= text.size())
        return 0;
    for (int d = 0; d < digits; ++d) {
        if (hexDigit(text[at + 2 + d]) < 0)
            return 0;
    }
    return digits;
}

// The text of an escaped value; nothing for an escape the rule does not know.
std::optional<QString> unescaped(QStringView text)
{
    // Undoes escaped(). Every backslash must begin a known escape; one that does not makes the
    // whole value unreadable instead of being kept as a literal character.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != escapeCharacter) {
            result += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == escapeCharacter) {
            result += escapeCharacter;
            // Steps over the second backslash so that it cannot start an escape of its own: the
            // value \\x41 becomes the four characters \x41 and not the letter A.
            ++i;
        } else if (const int digits = escapeDigits(text, i); digits > 0) {
            // Adds up the digits from the left: for "\x1F" the unit goes from 0 to 1 and then to 1
            // * 16 + 15 = 31. Four digits reach 0xFFFF at most, so the cast to char16_t loses
            // nothing.
            int unit = 0;
            for (int d = 0; d < digits; ++d)
                unit = unit * 16 + hexDigit(text[i + 2 + d]);
            result += QChar(char16_t(unit));
            // Moves to the last digit, and the loop's own step moves past it. For "\x1F" that is 1
            // + 2 = 3 places from the backslash.
            i += 1 + digits;
        } else {
            // No value is not the same as an empty text, which is a valid result for an empty
            // value; callers have to tell the two apart.
            return std::nullopt;
        }
    }
    return result;
}

// The text with what cannot be shown replaced, for messages about a refused text.
QString shown(QString text)
{
    // Works on its own copy and replaces one code unit by one, so the length stays the same.
    // Backslashes remain as they are, since the result is meant for people and is not decoded
    // again.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (needsEscape(text, i))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// ---- writing

// Writes the document through QXmlStreamWriter, checking every text before it is written: a
// character XML cannot carry is escaped by the file's own rule, and its attribute listed in
// "Escaped" at the end of the start tag.
class Writer
{
public:
    // The stream writes straight into *bytes and does not own it, so the array must outlive the
    // Writer.
    explicit Writer(QByteArray *bytes) : m_xml(bytes)
    {
        // The line breaks and the indentation of one space per level are white space between
        // elements, which Reader::nextChild passes over.
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
    }

    // For the start and the end of the document only. An element begun or an attribute written
    // through it would go round the escaping and the pending list of escaped names.
    QXmlStreamWriter &xml() { return m_xml; }
    QString finish();

    void startElement(const QString &name);
    void emptyElement(const QString &name);
    void endElement();
    // Belongs to the element begun last; it has to be called before the next startElement,
    // emptyElement or endElement closes that start tag.
    void attribute(const QString &name, const QString &value);

private:
    void finishStartTag();

    QXmlStreamWriter m_xml;
    QStringList m_escaped; // of the element being started
};

// Writes the "Escaped" attribute of the element begun last. It works because QXmlStreamWriter
// keeps a start tag open until something else follows, so each method that begins or ends an
// element must call this first; otherwise the list would land on the wrong element. Names are
// joined by spaces, which cannot occur inside an XML name.
void Writer::finishStartTag()
{
    if (m_escaped.isEmpty())
        return;
    m_xml.writeAttribute(escapedAttribute, m_escaped.join(QLatin1Char(' ')));
    m_escaped.clear();
}

void Writer::startElement(const QString &name)
{
    finishStartTag();
    m_xml.writeStartElement(name);
}

// The element needs no endElement: the stream closes it when the next element begins or the
// enclosing one ends. Its attributes are still added after this call.
void Writer::emptyElement(const QString &name)
{
    finishStartTag();
    m_xml.writeEmptyElement(name);
}

// Ends the innermost element begun by startElement. When an empty element was written last, the
// pending names are still those of that child, so they are written before the stream closes the
// child and then its parent.
void Writer::endElement()
{
    finishStartTag();
    m_xml.writeEndElement();
}

// A value that needs escaping is written in its escaped form and its name remembered for
// finishStartTag. Any other value goes out unchanged, and since its name is not listed the reader
// takes it literally.
void Writer::attribute(const QString &name, const QString &value)
{
    if (holdsEscapable(value)) {
        m_xml.writeAttribute(name, escaped(value));
        m_escaped << name;
        return;
    }
    m_xml.writeAttribute(name, value);
}

QString Writer::finish()
{
    // Asked once at the end, as the stream keeps its error. An empty text means success, as for
    // the other functions here that return an error as a QString.
    if (m_xml.hasError())
        return QStringLiteral("The project file could not be put into XML; nothing was written.");
    return {};
}

// Writes the stored property values as attributes of the element begun last, named as in the
// property table; readValues finds them again by that exact name. Values marked as not persisted
// are left out. The default skipIndex of -1 leaves out no further property.
void writeValues(Writer &xml, const PropertyValues &values, int skipIndex = -1)
{
    for (const auto &[index, value] : values.entries()) {
        const PropertyDef &def = values.table().at(index);
        if (index != skipIndex && def.persisted)
            xml.attribute(def.name, Properties::toText(value));
    }
}

// Leaves out an empty text. Reader::text gives an empty string for a missing attribute, so the
// round trip is exact.
void writeText(Writer &xml, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        xml.attribute(name, value);
}

// Leaves out a zero, which numberAttribute gives back for a missing attribute. It suits only
// values whose fallback in reading is 0; ParentId of a menu item is therefore written another way.
void writeNumber(Writer &xml, const QString &name, int value)
{
    if (value != 0)
        xml.attribute(name, QString::number(value));
}

// Leaves out false, so the matching flagAttribute call must have false as its fallback. Flags that
// default to true, such as Loaded, Supported and Show, are written by hand as "False" in the
// opposite case.
void writeFlag(Writer &xml, const QString &name, bool value)
{
    if (value)
        xml.attribute(name, QStringLiteral("True"));
}

// Facts of the database that only the generation script reads.
void writeSchemaFacts(Writer &xml, const FieldSchemaFacts &facts)
{
    writeNumber(xml, QStringLiteral("Precision"), facts.precision);
    writeNumber(xml, QStringLiteral("Scale"), facts.scale);
    // Kept apart from the text, because DbDefault is left out when it is empty: the flag still
    // tells a default that is an empty text from no default at all.
    writeFlag(xml, QStringLiteral("HasDbDefault"), facts.hasDefault);
    writeText(xml, QStringLiteral("DbDefault"), facts.defaultValue);
    writeFlag(xml, QStringLiteral("AutoIncrement"), facts.autoIncrement);
    writeFlag(xml, QStringLiteral("Unique"), facts.unique);
}

// One element per key and one per column pair, so that no name needs escaping.
void writeForeignKeys(Writer &xml, const Table &table)
{
    for (const ForeignKey &key : table.foreignKeys()) {
        xml.startElement(QStringLiteral("ForeignKey"));
        writeText(xml, QStringLiteral("Name"), key.name);
        writeText(xml, QStringLiteral("RefSchema"), key.referencedSchema);
        // Written even when empty, unlike the name and the schema, which may be missing.
        // readForeignKey refuses a key without this attribute.
        xml.attribute(QStringLiteral("RefObject"), key.referencedObject);
        for (qsizetype i = 0; i < key.fields.size(); ++i) {
            xml.emptyElement(QStringLiteral("Column"));
            xml.attribute(QStringLiteral("Name"), key.fields[i]);
            // value() gives an empty text when the list of referenced fields is the shorter one,
            // where an index would go past its end.
            xml.attribute(QStringLiteral("RefName"), key.referencedFields.value(i));
        }
        xml.endElement();
    }
}

// The order numbers are left out where reading gives the same number back: the next one in
// file order (Tables::append and Fields::append number an item without one so).
void writeField(Writer &xml, const Field &field, int implicitPosition)
{
    xml.emptyElement(QStringLiteral("Field"));
    xml.attribute(QStringLiteral("Name"), field.Name());
    writeNumber(xml, QStringLiteral("AdoType"), field.AdoType());
    writeNumber(xml, QStringLiteral("Attributes"), field.Attributes());
    writeNumber(xml, QStringLiteral("Size"), field.Size());
    writeText(xml, QStringLiteral("NativeType"), field.NativeType());
    writeNumber(xml, QStringLiteral("NativeTypeCode"), field.NativeTypeCode());
    // Supported is the one flag of a field that reads as true when it is missing, so only "False"
    // is written.
    if (!field.Supported())
        xml.attribute(QStringLiteral("Supported"), QStringLiteral("False"));
    if (field.NotNull())
        xml.attribute(QStringLiteral("NotNull"), QStringLiteral("True"));
    if (field.NotUpdatable())
        xml.attribute(QStringLiteral("NotUpdatable"), QStringLiteral("True"));
    writeText(xml, QStringLiteral("Expression"), field.Expression());
    writeText(xml, QStringLiteral("CustomFieldSql"), field.CustomFieldSql());
    writeText(xml, QStringLiteral("FldVar"), field.FldVar());
    writeSchemaFacts(xml, field.schemaFacts());
    // The caller passes the running count of the field. The third field with position 3 has its
    // Position left out; with position 7 the attribute is written.
    writeValues(xml, field.values(),
                field.Position() == implicitPosition ? int(FieldProperty::Position) : -1);
}

// Charts go in chart order, each with every property that differs from its default.
void writeCharts(Writer &xml, const Table &table)
{
    for (const auto &chart : table.charts()->ordered()) {
        xml.emptyElement(QStringLiteral("Chart"));
        xml.attribute(QStringLiteral("Name"), chart->Name());
        writeValues(xml, chart->values());
    }
}

// Writes the items in the order the table holds them. The key goes out even when it is empty; the
// other attributes are left out when they are empty or 0.
void writeDashboardItems(Writer &xml, const Table &table)
{
    for (const auto &item : table.dashboardItems()) {
        xml.emptyElement(QStringLiteral("DashboardItem"));
        xml.attribute(QStringLiteral("Key"), item->Key());
        writeText(xml, QStringLiteral("Kind"), item->Kind());
        writeText(xml, QStringLiteral("Object"), item->ObjectName());
        writeText(xml, QStringLiteral("Chart"), item->ChartName());
        writeNumber(xml, QStringLiteral("Width"), item->Width());
        writeNumber(xml, QStringLiteral("Height"), item->Height());
    }
}

// Writes the object's own attributes first, because they belong to the open start tag, and its
// child elements after them. The order of the kinds of children is free for the reader, which
// chooses by element name; the order among the fields is kept.
void writeTable(Writer &xml, const Table &table, int implicitOrder)
{
    xml.startElement(QStringLiteral("Table"));
    // The name and the kind are written in any case, as readTable refuses an object that lacks
    // either.
    xml.attribute(QStringLiteral("TblName"), table.TblName());
    xml.attribute(QStringLiteral("TblType"), table.TblType());
    writeText(xml, QStringLiteral("LinkDbID"), table.LinkDbID());
    writeText(xml, QStringLiteral("TblSchema"), table.TblSchema());
    writeText(xml, QStringLiteral("TblVar"), table.TblVar());
    writeText(xml, QStringLiteral("ErrorText"), table.ErrorText());
    if (!table.Loaded())
        xml.attribute(QStringLiteral("Loaded"), QStringLiteral("False"));
    // implicitOrder is the number the object would be given if the file named none; only an order
    // that differs from it is written.
    writeValues(xml, table.values(),
                table.TblOrder() == implicitOrder ? int(TableProperty::TblOrder) : -1);
    int position = 0;
    for (const auto &field : table.fields()->items()) {
        writeField(xml, *field, ++position);
    }
    writeForeignKeys(xml, table);
    writeCharts(xml, table);
    writeDashboardItems(xml, table);
    xml.endElement();
}

// secretText is passed in by write() from the project's secret records, since the Database object
// does not supply it here. An empty text leaves the DbPWDSecret attribute out.
void writeDatabase(Writer &xml, const Database &database, const QString &secretText)
{
    xml.startElement(QStringLiteral("Database"));
    writeValues(xml, database.values());
    // What the last connection learnt, so that a project opened without connecting knows its
    // kind of database; the password only as the secret service hands it out (sealed or none).
    writeText(xml, QStringLiteral("DbProvider"), database.DbProvider());
    writeText(xml, QStringLiteral("ServerVersion"), database.ServerVersion());
    writeText(xml, QStringLiteral("QuoteStart"), database.QuoteStart());
    writeText(xml, QStringLiteral("QuoteEnd"), database.QuoteEnd());
    writeText(xml, QStringLiteral("DbPWDSecret"), secretText);
    // Tables are compared with the highest order so far plus one, not with a count. For the orders
    // 1, 5 and 6 the first is left out (0 + 1), 5 is written because 2 was expected, and 6 is left
    // out again (5 + 1).
    int highestOrder = 0;
    for (const auto &table : database.tables()->items()) {
        writeTable(xml, *table, highestOrder + 1);
        highestOrder = std::max(highestOrder, table->TblOrder());
    }
    xml.endElement();
}

void writeSettings(Writer &xml, const Project &project)
{
    // The map's key is the name used for the comparison, while the stored pair holds the spelling
    // that goes into the file and the value. Settings are written for all kinds of file, the
    // defaults included.
    const auto &settings = project.freeSettings();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (isUnsavedSetting(it.key()))
            continue;
        xml.emptyElement(QStringLiteral("Setting"));
        xml.attribute(QStringLiteral("Name"), it->first);
        xml.attribute(QStringLiteral("Value"), it->second);
    }
}

// Custom code: one element per entry, the key's six texts and the code as attributes (the
// writer escapes line breaks, so the code comes back exactly as edited).
void writeCustomCode(Writer &xml, const Project &project)
{
    // All seven attributes are written even when empty, so an entry's key is complete in the file.
    for (const auto &item : project.customCode().items()) {
        xml.emptyElement(QStringLiteral("CustomCode"));
        xml.attribute(QStringLiteral("ScriptType"), item.key.scriptType);
        xml.attribute(QStringLiteral("ScriptCodeType"), item.key.scriptCodeType);
        xml.attribute(QStringLiteral("ScriptName"), item.key.scriptName);
        xml.attribute(QStringLiteral("ScriptID"), item.key.scriptId);
        xml.attribute(QStringLiteral("TableName"), item.key.tableName);
        xml.attribute(QStringLiteral("ItemName"), item.key.itemName);
        xml.attribute(QStringLiteral("Code"), item.entry->Code());
    }
}

// The phrases of all languages: one element per phrase, its address and text as attributes.
void writePhrases(Writer &xml, const Project &project)
{
    // scopeName has to be a text that Language::scopeOf turns back into the same scope; readBody
    // does not load a phrase whose scope it cannot resolve.
    for (const Language::Entry &entry : project.language()->entries()) {
        xml.emptyElement(QStringLiteral("Phrase"));
        xml.attribute(QStringLiteral("Scope"), Language::scopeName(entry.scope));
        xml.attribute(QStringLiteral("LangId"), entry.langId);
        xml.attribute(QStringLiteral("Table"), entry.table);
        xml.attribute(QStringLiteral("Item"), entry.item);
        xml.attribute(QStringLiteral("Tag"), entry.tag);
        xml.attribute(QStringLiteral("Text"), entry.text);
    }
}

// The extensions, their settings and the tag templates (model/ExtensionsFile.h).
void writeExtensions(Writer &xml, const Project &project)
{
    // Both lists arrive as ready names and attributes, so this function knows nothing of their
    // content. They still pass through Writer, which gives their values the same escaping as all
    // others.
    std::vector<StoredElement> elements = extensionElements(project);
    // The linked databases (model/LinkDatabasesFile.h) are written the same way.
    for (StoredElement &element : linkDatabaseElements(project))
        elements.push_back(std::move(element));
    for (const StoredElement &element : elements) {
        xml.emptyElement(element.name);
        for (const auto &[name, value] : element.attributes)
            xml.attribute(name, value);
    }
}

// The secrets only as the secret service hands them out: sealed, or nothing when the
// desktop's keychain keeps them. The database password goes with the database.
void writeSecrets(Writer &xml, const Project &project)
{
    // A record without file text is left out, so a secret held elsewhere leaves no trace of its
    // name in the file.
    const auto &records = project.secrets().records;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        if (it.key() == databasePasswordName || it->fileText.isEmpty())
            continue;
        xml.emptyElement(QStringLiteral("Secret"));
        xml.attribute(QStringLiteral("Name"), it.key());
        xml.attribute(QStringLiteral("Value"), it->fileText);
    }
}

void writeRelationships(Writer &xml, const Project &project)
{
    // Relationships and their field pairs are counted from 1, not from 0, hence the loop bounds
    // here and below.
    const auto &relationships = *project.relationships();
    for (int i = 1; i <= relationships.count(); ++i) {
        const auto relationship = relationships.item(i);
        xml.startElement(QStringLiteral("Relationship"));
        // Both names are written in any case, because readRelationship refuses a relationship that
        // lacks one.
        xml.attribute(QStringLiteral("Master"), relationship->MasterTable());
        xml.attribute(QStringLiteral("Detail"), relationship->DetailTable());
        writeNumber(xml, QStringLiteral("Seq"), relationship->Seq());
        writeFlag(xml, QStringLiteral("Integrity"), relationship->Integrity());
        writeFlag(xml, QStringLiteral("CascadeUpdate"), relationship->CascadeUpdate());
        writeFlag(xml, QStringLiteral("CascadeDelete"), relationship->CascadeDelete());
        for (int j = 1; j <= relationship->FieldPairCount(); ++j) {
            xml.emptyElement(QStringLiteral("Pair"));
            xml.attribute(QStringLiteral("Master"), relationship->MasterField(j));
            xml.attribute(QStringLiteral("Detail"), relationship->DetailField(j));
        }
        xml.endElement();
    }
}

// Menu items: one element each, the values that differ from a new item's (model/MenuItems.h).
void writeMenuItems(Writer &xml, const Project &project)
{
    // Gives the ParentId of a new item, so that the default is not repeated here as a number. A
    // parent that differs from it is written even when it is 0, which writeNumber would leave out.
    const KTVMenuItemValues plain;
    for (const auto &item : project.menus()->items()) {
        const KTVMenuItemValues &v = item->values();
        xml.emptyElement(QStringLiteral("MenuItem"));
        xml.attribute(QStringLiteral("Id"), QString::number(v.id));
        writeText(xml, QStringLiteral("Text"), v.text);
        if (v.parentId != plain.parentId)
            xml.attribute(QStringLiteral("ParentId"), QString::number(v.parentId));
        writeFlag(xml, QStringLiteral("Group"), v.group);
        writeText(xml, QStringLiteral("Source"), v.source);
        writeText(xml, QStringLiteral("ExtUrl"), v.extUrl);
        writeNumber(xml, QStringLiteral("Anonymous"), v.anonymous);
        writeText(xml, QStringLiteral("Security"), v.security);
        writeText(xml, QStringLiteral("Url"), v.url);
        writeFlag(xml, QStringLiteral("CustomUrl"), v.customUrl);
        writeNumber(xml, QStringLiteral("Level"), v.level);
        if (!v.show)
            xml.attribute(QStringLiteral("Show"), QStringLiteral("False"));
        writeNumber(xml, QStringLiteral("DisplayOrder"), v.displayOrder);
        writeText(xml, QStringLiteral("IconClass"), v.iconClass);
        writeFlag(xml, QStringLiteral("Navbar"), v.navbar);
        // The type comes from the item itself and not from its values, and reading passes it to
        // load() as a separate argument too.
        writeText(xml, QStringLiteral("Type"), item->Type());
    }
}

// ---- reading

// The attributes of one element, with the values listed in its "Escaped" attribute decoded.
class Attributes
{
public:
    // Takes the list of escaped names out of the element first, since each later lookup depends on
    // it. Without an "Escaped" attribute the list stays empty and the values are taken as they
    // stand.
    explicit Attributes(QXmlStreamAttributes attributes) : m_all(std::move(attributes))
    {
        const QStringView list = m_all.value(escapedAttribute);
        if (!list.isEmpty())
            m_escaped = list.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    const QXmlStreamAttributes &all() const { return m_all; }
    // The undecoded value of the attribute, which counts as read.
    QStringView raw(const QString &name) const
    {
        // No escape is decoded here. That suits numbers and the question whether an attribute is
        // there at all.
        m_read.insert(name);
        return m_all.value(name);
    }
    // The value of the attribute; an escape the rule does not know names the attribute in
    // *badEscape.
    QString value(const QString &name, QString *badEscape) const
    {
        // A missing attribute gives an empty text, just like one that is present and empty. Its
        // name is marked all the same, which does no harm, as unread() goes through the attributes
        // that are present.
        m_read.insert(name);
        return decoded(name, m_all.value(name), badEscape);
    }
    // The form for a loop over all(): it marks and decodes the attribute at hand without searching
    // for it by name.
    QString value(const QXmlStreamAttribute &attribute, QString *badEscape) const
    {
        m_read.insert(attribute.name().toString());
        return decoded(attribute.name(), attribute.value(), badEscape);
    }
    // The attributes the element has and its reader never asked for: misspelt, or written by
    // a later version.
    QStringList unread() const
    {
        // The answer depends on the lookups made up to this call. The "Escaped" attribute is left
        // out of it, as the constructor reads it without marking it.
        QStringList names;
        for (const QXmlStreamAttribute &attribute : m_all) {
            const QString name = attribute.name().toString();
            if (name != escapedAttribute && !m_read.contains(name))
                names << name;
        }
        return names;
    }

private:
    QString decoded(QStringView name, QStringView text, QString *badEscape) const
    {
        // Only a listed name is decoded; in any other value a backslash is an ordinary character.
        if (m_escaped.isEmpty() || !m_escaped.contains(name))
            return text.toString();
        std::optional<QString> plain = unescaped(text);
        if (plain)
            return *std::move(plain);
        // Keeps the first bad name when one string serves several lookups. The empty text returned
        // then looks like a valid empty value, so the caller has to check badEscape.
        if (badEscape->isEmpty())
            *badEscape = name.toString();
        return {};
    }

    QXmlStreamAttributes m_all;
    QStringList m_escaped;
    // Mutable because a lookup is logically const and yet has to record that the attribute was
    // asked for.
    mutable QSet<QString> m_read;
};

// Reads one document; the names, notes and error it gathers belong to that document, so each one
// needs a Reader of its own. After fail() the methods may run on with empty or fallback values
// until the next loop finds the stream ended, so whatever they still build must be thrown away
// when the stream holds an error.
class Reader
{
public:
    Reader(const QByteArray &bytes, const QString &path) : m_xml(bytes), m_path(path) {}
    // Reads from the device block by block: a large file is never held whole, once as bytes
    // and once more decoded.
    Reader(QIODevice *device, const QString &path) : m_xml(device), m_path(path) {}

    ReadResult readDocument();
    QString readInto(Project &project);

private:
    bool readRoot(ReadResult &result);
    void readBody(Project &project, bool withDatabase);
    void readSetting(Project &project);
    void readSecret(Project &project);
    void readDatabase(Project &project);
    void readSecondDatabase();
    void readRelationship(Project &project);
    void readMenuItem(Project &project);
    void readValues(const Attributes &attributes, const PropertyTable &properties,
                    const std::function<QString()> &owner,
                    const std::function<void(int, const QVariant &)> &set);
    void readTable(Database &database);
    void readField(Table &table);
    void readChart(Table &table);
    void readDashboardItem(Table &table);
    void readForeignKey(ForeignKeys &keys);
    bool nextChild(QStringView parent);
    void unknownElement(QStringView parent);
    void readToEnd(const QString &element);
    Attributes attributes();
    QString text(const Attributes &attributes, const QString &name);
    QString failure();
    void fail(const QString &why);
    bool flagAttribute(const Attributes &attributes, const QString &name, bool fallback);
    int numberAttribute(const Attributes &attributes, const QString &name);
    void note(const QString &what);
    void noteUnread(const Attributes &attributes, QStringView element);
    QString notes() const;

    QXmlStreamReader m_xml;
    QString m_path;
    // The first reason given to fail(), empty while none was given. Errors that the XML parser
    // finds itself are not copied here; failure() asks the stream for them.
    QString m_error;
    // What the open left out of a damaged structure, one line each (see notes()).
    QStringList m_notes;
    // Set before the first database is read; readBody sends any later one to readSecondDatabase.
    bool m_databaseRead = false;
    QSet<QString> m_settingNames; // lower-case, as settings are kept
};

// A part of the file that was dropped or merged, with the line it stands on.
void Reader::note(const QString &what)
{
    // The line is where the parser stands at the time of the call, so a note about an element has
    // to be made before its children are read. arg() with several texts fills them in at one go,
    // and a "%1" inside a name from the file is not taken for a marker.
    m_notes << QStringLiteral("%1 (line %2)").arg(what, QString::number(m_xml.lineNumber()));
}

// Makes one note for the whole element, however many attributes it concerns, and none when all of
// them were asked for.
void Reader::noteUnread(const Attributes &attributes, QStringView element)
{
    const QStringList unread = attributes.unread();
    if (!unread.isEmpty())
        note(QStringLiteral("<%1>: the unknown attribute%2 %3 %4 skipped")
                 .arg(element, unread.size() > 1 ? QStringLiteral("s") : QString(),
                      unread.join(QStringLiteral(", ")),
                      unread.size() > 1 ? QStringLiteral("were") : QStringLiteral("was")));
}

QString Reader::notes() const
{
    // An empty text means there is nothing to warn about. readDocument hands the result over as
    // the warning of a project that was opened; readInto returns errors only.
    if (m_notes.isEmpty())
        return {};
    return QStringLiteral(
               "The project file \"%1\" was opened without what its damaged structure "
               "holds twice or does not know; saving writes the project without it:\n- %2")
        .arg(QFileInfo(m_path).fileName(), m_notes.join(QStringLiteral("\n- ")));
}

// Refuses the whole file. The first reason is kept, because later ones are often only its
// consequences. Raising the error on the stream makes atEnd() true, so nextChild() returns false
// at every level and the callers unwind without checks of their own. It does not leave the calling
// method: where the rest must not run, the caller returns.
void Reader::fail(const QString &why)
{
    if (m_error.isEmpty())
        m_error = why;
    m_xml.raiseError(why);
}

QString Reader::failure()
{
    const QString name = QFileInfo(m_path).fileName();
    // Asked first, because a reason given to fail() also shows up as an error of the stream; the
    // texts below are for errors the parser found itself.
    if (!m_error.isEmpty())
        return QStringLiteral("The project file \"%1\" is damaged: %2 (line %3).")
            .arg(name, m_error, QString::number(m_xml.lineNumber()));
    if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("The project file \"%1\" is truncated: it ends before its last "
                              "element (line %2). "
                              "It was not opened.")
            .arg(name, QString::number(m_xml.lineNumber()));
    return QStringLiteral("The project file \"%1\" is damaged: %2 (line %3, column %4).")
        .arg(name, m_xml.errorString(), QString::number(m_xml.lineNumber()),
             QString::number(m_xml.columnNumber()));
}

// Moves to the next child element of the current element: true at its start, false at the
// end of the current element. Comments and white space are passed over; text is an error,
// as nothing in the file holds text.
bool Reader::nextChild(QStringView parent)
{
    // Each child must have been read to its end before the next call, or the end tag met here
    // would be the child's and not the parent's. An error of the stream ends the loop as well, so
    // false can also mean failure; it is told apart later by hasError().
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            return false;
        case QXmlStreamReader::Characters:
            if (!m_xml.isWhitespace()) {
                // Cleans the text first and then cuts it to 20 characters for the message, so the
                // 26 letters of the alphabet appear as "abcdefghijklmnopqrst...".
                QString shownText = shown(m_xml.text().toString().simplified());
                if (shownText.size() > 20)
                    shownText = shownText.left(20) + QStringLiteral("...");
                fail(QStringLiteral("the text \"%1\" does not belong inside <%2>")
                         .arg(shownText, parent));
                return false;
            }
            // Leaves the switch only; the loop goes on past the white space.
            break;
        default:
            break;
        }
    }
    return false;
}

void Reader::unknownElement(QStringView parent)
{
    // Stricter than for attributes: an unknown attribute is noted and skipped, while an unknown
    // element makes the file unreadable.
    fail(QStringLiteral("the element <%1> is not known inside <%2>").arg(m_xml.name(), parent));
}

// Reads an element that has no children to its end.
void Reader::readToEnd(const QString &element)
{
    // nextChild() already moves to the end tag when there is no child, so a result of true is the
    // only case left to handle. After a failure it returns false at once and no second error is
    // made.
    if (nextChild(element))
        unknownElement(element);
}

// Must be called while the stream stands on the start tag. The result is a copy, so an element's
// attributes stay at hand while its children are read.
Attributes Reader::attributes()
{
    return Attributes(m_xml.attributes());
}

// Gives the decoded value, or an empty text when the attribute is missing. A bad escape gives an
// empty text too, but then the file has failed, so callers need not check for it.
QString Reader::text(const Attributes &attributes, const QString &name)
{
    QString badEscape;
    QString value = attributes.value(name, &badEscape);
    if (!badEscape.isEmpty())
        fail(QStringLiteral("the escaped value of %1 holds an unknown escape").arg(badEscape));
    return value;
}

// Finds the root and checks it, without moving beyond its start tag, so that the caller can still
// read its attributes. On false, result.error holds the message and nothing of the body has been
// read.
bool Reader::readRoot(ReadResult &result)
{
    const QString name = QFileInfo(m_path).fileName();
    if (!m_xml.readNextStartElement()) {
        // An end before the first character is an empty file, and an end after some characters but
        // before the root is a truncated one. Any other error means the content is not XML of this
        // kind.
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
            m_xml.characterOffset() == 0)
            result.error = QStringLiteral("The project file \"%1\" is empty.").arg(name);
        else if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            result.error = failure();
        else
            result.error =
                QStringLiteral("The file \"%1\" is not a Varnisto project file.").arg(name);
        return false;
    }
    const QString root = m_xml.name().toString();
    if (root == projectRoot)
        result.kind = Kind::Project;
    else if (root == reportRoot)
        result.kind = Kind::ReportProject;
    else if (root == defaultsRoot)
        result.kind = Kind::Defaults;
    else {
        result.error = QStringLiteral("The file \"%1\" is not a Varnisto project file.").arg(name);
        return false;
    }
    bool ok = false;
    // A missing attribute fails the conversion just like a text that is no number. Zero and
    // negative numbers are refused by the second condition.
    const int version = m_xml.attributes().value(QLatin1String("FormatVersion")).toInt(&ok);
    if (!ok || version < 1) {
        result.error =
            QStringLiteral("The project file \"%1\" is damaged: it names no valid format version.")
                .arg(name);
        return false;
    }
    // Versions from 1 up to formatVersion are read by the same code; a higher one is refused
    // before any element is looked at.
    if (version > formatVersion) {
        result.error =
            QStringLiteral(
                "The project file \"%1\" has format version %2, newer than this program reads "
                "(version %3). Open it with a newer version of Varnisto.")
                .arg(name, QString::number(version), QString::number(formatVersion));
        return false;
    }
    result.programVersion = m_xml.attributes().value(QLatin1String("ProgramVersion")).toString();
    return true;
}

ReadResult Reader::readDocument()
{
    ReadResult result;
    if (!readRoot(result))
        return result;
    auto project = std::make_shared<Project>();
    // The stream still stands on the root's start tag. Its unread attributes are not noted, so
    // ProjID, which only a report project carries, causes no warning.
    const Attributes root = attributes();
    project->SetProjectName(text(root, QStringLiteral("ProjectName")));
    const QString id = text(root, QStringLiteral("ProjectID"));
    // A file without an id leaves the new project the one it has.
    if (!id.isEmpty())
        project->SetProjectID(id);
    project->SetRelatedProject(text(root, QStringLiteral("AppRelatedProject")));
    readBody(*project, true);
    // Any failure, at whatever depth, is seen here. The half-filled project is then dropped and
    // the result carries an error and no project.
    if (m_xml.hasError()) {
        result.error = failure();
        return result;
    }
    // Has to follow the last change made while loading, so that a project just opened does not
    // count as edited.
    project->setModified(false);
    result.project = std::move(project);
    result.warning = notes();
    return result;
}

// Puts the properties and settings of a document into a project that already exists, and passes
// over the elements that belong to one project only. The values are set while reading, so on an
// error those read before it stay in the project.
QString Reader::readInto(Project &project)
{
    ReadResult result;
    if (!readRoot(result))
        return result.error;
    readBody(project, false);
    return m_xml.hasError() ? failure() : QString();
}

// The elements of the root. Without the database (the defaults), the project's own elements
// are passed over.
void Reader::readBody(Project &project, bool withDatabase)
{
    // A copy, since the stream's name changes with each element and the root's name is needed for
    // messages throughout the loop.
    const QString root = m_xml.name().toString();
    while (nextChild(root)) {
        // A view of the stream's current name, which is valid only until the stream moves on. The
        // branches use it before reading to the end, or copy it first.
        const auto element = m_xml.name();
        // The order of the tests counts: a second database must be caught before the general test
        // for Database, and the branches that need withDatabase come before the one that skips the
        // same names.
        if (element == QLatin1String("Properties")) {
            const Attributes values = attributes();
            readValues(
                values, Schemas::project(), [] { return QStringLiteral("the project"); },
                [&project](int index, const QVariant &value) { project.setValue(index, value); });
            noteUnread(values, element);
            readToEnd(QStringLiteral("Properties"));
        } else if (element == QLatin1String("Setting")) {
            readSetting(project);
        } else if (element == QLatin1String("CustomCode") && withDatabase) {
            const Attributes entry = attributes();
            project.customCode().load(
                {text(entry, QStringLiteral("ScriptType")),
                 text(entry, QStringLiteral("ScriptCodeType")),
                 text(entry, QStringLiteral("ScriptName")), text(entry, QStringLiteral("ScriptID")),
                 text(entry, QStringLiteral("TableName")), text(entry, QStringLiteral("ItemName"))},
                text(entry, QStringLiteral("Code")));
            noteUnread(entry, element);
            readToEnd(QStringLiteral("CustomCode"));
        } else if (isExtensionElement(element) && withDatabase) {
            const Attributes entry = attributes();
            const QString name = element.toString();
            // The callback gives out attributes by name as they are asked for. Each request marks
            // its attribute as read, so the note below lists just those the extension's reader had
            // no use for.
            readExtensionElement(project, name,
                                 [&](const QString &attribute) { return text(entry, attribute); });
            noteUnread(entry, name);
            readToEnd(name);
        } else if (element == QLatin1String("Phrase") && withDatabase) {
            const Attributes entry = attributes();
            Language::Entry phrase;
            // A phrase with an unknown scope is not loaded. Its other attributes then have not
            // been asked for, so they turn up in the note about unread attributes.
            if (Language::scopeOf(text(entry, QStringLiteral("Scope")), &phrase.scope)) {
                phrase.langId = text(entry, QStringLiteral("LangId"));
                phrase.table = text(entry, QStringLiteral("Table"));
                phrase.item = text(entry, QStringLiteral("Item"));
                phrase.tag = text(entry, QStringLiteral("Tag"));
                phrase.text = text(entry, QStringLiteral("Text"));
                project.language()->load(phrase);
            }
            noteUnread(entry, element);
            readToEnd(QStringLiteral("Phrase"));
        } else if (isLinkDatabaseElement(element) && withDatabase) {
            const Attributes entry = attributes();
            readLinkDatabaseElement(
                project, [&](const QString &attribute) { return text(entry, attribute); });
            const QString name = element.toString();
            noteUnread(entry, name);
            readToEnd(name);
        } else if (element == QLatin1String("MenuItem") && withDatabase) {
            readMenuItem(project);
        } else if (element == QLatin1String("Secret") && withDatabase) {
            readSecret(project);
        } else if (element == QLatin1String("Database") && withDatabase && m_databaseRead) {
            readSecondDatabase();
        } else if (element == QLatin1String("Database") && withDatabase) {
            m_databaseRead = true;
            readDatabase(project);
        } else if (element == QLatin1String("Relationship") && withDatabase) {
            readRelationship(project);
        } else if (element == QLatin1String("Secret") || element == QLatin1String("Database") ||
                   element == QLatin1String("MenuItem") || element == QLatin1String("CustomCode") ||
                   element == QLatin1String("Relationship") || isExtensionElement(element) ||
                   isLinkDatabaseElement(element) || element == QLatin1String("Phrase")) {
            // Reached only without withDatabase, as the branches above take all these names
            // otherwise. The element is passed over with its children, whose names and values are
            // not checked.
            m_xml.skipCurrentElement();
        } else {
            unknownElement(root);
        }
    }
    // Anything after the root element makes the file damaged; reading on finds it.
    while (!m_xml.atEnd() && !m_xml.hasError())
        m_xml.readNext();
}

void Reader::readSetting(Project &project)
{
    // The name is needed before anything else; the value is set only once the name is known to be
    // new in this document.
    const Attributes setting = attributes();
    const QString name = text(setting, QStringLiteral("Name"));
    if (name.isEmpty())
        return fail(QStringLiteral("a setting has no name"));
    const QString value = text(setting, QStringLiteral("Value"));
    noteUnread(setting, u"Setting");
    // Compared without regard to case: after "Theme" a setting named "theme" is dropped. The set
    // holds the names of this document alone, so in readInto a setting the project already has is
    // still set anew.
    if (m_settingNames.contains(name.toLower())) {
        note(QStringLiteral("a second setting named %1 was dropped; the first is kept")
                 .arg(shown(name)));
        return readToEnd(QStringLiteral("Setting"));
    }
    m_settingNames.insert(name.toLower());
    try {
        // A setting by the name of a property sets the property, which checks its type.
        project.setSetting(name, value);
    } catch (const KTVError &) {
        return fail(QStringLiteral("the value \"%1\" of the setting %2 does not fit its type")
                        .arg(shown(value), shown(name)));
    }
    readToEnd(QStringLiteral("Setting"));
}

void Reader::readSecret(Project &project)
{
    // The first secret of a name wins and the later one is noted. One without a name is passed
    // over.
    const Attributes secret = attributes();
    const QString name = text(secret, QStringLiteral("Name"));
    const QString value = text(secret, QStringLiteral("Value"));
    noteUnread(secret, u"Secret");
    auto &records = project.secrets().records;
    if (!name.isEmpty() && records.contains(name))
        note(QStringLiteral("a second secret named %1 was dropped; the first is kept")
                 .arg(shown(name)));
    else if (!name.isEmpty())
        records[name].fileText = value;
    readToEnd(QStringLiteral("Secret"));
}

// A file holds one database: a second one is read aside, to be named, and dropped.
void Reader::readSecondDatabase()
{
    // Taken before reading, because by the time the note is made the parser stands at the end of
    // the element.
    const qint64 line = m_xml.lineNumber();
    // A separate project also keeps the second database's password text away from the real
    // records, which readDatabase would overwrite. Damage inside the element still fails the whole
    // file.
    Project aside;
    readDatabase(aside);
    const size_t objects = aside.database() ? aside.database()->tables()->items().size() : 0;
    m_notes << QStringLiteral("a second <Database> (line %1) was dropped with its %2 object%3; "
                              "the first is kept")
                   .arg(QString::number(line), QString::number(objects),
                        objects == 1 ? QString() : QStringLiteral("s"));
}

void Reader::readDatabase(Project &project)
{
    // The database is created even when its element is empty. Names that are no database property
    // are passed over by readValues; the server facts and the password text among them are then
    // asked for by name.
    auto database = project.createDatabase();
    const Attributes values = attributes();
    readValues(
        values, Schemas::database(), [] { return QStringLiteral("the database"); },
        [&database](int index, const QVariant &value) { database->setValue(index, value); });
    database->setServerFacts(
        text(values, QStringLiteral("DbProvider")), text(values, QStringLiteral("ServerVersion")),
        text(values, QStringLiteral("QuoteStart")), text(values, QStringLiteral("QuoteEnd")));
    // Sets the text also when the attribute is missing, in which case it is empty.
    project.secrets().records[databasePasswordName].fileText =
        text(values, QStringLiteral("DbPWDSecret"));
    const QString element = QStringLiteral("Database");
    noteUnread(values, element);
    while (nextChild(element)) {
        if (m_xml.name() == QLatin1String("Table"))
            readTable(*database);
        else
            unknownElement(element);
    }
}

void Reader::readMenuItem(Project &project)
{
    const Attributes a = attributes();
    KTVMenuItemValues v;
    // A missing Id reads as 0, so two items without one count as two with the same key and are
    // refused below.
    v.id = numberAttribute(a, QStringLiteral("Id"));
    v.text = text(a, QStringLiteral("Text"));
    // Asks whether the attribute is there before converting it, because a missing ParentId has to
    // keep the default of a new item while a missing number would read as 0.
    if (!a.raw(QStringLiteral("ParentId")).isEmpty())
        v.parentId = numberAttribute(a, QStringLiteral("ParentId"));
    v.group = flagAttribute(a, QStringLiteral("Group"), false);
    v.source = text(a, QStringLiteral("Source"));
    v.extUrl = text(a, QStringLiteral("ExtUrl"));
    v.anonymous = numberAttribute(a, QStringLiteral("Anonymous"));
    v.security = text(a, QStringLiteral("Security"));
    v.url = text(a, QStringLiteral("Url"));
    v.customUrl = flagAttribute(a, QStringLiteral("CustomUrl"), false);
    v.level = numberAttribute(a, QStringLiteral("Level"));
    v.show = flagAttribute(a, QStringLiteral("Show"), true);
    v.displayOrder = numberAttribute(a, QStringLiteral("DisplayOrder"));
    v.iconClass = text(a, QStringLiteral("IconClass"));
    v.navbar = flagAttribute(a, QStringLiteral("Navbar"), false);
    noteUnread(a, u"MenuItem");
    // Ids must be unique, as other items name their parent by id. A repeated one therefore fails
    // the file, where a repeated field or object is only dropped with a note.
    if (project.storedMenus()->byId(v.id))
        return fail(QStringLiteral("two menu items have the key %1").arg(v.id));
    project.storedMenus()->load(v, text(a, QStringLiteral("Type")));
    readToEnd(QStringLiteral("MenuItem"));
}

void Reader::readRelationship(Project &project)
{
    const Attributes values = attributes();
    const QString master = text(values, QStringLiteral("Master"));
    const QString detail = text(values, QStringLiteral("Detail"));
    // Both ends are needed to build the relationship, so a missing one fails the file.
    if (master.isEmpty() || detail.isEmpty())
        return fail(QStringLiteral("a relationship has no master or detail"));
    auto relationship =
        std::make_shared<Relationship>(master, detail, project.relationships()->tracker());
    relationship->SetSeq(numberAttribute(values, QStringLiteral("Seq")));
    relationship->SetIntegrity(flagAttribute(values, QStringLiteral("Integrity"), false));
    relationship->SetCascadeUpdate(flagAttribute(values, QStringLiteral("CascadeUpdate"), false));
    relationship->SetCascadeDelete(flagAttribute(values, QStringLiteral("CascadeDelete"), false));
    const QString element = QStringLiteral("Relationship");
    noteUnread(values, element);
    while (nextChild(element)) {
        if (m_xml.name() != QLatin1String("Pair")) {
            unknownElement(element);
            // The error just raised makes the next nextChild() return false, so this ends the
            // loop.
            continue;
        }
        const Attributes pair = attributes();
        relationship->AddFieldPair(text(pair, QStringLiteral("Master")),
                                   text(pair, QStringLiteral("Detail")));
        noteUnread(pair, u"Pair");
        readToEnd(QStringLiteral("Pair"));
    }
    // Also runs after a failure inside the loop; readDocument then drops the whole project, so the
    // incomplete relationship goes with it.
    project.relationships()->append(std::move(relationship));
}

void Reader::readValues(const Attributes &attributes, const PropertyTable &properties,
                        const std::function<QString()> &owner,
                        const std::function<void(int, const QVariant &)> &set)
{
    // Goes through the attributes in the file, not through the property table, so a property the
    // file does not mention keeps its default. Names without a property are not marked as read and
    // are left for noteUnread, unless the caller asks for them itself. `owner` is a function so
    // that the text for the message is built only when a value does not fit.
    for (const QXmlStreamAttribute &attribute : attributes.all()) {
        const int index = properties.indexOfExact(attribute.name());
        if (index < 0)
            continue; // a fact, or a property this version does not know: left out
        QString badEscape;
        const QString text = attributes.value(attribute, &badEscape);
        if (!badEscape.isEmpty())
            return fail(
                QStringLiteral("the escaped value of %1 holds an unknown escape").arg(badEscape));
        bool ok = true;
        // The property's declared type decides how the text is read; a text that does not fit
        // fails the file instead of falling back to a default.
        const QVariant value = Properties::convert(properties.at(index).type, text, &ok);
        if (!ok)
            return fail(QStringLiteral("the value \"%1\" of %2 of %3 does not fit its type")
                            .arg(shown(text), attribute.name().toString(), owner()));
        set(index, value);
    }
}

// A missing or empty attribute gives the fallback, which has to be the value the writer leaves
// out: true for Loaded, Supported and Show, false for the others.
bool Reader::flagAttribute(const Attributes &attributes, const QString &name, bool fallback)
{
    const QString value = text(attributes, name);
    if (value.isEmpty())
        return fallback;
    bool ok = true;
    const bool flag = Properties::convert(PropertyType::Bool, value, &ok).toBool();
    if (!ok)
        fail(QStringLiteral("the value \"%1\" of %2 is no flag").arg(shown(value), name));
    return flag;
}

// Read without decoding, as a whole number holds no character that needs an escape. Missing or
// empty gives 0; "1.5" or a number beyond the range of int fails the file.
int Reader::numberAttribute(const Attributes &attributes, const QString &name)
{
    const QStringView value = attributes.raw(name);
    if (value.isEmpty())
        return 0;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("the value \"%1\" of %2 is no whole number")
                 .arg(shown(value.toString()), name));
    return number;
}

void Reader::readTable(Database &database)
{
    const Attributes values = attributes();
    const QString name = text(values, QStringLiteral("TblName"));
    const QString type = text(values, QStringLiteral("TblType"));
    // The constructor below takes both, and messages and the test for duplicates rest on the name.
    if (name.isEmpty() || type.isEmpty())
        return fail(QStringLiteral("an object has no name or kind"));
    auto table = std::make_shared<Table>(name, type, database.tables()->tracker());
    // Room for every attribute as a value, and one more for the order number that appending may
    // add.
    table->reserveValues(size_t(values.all().size()) + 1);
    table->setLinkDbId(text(values, QStringLiteral("LinkDbID")));
    table->setSchema(text(values, QStringLiteral("TblSchema")));
    table->setVar(text(values, QStringLiteral("TblVar")));
    table->setErrorText(text(values, QStringLiteral("ErrorText")));
    table->setLoaded(flagAttribute(values, QStringLiteral("Loaded"), true));
    readValues(
        values, Schemas::table(), [&name] { return QStringLiteral("the object ") + shown(name); },
        [&table](int index, const QVariant &value) { table->loadValue(index, value); });
    // Collected here and handed to the table in one step after the loop, as the keys may stand
    // anywhere among the children.
    ForeignKeys keys;
    const QString element = QStringLiteral("Table");
    noteUnread(values, element);
    // Read whole either way, so that its line and its inner damage are found.
    const bool duplicate =
        database.tables()->table(name) && database.tables()->table(name)->TblName() == name;
    if (duplicate)
        note(QStringLiteral("a second object named %1 was dropped with its fields; the first is "
                            "kept")
                 .arg(shown(name)));
    while (nextChild(element)) {
        if (m_xml.name() == QLatin1String("ForeignKey"))
            readForeignKey(keys);
        else if (m_xml.name() == QLatin1String("Field"))
            readField(*table);
        else if (m_xml.name() == QLatin1String("Chart"))
            readChart(*table);
        else if (m_xml.name() == QLatin1String("DashboardItem"))
            readDashboardItem(*table);
        else
            unknownElement(element);
    }
    // A duplicate is filled as well, but not being appended it disappears when this method ends.
    table->setForeignKeys(std::move(keys));
    if (!duplicate)
        database.tables()->append(table);
}

// Reads the element to its end.
void Reader::readField(Table &table)
{
    const Attributes values = attributes();
    const QString name = text(values, QStringLiteral("Name"));
    // Returns at once, since without a name the field can neither be built nor be named in a
    // message.
    if (name.isEmpty())
        return fail(
            QStringLiteral("a field of the object %1 has no name").arg(shown(table.TblName())));
    auto field = std::make_shared<Field>(name, table.fields()->tracker());
    // Every attribute may be a value, and appending gives the field its order number after them.
    field->reserveValues(size_t(values.all().size()) + 1);
    field->SetAdoType(numberAttribute(values, QStringLiteral("AdoType")));
    field->SetAttributes(numberAttribute(values, QStringLiteral("Attributes")));
    field->SetSize(numberAttribute(values, QStringLiteral("Size")));
    field->SetNativeType(text(values, QStringLiteral("NativeType")));
    field->SetNativeTypeCode(numberAttribute(values, QStringLiteral("NativeTypeCode")));
    // The fallbacks mirror writeField: Supported is written only when false, the other flags only
    // when true.
    field->SetSupported(flagAttribute(values, QStringLiteral("Supported"), true));
    field->SetNotNull(flagAttribute(values, QStringLiteral("NotNull"), false));
    field->SetNotUpdatable(flagAttribute(values, QStringLiteral("NotUpdatable"), false));
    field->SetExpression(text(values, QStringLiteral("Expression")));
    field->SetCustomFieldSql(text(values, QStringLiteral("CustomFieldSql")));
    field->SetFldVar(text(values, QStringLiteral("FldVar")));
    FieldSchemaFacts facts;
    facts.precision = numberAttribute(values, QStringLiteral("Precision"));
    facts.scale = numberAttribute(values, QStringLiteral("Scale"));
    facts.hasDefault = flagAttribute(values, QStringLiteral("HasDbDefault"), false);
    facts.defaultValue = text(values, QStringLiteral("DbDefault"));
    facts.autoIncrement = flagAttribute(values, QStringLiteral("AutoIncrement"), false);
    facts.unique = flagAttribute(values, QStringLiteral("Unique"), false);
    field->setSchemaFacts(facts);
    // The values are loaded before the field is appended, so a Position from the file is in place
    // when the list decides whether to number the field.
    readValues(
        values, Schemas::field(),
        [&] { return QStringLiteral("the field %1.%2").arg(shown(table.TblName()), shown(name)); },
        [&field](int index, const QVariant &value) { field->loadValue(index, value); });
    noteUnread(values, u"Field");
    // The same rule as for objects: only an exactly equal name is a duplicate, and the first field
    // stays.
    const auto same = table.fields()->field(name);
    if (same && same->Name() == name)
        note(QStringLiteral("a second field %1.%2 was dropped; the first is kept")
                 .arg(shown(table.TblName()), shown(name)));
    else
        table.fields()->append(field);
    readToEnd(QStringLiteral("Field"));
}

// Reads the element to its end.
void Reader::readChart(Table &table)
{
    const Attributes values = attributes();
    const QString name = text(values, QStringLiteral("Name"));
    if (name.isEmpty())
        return fail(
            QStringLiteral("a chart of the object %1 has no name").arg(shown(table.TblName())));
    // Unlike a second field, a second chart of the same name is not dropped but makes the file
    // unreadable.
    if (table.charts()->exact(name))
        return fail(QStringLiteral("the object %1 has two charts named %2")
                        .arg(shown(table.TblName()), shown(name)));
    auto chart = std::make_shared<Chart>(name, table.fields()->tracker());
    readValues(
        values, Schemas::chart(),
        [&] {
            return QStringLiteral("the chart %1 of %2").arg(shown(name), shown(table.TblName()));
        },
        [&chart](int index, const QVariant &value) { chart->loadValue(index, value); });
    noteUnread(values, u"Chart");
    table.charts()->append(chart);
    readToEnd(QStringLiteral("Chart"));
}

// Reads the element to its end.
void Reader::readDashboardItem(Table &table)
{
    // The values are gathered in a plain structure and moved into the table. No attribute is
    // required and no test for repeated keys is made here.
    const Attributes values = attributes();
    DashboardItem::Values item;
    item.key = text(values, QStringLiteral("Key"));
    item.kind = text(values, QStringLiteral("Kind"));
    item.objectName = text(values, QStringLiteral("Object"));
    item.chartName = text(values, QStringLiteral("Chart"));
    item.width = numberAttribute(values, QStringLiteral("Width"));
    item.height = numberAttribute(values, QStringLiteral("Height"));
    noteUnread(values, u"DashboardItem");
    table.loadDashboardItem(std::move(item));
    readToEnd(QStringLiteral("DashboardItem"));
}

// Reads the element to its end.
void Reader::readForeignKey(ForeignKeys &keys)
{
    const Attributes values = attributes();
    ForeignKey key;
    key.name = text(values, QStringLiteral("Name"));
    key.referencedSchema = text(values, QStringLiteral("RefSchema"));
    key.referencedObject = text(values, QStringLiteral("RefObject"));
    // A name or schema may be missing, but a key must say which object it points to.
    if (key.referencedObject.isEmpty())
        return fail(QStringLiteral("a foreign key names no object"));
    const QString element = QStringLiteral("ForeignKey");
    noteUnread(values, element);
    while (nextChild(element)) {
        if (m_xml.name() != QLatin1String("Column")) {
            unknownElement(element);
            break;
        }
        const Attributes column = attributes();
        // Both lists grow by one for each Column, even when an attribute is missing, so the same
        // index names a field and its counterpart.
        key.fields.append(text(column, QStringLiteral("Name")));
        key.referencedFields.append(text(column, QStringLiteral("RefName")));
        noteUnread(column, u"Column");
        readToEnd(QStringLiteral("Column"));
    }
    keys.push_back(std::move(key));
}

// The system's reason for a failed file operation: the device's own text when it has one,
// else the text of the error number the failing call left.
QString systemCause(const QFileDevice &file, int errorNumber)
{
    // The caller must pass the error number before another call can change it, and set errno to 0
    // before the operation, or an older failure might be given as the reason.
    if (file.error() != QFileDevice::NoError &&
        file.errorString() != QLatin1String("Unknown error"))
        return file.errorString();
    if (errorNumber != 0)
        return QString::fromStdString(std::generic_category().message(errorNumber));
    return QStringLiteral("the system gave no reason");
}

// The cause comes without a full stop, which is added here.
QString cannotWrite(const QString &path, const QString &cause)
{
    return QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, cause);
}

} // namespace

// Builds the whole document in memory. The defaults get only the two versions, the properties and
// the settings, which is what readInto takes from a document; the other kinds hold everything else
// as well. `error` may be null, in which case an empty result is the only sign of failure.
QByteArray write(const Project &project, Kind kind, QString *error)
{
    QByteArray bytes;
    Writer writer(&bytes);
    // Used for the start and the end of the document only; elements and attributes go through the
    // writer, which keeps track of escaped names.
    QXmlStreamWriter &xml = writer.xml();
    xml.writeStartDocument();
    writer.startElement(rootName(kind));
    writer.attribute(QStringLiteral("FormatVersion"), QString::number(formatVersion));
    writer.attribute(QStringLiteral("ProgramVersion"), programVersion());
    if (kind != Kind::Defaults) {
        writer.attribute(QStringLiteral("ProjectName"), project.ProjectName());
        writer.attribute(QStringLiteral("ProjectID"), project.ProjectID());
        // Opening a project finds the related report project by a regular expression on the
        // raw text, so the attribute is always written in this exact form.
        writeText(writer, QStringLiteral("AppRelatedProject"), project.RelatedProject());
        // A report project names itself: its menu items are imported under this id.
        if (kind == Kind::ReportProject)
            writer.attribute(QStringLiteral("ProjID"), project.ProjectID());
    }
    writer.emptyElement(QStringLiteral("Properties"));
    // The related project is left out here because the root already carries it as
    // AppRelatedProject, from where readDocument sets it. The defaults have no such attribute, so
    // they hold no related project.
    writeValues(writer, project.values(), ProjectProperty::RelatedProject);
    writeSettings(writer, project);
    if (kind != Kind::Defaults)
        writeSecrets(writer, project);
    if (kind != Kind::Defaults)
        writeCustomCode(writer, project);
    if (kind != Kind::Defaults)
        writeExtensions(writer, project);
    if (kind != Kind::Defaults)
        writePhrases(writer, project);
    // A project without a database gets no Database element, and reading it creates none.
    if (kind != Kind::Defaults && project.database())
        writeDatabase(writer, *project.database(),
                      project.secrets().records.value(databasePasswordName).fileText);
    if (kind != Kind::Defaults)
        writeRelationships(writer, project);
    if (kind != Kind::Defaults)
        writeMenuItems(writer, project);
    // Closes the root, after the escaped names of the last child have been written to that child.
    writer.endElement();
    xml.writeEndDocument();
    const QString failure = writer.finish();
    if (error)
        *error = failure;
    // On failure nothing of the unfinished document is handed out, so it cannot be saved by
    // mistake.
    return failure.isEmpty() ? bytes : QByteArray();
}

QString saveBytes(const QByteArray &bytes, const QString &path,
                  QFileDevice::Permissions permissions)
{
    // Unbuffered, so that a write the disk cuts short is seen here: the buffered device
    // would lose its flush's failure when the file is committed.
    QSaveFile file(path);
    // Cleared before each operation, so that the number read after a failure belongs to that
    // operation.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWrite(path, systemCause(file, errno));
    // Empty permissions mean that none are to be set. Otherwise they are set before the first byte
    // is written, so the content does not lie in a file with wider ones in the meantime.
    if (permissions != QFileDevice::Permissions() && !file.setPermissions(permissions)) {
        // The reason is taken before cancelWriting(), which may itself change the error.
        // Cancelling drops the temporary file and leaves the file at `path` as it was.
        const QString why = systemCause(file, errno);
        file.cancelWriting();
        return cannotWrite(path, why);
    }
    // A write may take only part of the data. If 4096 of 10000 bytes go through, the next turn
    // starts at offset 4096 with 5904 left.
    qint64 done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        // Zero counts as a failure too, as a write that makes no progress would repeat this loop
        // for ever.
        if (written <= 0) {
            const QString why = systemCause(file, errno);
            file.cancelWriting();
            return cannotWrite(path, why);
        }
        done += written;
    }
    errno = 0;
    // Only here does the new content take the place of the old file; until then QSaveFile writes
    // to a temporary one. An empty array skips the loop and commits an empty file.
    if (!file.commit())
        return cannotWrite(path, systemCause(file, errno));
    return {};
}

QString save(const Project &project, Kind kind, const QString &path)
{
    QString error;
    // The document is complete before the target is touched, so a failure in building it leaves
    // the file alone. An empty return means the file was saved.
    const QByteArray bytes = write(project, kind, &error);
    return error.isEmpty() ? saveBytes(bytes, path) : error;
}

ReadResult readBytes(const QByteArray &bytes, const QString &pathForMessages)
{
    // The path is not opened; it only names the file in messages.
    Reader reader(bytes, pathForMessages);
    return reader.readDocument();
}

ReadResult read(const QString &path)
{
    // Declared before the reader, which keeps a pointer to it and reads from it during the whole
    // pass.
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        ReadResult result;
        result.error = QStringLiteral("The project file \"%1\" cannot be read: %2.")
                           .arg(path, systemCause(file, errno));
        return result;
    }
    Reader reader(&file, path);
    return reader.readDocument();
}

QString readInto(Project &project, const QByteArray &bytes, const QString &pathForMessages)
{
    // The caller's project is changed in place, and an empty return means the document was read to
    // its end.
    Reader reader(bytes, pathForMessages);
    return reader.readInto(project);
}

} // namespace Model::ProjectFile
