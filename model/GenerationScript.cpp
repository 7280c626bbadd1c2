/*
 * Turns a project into one JSON document for the generator and writes it to a private temporary
 * folder. The path runs from write through content, which checks the project's settings and
 * collects the parts, to writeFile. Progress lines go out through say, which also asks whether the
 * user has aborted, so each call to it is a point where the work can stop. On success the caller
 * owns the file and has to hand its path to removeGenerationScript; on failure or abort the result
 * is an empty path.
 */
#include "model/GenerationScript.h"

#include "model/ChartDefaults.h"

#include "model/ExtensionsScript.h"
#include "model/OutputPages.h"
#include "model/ProjectLocales.h"
#include "model/Project.h"
#include "model/TemplateCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace Model {

namespace {

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit as well, or even its owner could not open files in it.
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;

// A number or a text is written when it holds something: the generator reads a missing key as
// 0 or empty, which keeps the script of a large project small. A boolean is always written, on
// or off, since some of them are on unless the script says otherwise.
void addProperties(QJsonObject &object, const PropertyValues &values)
{
    const PropertyTable &table = values.table();
    for (int i = 0; i < table.count(); ++i) {
        const QVariant value = values.value(i);
        const QString &name = table.at(i).name;
        switch (table.at(i).type) {
        case PropertyType::Bool:
            object.insert(name, value.toBool());
            break;
        case PropertyType::Int:
        case PropertyType::Int64:
            if (value.toLongLong() != 0)
                object.insert(name, double(value.toLongLong()));
            break;
        case PropertyType::Text:
            if (!value.toString().isEmpty())
                object.insert(name, value.toString());
            break;
        }
    }
}

// The project's other files, the pages of a table and the pages of a chart all pass through here,
// so the generator reads one set of keys for the three. An empty list gives an empty array.
QJsonArray filesArray(const OtherFiles &files)
{
    QJsonArray array;
    for (const auto &file : files.items())
        array.append(QJsonObject{{QStringLiteral("Id"), file->Id()},
                                 {QStringLiteral("FileName"), file->FileName()},
                                 {QStringLiteral("FullPath"), file->FullPath()},
                                 {QStringLiteral("Output"), file->Output()},
                                 {QStringLiteral("NoHeaderFooter"), file->NoHeaderFooter()},
                                 {QStringLiteral("Remark"), file->Remark()}});
    return array;
}

// The columns go out as arrays, so a key over several columns remains one entry.
QJsonArray foreignKeysArray(const ForeignKeys &keys)
{
    QJsonArray array;
    for (const ForeignKey &key : keys)
        array.append(QJsonObject{{QStringLiteral("Name"), key.name},
                                 {QStringLiteral("Fields"), QJsonArray::fromStringList(key.fields)},
                                 {QStringLiteral("ReferencedSchema"), key.referencedSchema},
                                 {QStringLiteral("ReferencedObject"), key.referencedObject},
                                 {QStringLiteral("ReferencedFields"),
                                  QJsonArray::fromStringList(key.referencedFields)}});
    return array;
}

// Names from the project go to the console as one plain line each.
// Every menu item with the keys template/README.md lists; the generator builds the tree.
QJsonArray menuArray(const Menus &menus)
{
    QJsonArray array;
    for (const auto &item : menus.items()) {
        // The array is flat, and Id with ParentId carries the hierarchy.
        const KTVMenuItemValues &v = item->values();
        array.append(QJsonObject{{QStringLiteral("Id"), v.id},
                                 {QStringLiteral("ParentId"), v.parentId},
                                 {QStringLiteral("Text"), v.text},
                                 {QStringLiteral("Url"), v.url},
                                 {QStringLiteral("CustomUrl"), v.customUrl},
                                 {QStringLiteral("DisplayOrder"), v.displayOrder},
                                 {QStringLiteral("Show"), v.show},
                                 {QStringLiteral("Group"), v.group},
                                 {QStringLiteral("Navbar"), v.navbar},
                                 {QStringLiteral("IconClass"), v.iconClass},
                                 {QStringLiteral("Anonymous"), v.anonymous},
                                 {QStringLiteral("Source"), v.source},
                                 {QStringLiteral("Type"), item->Type()}});
    }
    return array;
}

// A run of control characters becomes a single space, so a table name of "A", a line break and "B"
// is shown as "A B" and cannot split a progress line in two.
QString plain(const QString &text)
{
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x1f\\x7f]+"));
    return QString(text).replace(controls, QStringLiteral(" "));
}

