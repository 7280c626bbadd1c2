#include "model/ProjectFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QSet>

#include <algorithm>
#include <functional>

namespace Model::ProjectFile {

namespace {

const QString projectRoot = QStringLiteral("VarnistoProject");
const QString reportRoot = QStringLiteral("VarnistoReportProject");
const QString defaultsRoot = QStringLiteral("VarnistoDefaults");

const QString databasePasswordName = QStringLiteral("DbPWD");

// Settings never written into the file: secrets, and run-time switches.
bool isUnsavedSetting(const QString &lowerName)
{
    return lowerName == QLatin1String("gitpassword") || lowerName == QLatin1String("genall");
}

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
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("2021.0.3") : version;
}

void writeValues(QXmlStreamWriter &xml, const PropertyValues &values, int skipIndex = -1)
{
    for (const auto &[index, value] : values.entries()) {
        const PropertyDef &def = values.table().at(index);
        if (index != skipIndex && def.persisted)
            xml.writeAttribute(def.name, Properties::toText(value));
    }
}

void writeText(QXmlStreamWriter &xml, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        xml.writeAttribute(name, value);
}

void writeNumber(QXmlStreamWriter &xml, const QString &name, int value)
{
    if (value != 0)
        xml.writeAttribute(name, QString::number(value));
}

void writeFlag(QXmlStreamWriter &xml, const QString &name, bool value)
{
    if (value)
        xml.writeAttribute(name, QStringLiteral("True"));
}

// Facts of the database that only the generation script reads.
void writeSchemaFacts(QXmlStreamWriter &xml, const FieldSchemaFacts &facts)
{
    writeNumber(xml, QStringLiteral("Precision"), facts.precision);
    writeNumber(xml, QStringLiteral("Scale"), facts.scale);
    writeFlag(xml, QStringLiteral("HasDbDefault"), facts.hasDefault);
    writeText(xml, QStringLiteral("DbDefault"), facts.defaultValue);
    writeFlag(xml, QStringLiteral("AutoIncrement"), facts.autoIncrement);
    writeFlag(xml, QStringLiteral("Unique"), facts.unique);
}

// One element per key and one per column pair, so that no name needs escaping.
void writeForeignKeys(QXmlStreamWriter &xml, const ForeignKeys &keys)
{
    for (const ForeignKey &key : keys) {
        xml.writeStartElement(QStringLiteral("ForeignKey"));
        writeText(xml, QStringLiteral("Name"), key.name);
        writeText(xml, QStringLiteral("RefSchema"), key.referencedSchema);
        xml.writeAttribute(QStringLiteral("RefObject"), key.referencedObject);
        for (qsizetype i = 0; i < key.fields.size(); ++i) {
            xml.writeEmptyElement(QStringLiteral("Column"));
            xml.writeAttribute(QStringLiteral("Name"), key.fields[i]);
            xml.writeAttribute(QStringLiteral("RefName"), key.referencedFields.value(i));
        }
        xml.writeEndElement();
    }
}

// The order numbers are left out where reading gives the same number back: the next one in
// file order (Tables::append and Fields::append number an item without one so).
void writeField(QXmlStreamWriter &xml, const Field &field, int implicitPosition)
{
    xml.writeEmptyElement(QStringLiteral("Field"));
    xml.writeAttribute(QStringLiteral("Name"), field.Name());
    writeNumber(xml, QStringLiteral("AdoType"), field.AdoType());
    writeNumber(xml, QStringLiteral("Attributes"), field.Attributes());
    writeNumber(xml, QStringLiteral("Size"), field.Size());
    writeText(xml, QStringLiteral("NativeType"), field.NativeType());
    writeNumber(xml, QStringLiteral("NativeTypeCode"), field.NativeTypeCode());
    if (!field.Supported())
        xml.writeAttribute(QStringLiteral("Supported"), QStringLiteral("False"));
    if (field.NotNull())
        xml.writeAttribute(QStringLiteral("NotNull"), QStringLiteral("True"));
    if (field.NotUpdatable())
        xml.writeAttribute(QStringLiteral("NotUpdatable"), QStringLiteral("True"));
    writeText(xml, QStringLiteral("Expression"), field.Expression());
    writeText(xml, QStringLiteral("CustomFieldSql"), field.CustomFieldSql());
    writeText(xml, QStringLiteral("FldVar"), field.FldVar());
    writeSchemaFacts(xml, field.schemaFacts());
    writeValues(xml, field.values(), field.Position() == implicitPosition ? int(FieldProperty::Position) : -1);
}

void writeTable(QXmlStreamWriter &xml, const Table &table, int implicitOrder)
{
    xml.writeStartElement(QStringLiteral("Table"));
    xml.writeAttribute(QStringLiteral("TblName"), table.TblName());
    xml.writeAttribute(QStringLiteral("TblType"), table.TblType());
    writeText(xml, QStringLiteral("LinkDbID"), table.LinkDbID());
    writeText(xml, QStringLiteral("TblSchema"), table.TblSchema());
    writeText(xml, QStringLiteral("TblVar"), table.TblVar());
    writeText(xml, QStringLiteral("ErrorText"), table.ErrorText());
    if (!table.Loaded())
        xml.writeAttribute(QStringLiteral("Loaded"), QStringLiteral("False"));
    writeValues(xml, table.values(), table.TblOrder() == implicitOrder ? int(TableProperty::TblOrder) : -1);
    int position = 0;
    for (const auto &field : table.fields()->items())
        writeField(xml, *field, ++position);
    writeForeignKeys(xml, table.foreignKeys());
    xml.writeEndElement();
}

void writeDatabase(QXmlStreamWriter &xml, const Database &database, const QString &secretText)
{
    xml.writeStartElement(QStringLiteral("Database"));
    writeValues(xml, database.values());
    // What the last connection learnt, so that a project opened without connecting knows its
    // kind of database; the password only as the secret service hands it out (sealed or none).
    writeText(xml, QStringLiteral("DbProvider"), database.DbProvider());
    writeText(xml, QStringLiteral("ServerVersion"), database.ServerVersion());
    writeText(xml, QStringLiteral("QuoteStart"), database.QuoteStart());
    writeText(xml, QStringLiteral("QuoteEnd"), database.QuoteEnd());
    writeText(xml, QStringLiteral("DbPWDSecret"), secretText);
    int highestOrder = 0;
    for (const auto &table : database.tables()->items()) {
        writeTable(xml, *table, highestOrder + 1);
        highestOrder = std::max(highestOrder, table->TblOrder());
    }
    xml.writeEndElement();
}

void writeSettings(QXmlStreamWriter &xml, const Project &project)
{
    const auto &settings = project.freeSettings();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (isUnsavedSetting(it.key()))
            continue;
        xml.writeEmptyElement(QStringLiteral("Setting"));
        xml.writeAttribute(QStringLiteral("Name"), it->first);
        xml.writeAttribute(QStringLiteral("Value"), it->second);
    }
}

