/*
 * Stores a custom tag in two places that must agree: a settings text on the field and the tag's
 * code in the project. The edit flag picks the edit or view side of both. Emptying the settings
 * empties the project template too.
 */
#include "fields/CustomTagRules.h"

namespace Fields {

QString customTagSettings()
{
    return QStringLiteral("{\"id\":\"custom\",\"name\":\"Custom\"}");
}

QString tagTemplateName(bool edit)
{
    return edit ? QStringLiteral("EditTemplate") : QStringLiteral("ViewTemplate");
}

// For the edit side of field Price in object cars the key is Template, Field, EditTemplate, 0,
// cars, Price.
KTVCodeKey tagTemplateKey(bool edit, const QString &objectName, const QString &fieldName)
{
    return {QStringLiteral("Template"),
            QStringLiteral("Field"),
            tagTemplateName(edit),
            QStringLiteral("0"),
            objectName,
            fieldName};
}

namespace {

void setTemplate(KTVField &field, bool edit, const QString &settings)
{
    if (edit)
        field.SetEditTemplate(settings);
    else
        field.SetViewTemplate(settings);
}

} // namespace

void storeChosenTag(KTV &root, KTVField &field, const QString &objectName, bool edit,
                    const QString &settings, const QString &code)
{
    setTemplate(field, edit, settings);
    // Without settings the code is ignored, so no template remains for a field that has no tag.
    root.SetTagTemplateSetting(tagTemplateKey(edit, objectName, field.Name()),
                               settings.isEmpty() ? QString() : code);
}

QString storeTagHtml(KTV &root, KTVField &field, const QString &objectName, bool edit,
                     const QString &html)
{
    // Trimming serves this test only.
    const bool own = !html.trimmed().isEmpty();
    setTemplate(field, edit, own ? customTagSettings() : QString());
    root.SetTagTemplateSetting(tagTemplateKey(edit, objectName, field.Name()),
                               own ? html : QString());
    return edit ? field.EditTemplate() : field.ViewTemplate();
}

} // namespace Fields
