/*
 * Plain string and list work behind the copy sheets: an object list becomes drop-down entries,
 * target fields find partners by name, and sheet rows become copy pairs.
 */
#include "tables/CopySettingsRules.h"

namespace Tables {

QStringList copySheetObjects(const QString &loadedTables)
{
    QStringList entries{QString()};
    for (const QString &line : loadedTables.split(QLatin1Char('\n'))) {
        const QString name = QString(line).remove(QLatin1Char('\r'));
        if (!name.isEmpty())
            entries << name;
    }
    return entries;
}

QString pairedSourceField(const QString &targetField, const QStringList &sourceFields)
{
    if (targetField.isEmpty())
        return {};
    if (sourceFields.contains(targetField))
        return targetField;
    // With source fields "ID" and "id", target "id" takes "id" above; target "Id" has no exact
    // match and takes "ID", the first that fits.
    for (const QString &source : sourceFields) {
        if (source.compare(targetField, Qt::CaseInsensitive) == 0)
            return source;
    }
    return {};
}

QList<TFieldCopy> fieldCopies(const QList<std::pair<QString, QString>> &captionsAndChoices)
{
    QList<TFieldCopy> copies;
    for (const auto &[caption, choice] : captionsAndChoices) {
        if (!caption.isEmpty())
            copies << TFieldCopy{choice, caption};
    }
    return copies;
}

} // namespace Tables