// The secrets only as the secret service hands them out: sealed, or nothing when the
// desktop's keychain keeps them. The database password goes with the database.
void writeSecrets(QXmlStreamWriter &xml, const Project &project)
{
    const auto &records = project.secrets().records;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        if (it.key() == databasePasswordName || it->fileText.isEmpty())
            continue;
        xml.writeEmptyElement(QStringLiteral("Secret"));
        xml.writeAttribute(QStringLiteral("Name"), it.key());
        xml.writeAttribute(QStringLiteral("Value"), it->fileText);
    }
}

// ---- reading

class Reader
{
public:
    Reader(const QByteArray &bytes, const QString &path)
        : m_xml(bytes)
        , m_path(path)
    {
    }
    // Reads from the device block by block: a large file is never held whole, once as bytes
    // and once more decoded.
    Reader(QIODevice *device, const QString &path)
        : m_xml(device)
        , m_path(path)
    {
    }

    ReadResult readDocument();
    QString readInto(Project &project);

private:
    bool readRoot(ReadResult &result);
    void readBody(Project &project, bool withDatabase);
    void readValues(const QXmlStreamAttributes &attributes, const PropertyTable &properties,
                    const std::function<QString()> &owner, const std::function<void(int, const QVariant &)> &set);
    void readTable(Database &database);
    void readField(Table &table);
    void readForeignKey(ForeignKeys &keys);
    QString failure();
    void fail(const QString &why);
    bool flagAttribute(const QXmlStreamAttributes &attributes, const QString &name, bool fallback);
    int numberAttribute(const QXmlStreamAttributes &attributes, const QString &name);

