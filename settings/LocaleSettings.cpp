/*
 * Converts between the JSON text of a locale and the text values of sheet rows, and replaces files
 * on disk in one step. Reading and writing mirror each other: a check row is "True" or "False" in
 * the sheet and 1 or 0 in the JSON, an empty row is null, and a category row has no key. The
 * functions share no state and report failure through their return values.
 */
#include "settings/LocaleSettings.h"

#include "platform/OrderedJson.h"

#include <QFileInfo>
#include <QSaveFile>

namespace Settings {

QString localeId(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 does not start an extension: ".json" stays whole, while "de.min.json"
    // gives "de.min".
    return dot > 0 ? name.left(dot) : name;
}

std::optional<QList<QPair<QString, QString>>>
localeRowValues(const QByteArray &localeJson, const QHash<QString, TSheetEditor> &rowEditors)
{
    const std::optional<TOrderedJson> json = TOrderedJson::parse(localeJson);
    if (!json || !json->isObject())
        return std::nullopt;
    QList<QPair<QString, QString>> values;
    for (const TOrderedJson::TMember &member : json->members()) {
        const auto editor = rowEditors.constFind(member.first);
        if (editor == rowEditors.constEnd() || *editor == TSheetEditor::Category)
            continue;
        const TOrderedJson &value = member.second;
        QString text;
        switch (value.type()) {
        // The text stays empty here, as it does for arrays and objects, but the pair is still
        // appended, so the row is set to empty rather than skipped.
        case TOrderedJson::TType::Null:
            break;
        case TOrderedJson::TType::Bool:
            text = value.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
            break;
        case TOrderedJson::TType::Number:
            // The number is compared as text: 0 gives "False", while 1 or 25 gives "True".
            if (*editor == TSheetEditor::Check)
                text = value.text() == QLatin1String("0") ? QStringLiteral("False")
                                                          : QStringLiteral("True");
            else
                text = value.text();
            break;
        case TOrderedJson::TType::String:
            text = value.text();
            break;
        default:
            break;
        }
        values << QPair<QString, QString>{member.first, text};
    }
    return values;
}

QByteArray localeJsonOf(const QList<TLocaleRow> &rows)
{
    TOrderedJson object = TOrderedJson::object();
    int count = 0;
    for (const TLocaleRow &row : rows) {
        if (row.editor == TSheetEditor::Category)
            continue;
        ++count;
        if (row.editor == TSheetEditor::Check) {
            object.insert(row.name, TOrderedJson::fromNumberText(row.value == QLatin1String("True")
                                                                     ? QStringLiteral("1")
                                                                     : QStringLiteral("0")));
            continue;
        }
        if (row.value.isEmpty()) {
            object.insert(row.name, TOrderedJson());
            continue;
        }
        bool ok = false;
        // " 007 " is written as the number 7. A text such as "12a", or one beyond 64 bits, fails
        // to convert and is kept as a string.
        const qlonglong number = row.value.trimmed().toLongLong(&ok);
        if (row.editor == TSheetEditor::Integer && ok)
            object.insert(row.name, TOrderedJson::fromNumberText(QString::number(number)));
        else
            object.insert(row.name, TOrderedJson::fromString(row.value));
    }
    return count ? object.toJson() : QByteArray();
}

bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed open
    // or write leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Settings