// Prefers the user's runtime folder and falls back to a folder in the cache, which is made when
// needed.
QString privateBaseFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          QStringLiteral("/Varnisto");
    // The result is not tested here. If the folder could not be made, creating the temporary
    // folder in writeFile fails and reports it.
    QDir().mkpath(cache);
    return cache;
}

// Every property of the chart, empty ones included, so that the generator finds each key.
QJsonObject allProperties(const PropertyValues &values)
{
    QJsonObject object;
    const PropertyTable &table = values.table();
    for (int i = 0; i < table.count(); ++i)
        object.insert(table.at(i).name, QJsonValue::fromVariant(values.value(i)));
    return object;
}

// Names the type held by the variant so that the generator can tell the number 1 from the text
// "1". Types other than bool, int and double are named "text".
QString settingTypeName(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("bool");
    case QMetaType::Int:
        return QStringLiteral("int");
    case QMetaType::Double:
        return QStringLiteral("double");
    default:
        return QStringLiteral("text");
    }
}

QJsonArray chartExtensionSettings(const Extensions &extensions, const QString &table,
                                  const QString &chart)
{
    QJsonArray array;
    for (const auto &stored : extensions.settings()) {
        // Level, table and chart must all match, because the same list also holds settings of
        // other levels and of other charts. The comparison is case-sensitive.
        if (stored.key.level != ExtensionLevel::Chart || stored.key.table != table ||
            stored.key.item != chart)
            continue;
        array.append(QJsonObject{{QStringLiteral("Extension"), stored.key.extension},
                                 {QStringLiteral("Name"), stored.key.name},
                                 {QStringLiteral("Type"), settingTypeName(stored.value)},
                                 {QStringLiteral("Value"), QJsonValue::fromVariant(stored.value)}});
    }
    return array;
}

QJsonArray dashboardItemsArray(const Table &table)
{
    QJsonArray array;
    for (const auto &item : table.dashboardItems())
        array.append(QJsonObject{{QStringLiteral("Key"), item->Key()},
                                 {QStringLiteral("Kind"), item->Kind()},
                                 {QStringLiteral("ObjectName"), item->ObjectName()},
                                 {QStringLiteral("ChartName"), item->ChartName()},
                                 {QStringLiteral("Width"), item->Width()},
                                 {QStringLiteral("Height"), item->Height()}});
    return array;
}

// Settings may hold a boolean or a text. A boolean true converts to "true" and passes, as do "
// TRUE " and "1"; "yes" and an unset value count as false.
bool isTrue(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           text == QLatin1String("1");
}

} // namespace

GenerationScript::GenerationScript(const Project &project, const QString &projectFile,
                                   KTVLineSink sink, AbortCheck aborted)
    : m_project(project)
    , m_projectFile(projectFile)
    , m_sink(std::move(sink))
    , m_abortCheck(std::move(aborted))
{}

// Returns whether to go on. The line is sent before the abort check, so it still appears when the
// abort is noticed in the same call.
bool GenerationScript::say(const QString &line)
{
    if (m_sink)
        m_sink(plain(line));
    if (m_abortCheck && m_abortCheck())
        m_aborted = true;
    return !m_aborted;
}

// An empty result stands for a failure or an abort. Failures set m_error, while an abort leaves it
// as it was, so the two can be told apart.
QString GenerationScript::write()
{
    if (!say(QStringLiteral("Writing the generation script...")))
        return {};
    const std::optional<QJsonObject> script = content();
    if (!script)
        return {};
    const QString path = writeFile(QJsonDocument(*script).toJson(QJsonDocument::Compact));
    if (path.isEmpty())
        return {};
    if (!say(QStringLiteral("Generation script written."))) {
        // An abort noticed at this point comes after the file was written. It may hold the
        // database password, so it is deleted before returning.
        removeGenerationScript(path);
        return {};
    }
    return path;
}