    QXmlStreamReader m_xml;
    QString m_path;
    QString m_error;
};

void Reader::fail(const QString &why)
{
    if (m_error.isEmpty())
        m_error = why;
    m_xml.raiseError(why);
}

QString Reader::failure()
{
    const QString name = QFileInfo(m_path).fileName();
    if (!m_error.isEmpty())
        return QStringLiteral("The project file \"%1\" is damaged: %2 (line %3).")
            .arg(name, m_error)
            .arg(m_xml.lineNumber());
    if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("The project file \"%1\" is truncated: it ends before its last element (line %2). "
                              "It was not opened.")
            .arg(name)
            .arg(m_xml.lineNumber());
    return QStringLiteral("The project file \"%1\" is damaged: %2 (line %3, column %4).")
        .arg(name, m_xml.errorString())
        .arg(m_xml.lineNumber())
        .arg(m_xml.columnNumber());
}

bool Reader::readRoot(ReadResult &result)
{
    const QString name = QFileInfo(m_path).fileName();
    if (!m_xml.readNextStartElement()) {
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_xml.characterOffset() == 0)
            result.error = QStringLiteral("The project file \"%1\" is empty.").arg(name);
        else if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            result.error = failure();
        else
            result.error = QStringLiteral("The file \"%1\" is not a Varnisto project file.").arg(name);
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
    const int version = m_xml.attributes().value(QLatin1String("FormatVersion")).toInt(&ok);
    if (!ok || version < 1) {
        result.error = QStringLiteral("The project file \"%1\" is damaged: it names no valid format version.").arg(name);
        return false;
    }
    if (version > formatVersion) {
        result.error = QStringLiteral("The project file \"%1\" has format version %2, newer than this program reads "
                                      "(version %3). Open it with a newer version of Varnisto.")
                           .arg(name)
                           .arg(version)
                           .arg(formatVersion);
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
    const QXmlStreamAttributes attributes = m_xml.attributes();
    project->SetProjectName(attributes.value(QLatin1String("ProjectName")).toString());
    const QString id = attributes.value(QLatin1String("ProjectID")).toString();
    if (!id.isEmpty())
        project->SetProjectID(id);
    project->SetRelatedProject(attributes.value(QLatin1String("AppRelatedProject")).toString());
    readBody(*project, true);
    if (m_xml.hasError()) {
        result.error = failure();
        return result;
    }
    project->setModified(false);
    result.project = std::move(project);
    return result;
}

QString Reader::readInto(Project &project)
{
    ReadResult result;
    if (!readRoot(result))
        return result.error;
    readBody(project, false);
    return m_xml.hasError() ? failure() : QString();
}

void Reader::readBody(Project &project, bool withDatabase)
{
    while (m_xml.readNextStartElement()) {
        const auto element = m_xml.name();
        if (element == QLatin1String("Properties")) {
            readValues(m_xml.attributes(), Schemas::project(), [] { return QStringLiteral("the project"); },
                       [&project](int index, const QVariant &value) { project.setValue(index, value); });
            m_xml.skipCurrentElement();
        } else if (element == QLatin1String("Setting")) {
            const QXmlStreamAttributes attributes = m_xml.attributes();
            const QString name = attributes.value(QLatin1String("Name")).toString();
            if (name.isEmpty())
                return fail(QStringLiteral("a setting has no name"));
            project.setSetting(name, attributes.value(QLatin1String("Value")).toString());
            m_xml.skipCurrentElement();
        } else if (element == QLatin1String("Secret") && withDatabase) {
            const QXmlStreamAttributes attributes = m_xml.attributes();
            const QString name = attributes.value(QLatin1String("Name")).toString();
            if (!name.isEmpty())
                project.secrets().records[name].fileText = attributes.value(QLatin1String("Value")).toString();
            m_xml.skipCurrentElement();
        } else if (element == QLatin1String("Database") && withDatabase) {
            auto database = project.createDatabase();
            const QXmlStreamAttributes attributes = m_xml.attributes();
            readValues(attributes, Schemas::database(), [] { return QStringLiteral("the database"); },
                       [&database](int index, const QVariant &value) { database->setValue(index, value); });
            database->setServerFacts(attributes.value(QLatin1String("DbProvider")).toString(),
                                     attributes.value(QLatin1String("ServerVersion")).toString(),
                                     attributes.value(QLatin1String("QuoteStart")).toString(),
                                     attributes.value(QLatin1String("QuoteEnd")).toString());
            project.secrets().records[databasePasswordName].fileText =
                attributes.value(QLatin1String("DbPWDSecret")).toString();
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == QLatin1String("Table"))
                    readTable(*database);
                else
                    m_xml.skipCurrentElement();
            }
        } else {
            m_xml.skipCurrentElement();
        }
    }
    // Anything after the root element makes the file damaged; reading on finds it.
    while (!m_xml.atEnd() && !m_xml.hasError())
        m_xml.readNext();
}

