#pragma once

#include "model/KTV.h"
#include "model/KTVProject.h"
#include "model/KTVFields.h"

#include <QString>

// What the custom-tag rows of the Edit Tag and View Tag panels store: the chosen tag's settings
// text in the field's EditTemplate or ViewTemplate, and the tag's HTML in the project's tag
// templates.
namespace Fields {

// The settings text that marks HTML of the user's own.
QString customTagSettings();
// "EditTemplate" or "ViewTemplate".
QString tagTemplateName(bool edit);
KTVCodeKey tagTemplateKey(bool edit, const QString &objectName, const QString &fieldName);

// The extensions dialog closed with OK: the settings go to the field's template property; the
// tag template becomes the focused extension's code, or empty when no tag was chosen.
void storeChosenTag(KTV &root, KTVField &field, const QString &objectName, bool edit,
                    const QString &settings, const QString &code);
// The HTML editor closed with OK: HTML with more than white space becomes the field's own tag
// (kept as typed); otherwise both the property and the tag template are emptied. Returns the
// template property as the model now holds it.
QString storeTagHtml(KTV &root, KTVField &field, const QString &objectName, bool edit,
                     const QString &html);

} // namespace Fields
