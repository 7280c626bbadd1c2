#pragma once

#include "settings/SettingDefinition.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Settings {

// The locale id of a locale file: its name without folder and without the final extension.
QString localeId(const QString &fileName);

// The rows' values that a locale text sets, in the text's order: a key without a row is left
// out. Nothing when the text is no JSON object (the rows keep their start values).
std::optional<QList<QPair<QString, QString>>>
localeRowValues(const QByteArray &localeJson, const QHash<QString, TSheetEditor> &rowEditors);

struct TLocaleRow
{
    QString name;
    TSheetEditor editor = TSheetEditor::Text;
    QString value;
};
// The locale text of the sheet's editor rows, in grid order (compact UTF-8 JSON); empty when
// there is no editor row.
QByteArray localeJsonOf(const QList<TLocaleRow> &rows);

// Replaces the file in one step; false with the cause in error.
bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error);

} // namespace Settings
