/*
 * Turns a project's extensions, settings and tag templates into flat elements of text attributes,
 * and puts such elements back. extensionElements does the writing; isExtensionElement tells which
 * element names readExtensionElement understands. A setting's value travels as a type word and a
 * text, made by typedText and undone by typedValue, so that the number 1 and the text "1" stay
 * different. A setting does not need its extension to be present, so elements may be read in any
 * order.
 */
#include "model/ExtensionsFile.h"

#include "model/Project.h"

#include <optional>

namespace Model {

namespace {

// Writer and reader share these names; changing one makes elements already saved under the old
// name go unrecognised.
const QString extensionElement = QStringLiteral("Extension");
const QString settingElement = QStringLiteral("ExtensionSetting");
const QString tagTemplateElement = QStringLiteral("TagTemplate");

// In the order of ExtensionLevel, because levelName and levelOf convert between index and
// enumerator. A new level needs its name here and a higher bound in levelOf.
const char *const levelNames[] = {"Project", "Table", "Chart", "Field"};

QString levelName(ExtensionLevel level)
{
    return QString::fromLatin1(levelNames[int(level)]);
}

// The text must match exactly, letter case included. No value tells the reader to drop the
// setting.
std::optional<ExtensionLevel> levelOf(const QString &text)
{
    for (int i = 0; i < 4; ++i) {
        if (text == QLatin1String(levelNames[i]))
            return ExtensionLevel(i);
    }
    return std::nullopt;
}

// The value's type and text; a double keeps every digit.
std::pair<QString, QString> typedText(const QVariant &value)
{
    // These cases cover what extensionSettingValue lets into the store; another type would be
    // written as text.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return {QStringLiteral("bool"),
                value.toBool() ? QStringLiteral("True") : QStringLiteral("False")};
    case QMetaType::Int:
        return {QStringLiteral("int"), QString::number(value.toInt())};
    case QMetaType::Double:
        // Seventeen significant digits bring back the same double: 0.1 is written as
        // 0.10000000000000001 and reads as 0.1 again.
        return {QStringLiteral("double"), QString::number(value.toDouble(), 'g', 17)};
    default:
        return {QStringLiteral("text"), value.toString()};
    }
}

// Text that does not parse as its declared number stays as text, so "12x" marked int is kept as
// "12x". An unknown type word also gives text, and a bool is true only for "True" in any letter
// case.
QVariant typedValue(const QString &type, const QString &text)
{
    if (type == QLatin1String("bool"))
        return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    if (type == QLatin1String("int")) {
        bool ok = false;
        const int number = text.toInt(&ok);
        return ok ? QVariant(number) : QVariant(text);
    }
    if (type == QLatin1String("double")) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok ? QVariant(number) : QVariant(text);
    }
    return text;
}

} // namespace

// Extensions come first in the order they were added, then the settings in key order, then the tag
// templates.
std::vector<StoredElement> extensionElements(const Project &project)
{
    std::vector<StoredElement> elements;
    const auto extensions = project.extensions();
    for (const auto &item : extensions->items()) {
        StoredElement element{extensionElement, {{QStringLiteral("Name"), item->name()}}};
        // Empty file names and a disabled state are left out to keep the element short; the reader
        // enables an extension only on the text "True".
        if (!item->file().isEmpty())
            element.attributes.append({QStringLiteral("File"), item->file()});
        if (!item->descriptorFile().isEmpty())
            element.attributes.append({QStringLiteral("Descriptor"), item->descriptorFile()});
        if (item->Enabled())
            element.attributes.append({QStringLiteral("Enabled"), QStringLiteral("True")});
        elements.push_back(std::move(element));
    }
    for (const auto &setting : extensions->settings()) {
        const auto [type, text] = typedText(setting.value);
        StoredElement element{settingElement,
                              {{QStringLiteral("Level"), levelName(setting.key.level)},
                               {QStringLiteral("Extension"), setting.key.extension}}};
        // Table and Item are written only when filled, so a project-level setting usually has
        // neither.
        if (!setting.key.table.isEmpty())
            element.attributes.append({QStringLiteral("Table"), setting.key.table});
        if (!setting.key.item.isEmpty())
            element.attributes.append({QStringLiteral("Item"), setting.key.item});
        // Name, Type and Value are written even when empty, so a setting that holds an empty text
        // is still saved.
        element.attributes.append({QStringLiteral("Name"), setting.key.name});
        element.attributes.append({QStringLiteral("Type"), type});
        element.attributes.append({QStringLiteral("Value"), text});
        elements.push_back(std::move(element));
    }
    // All six key texts are written, empty ones too, because the reader rebuilds the full key to
    // find the template again.
    for (const auto &[key, html] : extensions->tagTemplates()) {
        elements.push_back({tagTemplateElement,
                            {{QStringLiteral("ScriptType"), key.scriptType},
                             {QStringLiteral("ScriptCodeType"), key.scriptCodeType},
                             {QStringLiteral("ScriptName"), key.scriptName},
                             {QStringLiteral("ScriptID"), key.scriptId},
                             {QStringLiteral("TableName"), key.tableName},
                             {QStringLiteral("ItemName"), key.itemName},
                             {QStringLiteral("Html"), html}}});
    }
    return elements;
}

bool isExtensionElement(QStringView name)
{
    return name == extensionElement || name == settingElement || name == tagTemplateElement;
}

// Attributes are asked for by name, so their order in the element does not matter.
void readExtensionElement(Project &project, QStringView name,
                          const std::function<QString(const QString &)> &attribute)
{
    const auto extensions = project.extensions();
    if (name == extensionElement) {
        const QString extensionName = attribute(QStringLiteral("Name"));
        if (extensionName.isEmpty())
            return;
        // A name that occurs twice does not make a second extension: the later element sets the
        // flag and files of the first.
        auto item = extensions->add(
            extensionName, attribute(QStringLiteral("Enabled"))
                                   .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
        item->setFiles(attribute(QStringLiteral("File")), attribute(QStringLiteral("Descriptor")));
        // Set after the flag, so a newly created extension marks no change, while later switching
        // does.
        item->setTracker(project.tracker());
    } else if (name == settingElement) {
        const auto level = levelOf(attribute(QStringLiteral("Level")));
        // The Project fallback only completes the key; an unknown level leaves at the test below
        // before the key is used.
        const ExtensionSettingKey key{
            level.value_or(ExtensionLevel::Project), attribute(QStringLiteral("Extension")),
            attribute(QStringLiteral("Table")), attribute(QStringLiteral("Item")),
            attribute(QStringLiteral("Name"))};
        if (!level || key.extension.isEmpty() || key.name.isEmpty())
            return;
        // The typed value is normalised again in setSetting, and a repeated key replaces the
        // earlier value.
        extensions->setSetting(
            key, typedValue(attribute(QStringLiteral("Type")), attribute(QStringLiteral("Value"))));
    } else if (name == tagTemplateElement) {
        // An element with empty Html stores nothing and removes a template already held under the
        // same key.
        extensions->setTagTemplate(
            {attribute(QStringLiteral("ScriptType")), attribute(QStringLiteral("ScriptCodeType")),
             attribute(QStringLiteral("ScriptName")), attribute(QStringLiteral("ScriptID")),
             attribute(QStringLiteral("TableName")), attribute(QStringLiteral("ItemName"))},
            attribute(QStringLiteral("Html")));
    }
}

} // namespace Model
