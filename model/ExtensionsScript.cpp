/*
 * Builds the JSON arrays that show scripts the enabled extensions and the fields' tag templates.
 * For an extension, the descriptor on disk decides which settings appear and the project supplies
 * the stored values. For a tag template, the field's settings text is joined with the stored HTML
 * and the defaults of the descriptor it names. Nothing is cached: each call reads the descriptors
 * again, so the result follows the files and the project as they are then. The table and field
 * lists count from 1, and a missing list counts as empty.
 */
#include "model/ExtensionsScript.h"

#include "generation/ExtensionDescriptor.h"
#include "generation/ExtensionRules.h"
#include "model/Field.h"
#include "model/Fields.h"
#include "model/Project.h"
#include "model/ProjectLocales.h"
#include "model/Table.h"
#include "model/Tables.h"

#include <QDir>
#include <QJsonObject>

namespace Model {

namespace {

// A null variant stands for "nothing stored"; tagDefaults passes one on purpose to get the
// attribute's value without a stored setting.
QJsonValue scriptValue(const TXMLAttributeType &attribute, const QVariant &stored)
{
    return QJsonValue::fromVariant(
        Generation::modelValue(Generation::displayValue(attribute, stored)));
}

// Splits a list at "|" and trims it: "a.js| b.js| |" gives "a.js" and "b.js". SkipEmptyParts drops
// only truly empty parts, so the blank one needs the test in the loop.
QJsonArray entries(const QString &list)
{
    QJsonArray array;
    for (const QString &entry : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (!entry.trimmed().isEmpty())
            array.append(entry.trimmed());
    }
    return array;
}

// Walks the descriptor's attributes, not the stored settings. So a declared setting appears even
// when nothing is stored, and a stored one that the descriptor does not declare stays out. The
// names are spelled as in the descriptor.
QJsonObject levelSettings(const Project &project, const QString &extension,
                          const QList<TXMLAttributeType> &attributes, ExtensionLevel level,
                          const QString &table, const QString &item)
{
    QJsonObject settings;
    for (const TXMLAttributeType &attribute : attributes) {
        if (attribute.isBookkeeping())
            continue;
        settings.insert(attribute.Name, scriptValue(attribute, project.extensions()->setting(
                                                                   {level, extension, table, item,
                                                                    attribute.Name})));
    }
    return settings;
}

// Starts with the name and file, which need no descriptor. When the descriptor cannot be used, the
// object is returned with just these two, so scripts still see the extension.
QJsonObject extensionObject(const Project &project, const Extension &extension)
{
    QJsonObject object{{QStringLiteral("Name"), extension.name()},
                       {QStringLiteral("File"), extension.file()}};
    const QString folder = QDir(baseFolderFor(project)).filePath(QStringLiteral("extensions"));
    const QString path = QDir(folder).filePath(extension.descriptorFile());
    // The empty name needs its own test: the path would then be the folder itself, which can
    // exist. A name with a slash is turned down because the descriptor is a plain file name in
    // that folder.
    if (extension.descriptorFile().isEmpty() || extension.descriptorFile().contains(u'/') ||
        !QFileInfo::exists(path))
        return object;
    TXMLQvextensionType descriptor;
    try {
        descriptor = Loadqvextension(path);
    } catch (const std::exception &) {
        // A descriptor that fails to load costs this extension its details but does not stop the
        // others.
        return object;
    }
    object.insert(QStringLiteral("Type"), descriptor.Type);
    object.insert(QStringLiteral("Scripts"), entries(descriptor.Script));
    object.insert(QStringLiteral("Stylesheets"), entries(descriptor.Stylesheet));
    QJsonArray packages;
    for (const TXMLPackageType &package : descriptor.Packages) {
        if (!package.Name.isEmpty())
            packages.append(QJsonObject{{QStringLiteral("Name"), package.Name},
                                        {QStringLiteral("Version"), package.Version}});
    }
    object.insert(QStringLiteral("Packages"), packages);
    // Table and item stay empty at this level, matching the key under which project settings are
    // stored.
    object.insert(QStringLiteral("ProjectSettings"),
                  levelSettings(project, extension.name(), descriptor.ProjectAttributes,
                                ExtensionLevel::Project, {}, {}));
    QJsonObject tables;
    QJsonObject fields;
    const auto database = project.database();
    const auto all = database ? database->tables() : nullptr;
    // Without a database the loop does not run, and both setting objects stay empty.
    for (int i = 1; all && i <= all->Count(); ++i) {
        const auto table = std::static_pointer_cast<Table>(all->Item(i));
        const QString name = table->TblName();
        // When the descriptor has table attributes, each table gets an entry, whether or not it
        // has stored values.
        if (!descriptor.TableAttributes.isEmpty())
            tables.insert(name, levelSettings(project, extension.name(), descriptor.TableAttributes,
                                              ExtensionLevel::Table, name, {}));
        if (descriptor.FieldAttributes.isEmpty())
            continue;
        QJsonObject tableFields;
        const auto tableFieldList = table->Fields();
        for (int f = 1; tableFieldList && f <= tableFieldList->Count(); ++f) {
            const auto field = tableFieldList->Item(f);
            const Generation::TPickerField picker{field->EditTag(), field->UseDatePicker(),
                                                  field->ValidationType(), field->DateFormatId()};
            // The descriptor's type decides which fields it can serve, judged by edit tag, date
            // picker, validation and date format. A refused field gets no entry, even if settings
            // are stored for it.
            if (!Generation::pickerAccepts(descriptor.Type, picker))
                continue;
            tableFields.insert(field->Name(),
                               levelSettings(project, extension.name(), descriptor.FieldAttributes,
                                             ExtensionLevel::Field, name, field->Name()));
        }
        // A table with no accepted field is left out here, though it may still be in
        // TableSettings.
        if (!tableFields.isEmpty())
            fields.insert(name, tableFields);
    }
    // Both are inserted even when empty, so an extension with a loaded descriptor has these keys
    // in any case.
    object.insert(QStringLiteral("TableSettings"), tables);
    object.insert(QStringLiteral("FieldSettings"), fields);
    return object;
}

// The defaults of the descriptor a settings text names, by the dialog's listing id.
QJsonObject tagDefaults(const Project &project, const QString &folderName, const QString &id)
{
    // Stays empty when the settings text names no descriptor or the folder lists none with that
    // id.
    QJsonObject defaults;
    if (id.isEmpty())
        return defaults;
    const QString folder = QDir(baseFolderFor(project)).filePath(folderName);
    for (const TListedDescriptor &listed : listDescriptors(folder)) {
        // Ids compare ignoring letter case, and the first match ends the search.
        if (listed.id.compare(id, Qt::CaseInsensitive) != 0)
            continue;
        for (const TXMLAttributeType &attribute : listed.descriptor.ProjectAttributes) {
            if (!attribute.isBookkeeping())
                defaults.insert(attribute.Name, scriptValue(attribute, {}));
        }
        break;
    }
    return defaults;
}

} // namespace

// Keeps the order in which the extensions were added; disabled ones are left out entirely.
QJsonArray extensionsScript(const Project &project)
{
    QJsonArray array;
    for (const auto &extension : project.extensions()->items()) {
        if (extension->Enabled())
            array.append(extensionObject(project, *extension));
    }
    return array;
}

// Gives up to two entries for a field, one for editing and one for viewing.
QJsonArray tagTemplatesScript(const Project &project)
{
    QJsonArray array;
    const auto database = project.database();
    const auto all = database ? database->tables() : nullptr;
    for (int i = 1; all && i <= all->Count(); ++i) {
        const auto table = all->Item(i);
        const auto fields = table->Fields();
        for (int f = 1; fields && f <= fields->Count(); ++f) {
            const auto field = fields->Item(f);
            // The word in each pair does three jobs: it is the script name in the template key,
            // the Kind given to scripts, and the choice of descriptor folder.
            const std::pair<QString, QString> kinds[] = {
                {QStringLiteral("EditTemplate"), field->EditTemplate()},
                {QStringLiteral("ViewTemplate"), field->ViewTemplate()}};
            for (const auto &[kind, settings] : kinds) {
                // The settings text decides whether there is an entry; stored HTML alone does not
                // make one.
                if (settings.trimmed().isEmpty())
                    continue;
                // Must match the stored key in each part, or Html comes out empty. The edit
                // template of field Status in table Orders is looked up as Template, Field,
                // EditTemplate, 0, Orders, Status.
                const KTVCodeKey key{
                    QStringLiteral("Template"), QStringLiteral("Field"), kind,
                    QStringLiteral("0"),        table->TblName(),        field->Name()};
                // An empty id still gives an entry, with empty Defaults.
                const QString id = Generation::settingsTextId(settings);
                array.append(QJsonObject{
                    {QStringLiteral("Table"), table->TblName()},
                    {QStringLiteral("Field"), field->Name()},
                    {QStringLiteral("Kind"), kind},
                    {QStringLiteral("Settings"), settings},
                    {QStringLiteral("Html"), project.extensions()->tagTemplate(key)},
                    {QStringLiteral("Defaults"), tagDefaults(project,
                                                             kind == QLatin1String("EditTemplate")
                                                                 ? QStringLiteral("customedittags")
                                                                 : QStringLiteral("customviewtags"),
                                                             id)}});
            }
        }
    }
    return array;
}

} // namespace Model