// Gives no value when a required setting is absent or when the user aborts between two tables.
std::optional<QJsonObject> GenerationScript::content()
{
    const QString templateFile = m_project.TemplateFile();
    const QString projectFolder = m_project.ProjectFolder();
    // The checks form one chain, so the user sees the first problem only. The database test also
    // protects databaseObject and the loop over the tables, which use the pointer without a test.
    if (templateFile.isEmpty())
        m_error = QStringLiteral("Please specify template file.");
    else if (projectFolder.trimmed().isEmpty())
        m_error = QStringLiteral("Please specify project folder.");
    else if (!m_project.database())
        m_error = QStringLiteral("Please select a database first.");
    if (!m_error.isEmpty())
        return std::nullopt;

    // Paths are made absolute because the script lies in a temporary folder, and a relative path
    // would be resolved from there.
    const QString templatePath = QFileInfo(templateFile).absoluteFilePath();
    QJsonObject script{
        {QStringLiteral("FormatVersion"), 1},
        {QStringLiteral("GenAll"), isTrue(m_project.setting(QStringLiteral("GenAll")))},
        {QStringLiteral("TemplateFile"), templatePath},
        {QStringLiteral("TemplateCacheFolder"), templateCacheFolder(templatePath)},
        {QStringLiteral("ProjectFolder"), QFileInfo(projectFolder).absoluteFilePath()},
        {QStringLiteral("Project"), projectObject()},
        {QStringLiteral("Database"), databaseObject()},
        {QStringLiteral("OtherFiles"), filesArray(*m_project.otherFiles())}};
    QJsonArray objects;
    const auto tables = m_project.database()->tables();
    // Item counts from 1, so the loop runs up to and including Count.
    for (int i = 1; i <= tables->Count(); ++i) {
        const auto table = std::static_pointer_cast<Table>(tables->Item(i));
        // All tables go into the script, but only those with output are announced. The abort check
        // is part of that announcement, so a table without output does not trigger one.
        if (OutputPages::isGenerated(*table) &&
            !say(QStringLiteral("Preparing ") + table->TblName()))
            return std::nullopt;
        objects.append(tableObject(*table));
    }
    // QJsonObject sorts its keys, so the order of these inserts has no effect on the file.
    script.insert(QStringLiteral("Objects"), objects);
    script.insert(QStringLiteral("LinkDatabases"),
                  linkDatabasesScript(*m_project.linkDatabases(), m_projectFile));
    script.insert(QStringLiteral("Languages"), languagesScript(m_project));
    script.insert(QStringLiteral("Menu"), menuArray(*m_project.menus()));
    script.insert(QStringLiteral("Relationships"), m_project.relationships()->toJson());
    script.insert(QStringLiteral("CustomCode"), m_project.customCode().toJson());
    script.insert(QStringLiteral("CaptionPhrases"), m_project.language()->toJson());
    script.insert(QStringLiteral("Extensions"), extensionsScript(m_project));
    script.insert(QStringLiteral("TagTemplates"), tagTemplatesScript(m_project));
    return script;
}

QJsonObject GenerationScript::projectObject() const
{
    QJsonObject object{{QStringLiteral("ProjectName"), m_project.ProjectName()},
                       {QStringLiteral("ProjectID"), m_project.ProjectID()}};
    addProperties(object, m_project.values());
    // This comes after addProperties because insert replaces an existing key, so the trimmed text
    // wins. The key is written even when the text is empty.
    object.insert(QStringLiteral("WebServerGroup"),
                  m_project.setting(QStringLiteral("WebServerGroup")).toString().trimmed());
    object.insert(QStringLiteral("LogSettings"), logSettingsObject());
    return object;
}

// The audit trail's and the e-mail log's table and column names, which the project keeps as
// settings by name; only these (other settings by name may hold secrets).
QJsonObject GenerationScript::logSettingsObject() const
{
    static const char *const names[] = {"AuditDateTime",
                                        "AuditScript",
                                        "AuditUser",
                                        "AuditAction",
                                        "AuditTable",
                                        "AuditField",
                                        "AuditKeyValue",
                                        "AuditOldValue",
                                        "AuditNewValue",
                                        "EmailLogTable",
                                        "EmailLogFieldDateTime",
                                        "EmailLogFieldIp",
                                        "EmailLogFieldSender",
                                        "EmailLogFieldRecipient",
                                        "EmailLogFieldSubject",
                                        "EmailLogFieldMessage"};
    QJsonObject settings;
    for (const char *name : names) {
        const QVariant value = m_project.setting(QLatin1String(name));
        // A null value is left out. An empty text is not null in Qt 6, so it is written as an
        // empty string.
        if (!value.isNull())
            settings.insert(QLatin1String(name), value.toString());
    }
    return settings;
}