void Reader::readValues(const QXmlStreamAttributes &attributes, const PropertyTable &properties,
                        const std::function<QString()> &owner, const std::function<void(int, const QVariant &)> &set)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        const int index = properties.indexOfExact(attribute.name());
        if (index < 0)
            continue; // a fact, or a property this version does not know: left out
        bool ok = true;
        const QVariant value = Properties::convert(properties.at(index).type, attribute.value().toString(), &ok);
        if (!ok)
            return fail(QStringLiteral("the value \"%1\" of %2 of %3 does not fit its type")
                            .arg(attribute.value().toString(), attribute.name().toString(), owner()));
        set(index, value);
    }
}

bool Reader::flagAttribute(const QXmlStreamAttributes &attributes, const QString &name, bool fallback)
{
    const auto text = attributes.value(name);
    if (text.isEmpty())
        return fallback;
    bool ok = true;
    const bool value = Properties::convert(PropertyType::Bool, text.toString(), &ok).toBool();
    if (!ok)
        fail(QStringLiteral("the value \"%1\" of %2 is no flag").arg(text.toString(), name));
    return value;
}

int Reader::numberAttribute(const QXmlStreamAttributes &attributes, const QString &name)
{
    const auto text = attributes.value(name);
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("the value \"%1\" of %2 is no whole number").arg(text.toString(), name));
    return value;
}

void Reader::readTable(Database &database)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString name = attributes.value(QLatin1String("TblName")).toString();
    const QString type = attributes.value(QLatin1String("TblType")).toString();
    if (name.isEmpty() || type.isEmpty())
        return fail(QStringLiteral("an object has no name or kind"));
    auto table = std::make_shared<Table>(name, type, database.tables()->tracker());
    table->reserveValues(size_t(attributes.size()) + 1);
    table->setLinkDbId(attributes.value(QLatin1String("LinkDbID")).toString());
    table->setSchema(attributes.value(QLatin1String("TblSchema")).toString());
    table->setVar(attributes.value(QLatin1String("TblVar")).toString());
    table->setErrorText(attributes.value(QLatin1String("ErrorText")).toString());
    table->setLoaded(flagAttribute(attributes, QStringLiteral("Loaded"), true));
    readValues(attributes, Schemas::table(), [&name] { return QStringLiteral("the object ") + name; },
               [&table](int index, const QVariant &value) { table->loadValue(index, value); });
    ForeignKeys keys;
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("ForeignKey")) {
            readForeignKey(keys);
            continue;
        }
        if (m_xml.name() == QLatin1String("Field"))
            readField(*table);
        m_xml.skipCurrentElement();
    }
    table->setForeignKeys(std::move(keys));
    database.tables()->append(table);
}