QJsonObject GenerationScript::databaseObject() const
{
    const auto database = m_project.database();
    QJsonObject object;
    addProperties(object, database->values());
    // Inserted after the general properties so that the absolute path replaces a relative one
    // stored under the same name.
    object.insert(QStringLiteral("DbPhyPath"), absoluteDatabaseFile());
    object.insert(QStringLiteral("DbProvider"), database->DbProvider());
    object.insert(QStringLiteral("ServerVersion"), database->ServerVersion());
    object.insert(QStringLiteral("QuoteStart"), database->QuoteStart());
    object.insert(QStringLiteral("QuoteEnd"), database->QuoteEnd());
    return object;
}

// The generator reads relative paths from the script's own folder, which is private and
// temporary: a relative database file is made absolute here, from the project file's folder.
QString GenerationScript::absoluteDatabaseFile() const
{
    const QString file = m_project.database()->DbPhyPath();
    // An empty path is returned as it is; joined to the base folder it would turn into the folder
    // itself.
    if (file.isEmpty() || QFileInfo(file).isAbsolute())
        return file;
    // A project without a file has no folder to start from, so the current folder is used instead.
    const QDir base =
        m_projectFile.isEmpty() ? QDir::current() : QFileInfo(m_projectFile).absoluteDir();
    // With the project file in /work/shop, the path "../data/a.db" becomes "/work/data/a.db".
    return QDir::cleanPath(base.absoluteFilePath(file));
}

QJsonObject GenerationScript::tableObject(const Table &table) const
{
    QJsonObject object;
    addProperties(object, table.values());
    // These keys are written even when the value is empty or zero, in contrast to what
    // addProperties does with numbers and texts.
    object.insert(QStringLiteral("TblName"), table.TblName());
    object.insert(QStringLiteral("TblType"), table.TblType());
    object.insert(QStringLiteral("TblVar"), table.TblVar());
    object.insert(QStringLiteral("TblSchema"), table.TblSchema());
    object.insert(QStringLiteral("LinkDbID"), table.LinkDbID());
    object.insert(QStringLiteral("Loaded"), table.Loaded());
    object.insert(QStringLiteral("ErrorText"), table.ErrorText());
    object.insert(QStringLiteral("ForeignKeys"), foreignKeysArray(table.foreignKeys()));
    QJsonArray fields;
    // The fields go in the order the user gave them, so every page lists them that way.
    const auto &tableFields = *table.fields();
    // Item follows the positions, while items() would give database order. The cast relies on the
    // list holding Field objects, which is all that Fields::append accepts.
    for (int i = 1; i <= tableFields.Count(); ++i)
        fields.append(fieldObject(*std::static_pointer_cast<Field>(tableFields.Item(i))));
    object.insert(QStringLiteral("Fields"), fields);
    object.insert(QStringLiteral("OutputPages"), filesArray(*table.outputPages()));
    QJsonArray charts;
    for (const auto &chart : table.charts()->ordered())
        charts.append(chartObject(table, *chart));
    object.insert(QStringLiteral("Charts"), charts);
    object.insert(QStringLiteral("DashboardItems"), dashboardItemsArray(table));
    return object;
}

QJsonObject GenerationScript::chartObject(const Table &table, const Chart &chart) const
{
    // The stored values go in first, and the inserts below replace those of the same name with the
    // values that take effect.
    QJsonObject object = allProperties(chart.values());
    // The effective values are worked out from the chart together with the table's fields, so both
    // are passed.
    const EffectiveChartValues effective = effectiveChartValues(chart, *table.fields());
    object.insert(QStringLiteral("Name"), chart.Name());
    object.insert(QStringLiteral("SummaryFunction"), effective.summaryFunction);
    object.insert(QStringLiteral("BackgroundColor"), effective.backgroundColor);
    object.insert(QStringLiteral("SeriesType"), effective.seriesType);
    object.insert(QStringLiteral("OutputPages"), filesArray(*chart.outputPages()));
    // Settings are looked up by table and chart name, so two charts with the same name in
    // different tables keep their own.
    object.insert(QStringLiteral("ExtensionSettings"),
                  chartExtensionSettings(*m_project.extensions(), table.TblName(), chart.Name()));
    return object;
}

QJsonObject GenerationScript::fieldObject(const Field &field) const
{
    QJsonObject object;
    addProperties(object, field.values());
    const FieldSchemaFacts &facts = field.schemaFacts();
    // The facts are written in full, so a size of 0 appears as 0 and is not dropped as an editable
    // number would be.
    object.insert(QStringLiteral("Name"), field.Name());
    object.insert(QStringLiteral("FldVar"), field.FldVar());
    object.insert(QStringLiteral("AdoType"), field.AdoType());
    object.insert(QStringLiteral("Attributes"), field.Attributes());
    object.insert(QStringLiteral("Size"), field.Size());
    object.insert(QStringLiteral("NativeType"), field.NativeType());
    object.insert(QStringLiteral("NativeTypeCode"), field.NativeTypeCode());
    // The name is resolved here, so for type 3 without a native name the generator receives
    // "adInteger" and needs no table of codes.
    object.insert(QStringLiteral("FldTypeName"), field.FldTypeName());
    object.insert(QStringLiteral("Supported"), field.Supported());
    object.insert(QStringLiteral("NotNull"), field.NotNull());
    object.insert(QStringLiteral("NotUpdatable"), field.NotUpdatable());
    object.insert(QStringLiteral("Expression"), field.Expression());
    object.insert(QStringLiteral("CustomFieldSql"), field.CustomFieldSql());
    object.insert(QStringLiteral("Precision"), facts.precision);
    object.insert(QStringLiteral("Scale"), facts.scale);
    // The database fills the column itself when an insert leaves it out: a default or a
    // number of its own (auto-increment, identity, SQLite's row id).
    object.insert(QStringLiteral("HasDefault"), facts.hasDefault || facts.autoIncrement);
    // This can be empty while HasDefault is true, since an auto-increment column counts as having
    // a default without any default text.
    object.insert(QStringLiteral("DatabaseDefault"), facts.defaultValue);
    object.insert(QStringLiteral("AutoIncrement"), facts.autoIncrement);
    object.insert(QStringLiteral("Unique"), facts.unique);
    return object;
}

// Returns the path of the finished file, or an empty string with m_error set.
QString GenerationScript::writeFile(const QByteArray &json)
{
    // QTemporaryDir replaces the six X characters with a unique ending and deletes the folder when
    // it goes out of scope, so the early returns below leave nothing behind.
    QTemporaryDir folder(privateBaseFolder() + QLatin1Char('/') + QLatin1String(folderPrefix) +
                         QStringLiteral("XXXXXX"));
    // The permissions are set before the file is created, so the folder is closed to other users
    // by the time the content is written.
    if (!folder.isValid() || !QFile::setPermissions(folder.path(), ownerOnlyFolder)) {
        m_error = QStringLiteral("Cannot create a private folder for the generation script: %1")
                      .arg(folder.errorString());
        return {};
    }
    const QString path = folder.filePath(QLatin1String(fileName));
    QFile file(path);
    // Created owner-only from the start, so the password is never readable by others.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile) ||
        file.write(json) != json.size() || !file.flush()) {
        m_error = QStringLiteral("Cannot write the generation script %1: %2")
                      .arg(path, file.errorString());
        return {};
    }
    file.close();
    // This waits until the content is written. From here on the folder outlives this method, and
    // removing it is up to the caller.
    folder.setAutoRemove(false);
    return path;
}

// Deletes the script and then its folder, and returns true when both are gone, even if they were
// gone before the call.
bool removeGenerationScript(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    // Both the file name and the folder prefix must match, so a wrong path is refused before
    // anything is deleted.
    if (info.fileName() != QLatin1String(GenerationScript::fileName) ||
        !folder.dirName().startsWith(QLatin1String(GenerationScript::folderPrefix)))
        return false;
    // A file that is already gone is no error, and the folder is still removed.
    if (info.exists() && !QFile::remove(info.absoluteFilePath()))
        return false;
    if (!folder.exists())
        return true;
    // rmdir takes away an empty folder only. If something else was put in it, the folder stays and
    // the result is false.
    return QDir().rmdir(folder.absolutePath());
}

} // namespace Model