void Reader::readField(Table &table)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString name = attributes.value(QLatin1String("Name")).toString();
    if (name.isEmpty())
        return fail(QStringLiteral("a field of the object %1 has no name").arg(table.TblName()));
    auto field = std::make_shared<Field>(name, table.fields()->tracker());
    // Every attribute may be a value, and appending gives the field its order number after them.
    field->reserveValues(size_t(attributes.size()) + 1);
    field->SetAdoType(numberAttribute(attributes, QStringLiteral("AdoType")));
    field->SetAttributes(numberAttribute(attributes, QStringLiteral("Attributes")));
    field->SetSize(numberAttribute(attributes, QStringLiteral("Size")));
    field->SetNativeType(attributes.value(QLatin1String("NativeType")).toString());
    field->SetNativeTypeCode(numberAttribute(attributes, QStringLiteral("NativeTypeCode")));
    field->SetSupported(flagAttribute(attributes, QStringLiteral("Supported"), true));
    field->SetNotNull(flagAttribute(attributes, QStringLiteral("NotNull"), false));
    field->SetNotUpdatable(flagAttribute(attributes, QStringLiteral("NotUpdatable"), false));
    field->SetExpression(attributes.value(QLatin1String("Expression")).toString());
    field->SetCustomFieldSql(attributes.value(QLatin1String("CustomFieldSql")).toString());
    field->SetFldVar(attributes.value(QLatin1String("FldVar")).toString());
    FieldSchemaFacts facts;
    facts.precision = numberAttribute(attributes, QStringLiteral("Precision"));
    facts.scale = numberAttribute(attributes, QStringLiteral("Scale"));
    facts.hasDefault = flagAttribute(attributes, QStringLiteral("HasDbDefault"), false);
    facts.defaultValue = attributes.value(QLatin1String("DbDefault")).toString();
    facts.autoIncrement = flagAttribute(attributes, QStringLiteral("AutoIncrement"), false);
    facts.unique = flagAttribute(attributes, QStringLiteral("Unique"), false);
    field->setSchemaFacts(facts);
    readValues(attributes, Schemas::field(),
               [&] { return QStringLiteral("the field %1.%2").arg(table.TblName(), name); },
               [&field](int index, const QVariant &value) { field->loadValue(index, value); });
    table.fields()->append(field);
}

// Reads the element to its end.
void Reader::readForeignKey(ForeignKeys &keys)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    ForeignKey key;
    key.name = attributes.value(QLatin1String("Name")).toString();
    key.referencedSchema = attributes.value(QLatin1String("RefSchema")).toString();
    key.referencedObject = attributes.value(QLatin1String("RefObject")).toString();
    if (key.referencedObject.isEmpty())
        return fail(QStringLiteral("a foreign key names no object"));
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("Column")) {
            const QXmlStreamAttributes column = m_xml.attributes();
            key.fields.append(column.value(QLatin1String("Name")).toString());
            key.referencedFields.append(column.value(QLatin1String("RefName")).toString());
        }
        m_xml.skipCurrentElement();
    }
    keys.push_back(std::move(key));
}

} // namespace

QByteArray write(const Project &project, Kind kind)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(rootName(kind));
    xml.writeAttribute(QStringLiteral("FormatVersion"), QString::number(formatVersion));
    xml.writeAttribute(QStringLiteral("ProgramVersion"), programVersion());
    if (kind != Kind::Defaults) {
        xml.writeAttribute(QStringLiteral("ProjectName"), project.ProjectName());
        xml.writeAttribute(QStringLiteral("ProjectID"), project.ProjectID());
        // Opening a project finds the related report project by a regular expression on the
        // raw text, so the attribute is always written in this exact form.
        writeText(xml, QStringLiteral("AppRelatedProject"), project.RelatedProject());
    }
    xml.writeEmptyElement(QStringLiteral("Properties"));
    writeValues(xml, project.values(), ProjectProperty::RelatedProject);
    writeSettings(xml, project);
    if (kind != Kind::Defaults)
        writeSecrets(xml, project);
    if (kind != Kind::Defaults && project.database())
        writeDatabase(xml, *project.database(), project.secrets().records.value(databasePasswordName).fileText);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QString saveBytes(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, why);
    }
    if (!file.commit())
        return QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, file.errorString());
    return {};
}

QString save(const Project &project, Kind kind, const QString &path)
{
    return saveBytes(write(project, kind), path);
}

ReadResult readBytes(const QByteArray &bytes, const QString &pathForMessages)
{
    Reader reader(bytes, pathForMessages);
    return reader.readDocument();
}

ReadResult read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReadResult result;
        result.error = QStringLiteral("The project file \"%1\" cannot be read: %2.").arg(path, file.errorString());
        return result;
    }
    Reader reader(&file, path);
    return reader.readDocument();
}

QString readInto(Project &project, const QByteArray &bytes, const QString &pathForMessages)
{
    Reader reader(bytes, pathForMessages);
    return reader.readInto(project);
}

} // namespace Model::ProjectFile
