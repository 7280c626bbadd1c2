/*
 * Decides whether a sheet may close with OK. closeCheck picks one check by the sheet's caption,
 * and that check looks up its rows by name and returns either nothing or the first problem it
 * meets, so the user sees one message at a time. Project data and changes come through the
 * context's callbacks, each tested for being set before it is called. The custom-field checks call
 * theirs last, so a sheet refused for its input has changed nothing.
 */
#include "settings/SheetChecks.h"

#include "platform/SettingsStore.h"
#include "settings/AdvancedSettings.h"

#include <QRegularExpression>

namespace Settings {

namespace {

// The pointer leads into the caller's list and holds only while that list is unchanged. With
// duplicate names the first row wins.
const TSheetRowState *rowNamed(const QList<TSheetRowState> &rows, const QString &name)
{
    for (const TSheetRowState &row : rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

// A missing row reads like an empty one, so the checks report both with the same message.
QString valueOf(const QList<TSheetRowState> &rows, const QString &name)
{
    const TSheetRowState *row = rowNamed(rows, name);
    return row ? row->value : QString();
}

std::optional<TSheetFailure> copyFieldSettings(const QList<TSheetRowState> &rows)
{
    const QString source = valueOf(rows, QStringLiteral("rSourceTable"));
    const QString target = valueOf(rows, QStringLiteral("rTargetTable"));
    if (source.isEmpty())
        return TSheetFailure{QStringLiteral("Missing source table."),
                             QStringLiteral("rSourceTable")};
    if (target.isEmpty())
        return TSheetFailure{QStringLiteral("Missing target table."),
                             QStringLiteral("rTargetTable")};
    // Both names are known to be filled here, so two empty rows report a missing source instead.
    // The comparison is exact, case included.
    if (source == target)
        return TSheetFailure{
            QStringLiteral("Source table and target table should not be the same table."),
            QStringLiteral("rSourceTable")};
    return std::nullopt;
}

std::optional<TSheetFailure> languages(const QList<TSheetRowState> &rows)
{
    // One ticked row is enough. A value that parseBool cannot read counts as not ticked, and a
    // sheet with category rows alone is refused.
    for (const TSheetRowState &row : rows)
        if (!row.category && TSettingsStore::parseBool(row.value).value_or(false))
            return std::nullopt;
    return TSheetFailure{QStringLiteral("No languages are selected."), QString()};
}

std::optional<TSheetFailure> customFile(const QList<TSheetRowState> &rows,
                                        const TSheetCheckContext &context)
{
    const QString name = valueOf(rows, QStringLiteral("FileName")).trimmed();
    if (!isValidCustomFileName(name))
        return TSheetFailure{
            QStringLiteral("Invalid file name. Please use alphanumeric characters only."),
            QStringLiteral("FileName")};
    // An edited object may keep its own name, also in another case. Without this exit the list
    // below, which holds every object, would report the object as its own duplicate: "Report.php"
    // edited to "report.php" passes here.
    if (context.dialogTag != 0 && name.compare(context.currentObject, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    // The bookmark is set before the names are fetched and returned to before the result is
    // judged, so the return happens whether or not the name is taken.
    if (context.setBookmark)
        context.setBookmark();
    const QStringList objects = context.objectNames ? context.objectNames() : QStringList();
    if (context.gotoBookmark)
        context.gotoBookmark();
    if (objects.contains(name, Qt::CaseInsensitive))
        return TSheetFailure{QStringLiteral("File name already exists."),
                             QStringLiteral("FileName")};
    return std::nullopt;
}

// Image 1 is a ticked row, 0 an unticked one, and other values such as -1 mean no check box.
// Images -1, 0, 1 pass, -1, 0 are refused, and -1, -1 pass because there is nothing to tick.
std::optional<TSheetFailure> fieldProperties(const QList<TSheetRowState> &rows)
{
    bool anyImage = false;
    for (const TSheetRowState &row : rows) {
        if (row.image == 1)
            return std::nullopt;
        anyImage = anyImage || row.image == 0;
    }
    if (!anyImage)
        return std::nullopt;
    return TSheetFailure{QStringLiteral("No field properties are selected."), QString()};
}

QString expressionOf(const QList<TSheetRowState> &rows)
{
    const QString sql = valueOf(rows, QStringLiteral("FldSQL")).trimmed();
    return sql.isEmpty() ? QStringLiteral("''") : sql;
}

QString lastErrorOf(const TSheetCheckContext &context)
{
    return context.lastError ? context.lastError().trimmed() : QString();
}

std::optional<TSheetFailure> addCustomField(const QList<TSheetRowState> &rows,
                                            const TSheetCheckContext &context)
{
    // Without the Unicode option, \w covers ASCII letters, digits and "_" only, so "Größe" is
    // refused as a field name although isValidCustomFileName accepts such letters.
    static const QRegularExpression identifier(QStringLiteral("^\\w+$"));
    const QString name = valueOf(rows, QStringLiteral("FldName")).trimmed();
    if (name.isEmpty())
        return TSheetFailure{QStringLiteral("Please enter field name."), QStringLiteral("FldName")};
    if (!identifier.match(name).hasMatch())
        return TSheetFailure{
            QStringLiteral("Invalid field name. Please use alphanumeric characters only."),
            QStringLiteral("FldName")};
    if (context.currentFieldNames.contains(name, Qt::CaseInsensitive))
        return TSheetFailure{QStringLiteral("Field '") + name + QStringLiteral("' already exists."),
                             QStringLiteral("FldName")};
    if (valueOf(rows, QStringLiteral("FldSQL")).trimmed().isEmpty())
        return TSheetFailure{QStringLiteral("Please enter the field's expression."),
                             QStringLiteral("FldSQL")};
    // An unset callback is reported like a failed call. This step must stay last because it
    // changes the project.
    if (!context.addCustomField ||
        !context.addCustomField(context.currentObject, name, expressionOf(rows)))
        return TSheetFailure{QStringLiteral("Failed to add Custom Field.\n") + lastErrorOf(context),
                             QString()};
    return std::nullopt;
}

std::optional<TSheetFailure> editCustomField(const QList<TSheetRowState> &rows,
                                             const TSheetCheckContext &context)
{
    if (valueOf(rows, QStringLiteral("FldSQL")).trimmed().isEmpty())
        return TSheetFailure{QStringLiteral("Please enter the field's expression."),
                             QStringLiteral("FldSQL")};
    const QString sql = expressionOf(rows);
    // The sheet's text is trimmed first: with "a+b" as the current expression, " a+b " closes
    // without an update.
    if (sql == context.currentFieldSql)
        return std::nullopt;
    if (!context.updateCustomField ||
        !context.updateCustomField(context.currentObject, context.currentField, sql))
        return TSheetFailure{
            QStringLiteral("Failed to edit Custom Field.\n") + lastErrorOf(context), QString()};
    return std::nullopt;
}

std::optional<TSheetFailure> advancedSettings(const QList<TSheetRowState> &rows,
                                              const TSheetCheckContext &context)
{
    // A base folder left as shown is not checked again, so one that would no longer pass does not
    // block changes to the other rows.
    const TSheetRowState *base = rowNamed(rows, QStringLiteral("GitPath"));
    if (!base || base->value == context.shownBaseFolder)
        return std::nullopt;
    if (const auto problem = baseFolderProblem(base->value))
        return TSheetFailure{*problem, base->name};
    return std::nullopt;
}

} // namespace

// The first pattern needs at least one character and takes letters and digits of any script; the
// second then refuses names such as ".." that the first lets through. "my file-2.php" passes,
// "a/b" does not.
bool isValidCustomFileName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("^[\\w\\-\\. ]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression onlyDots(QStringLiteral("^\\.+$"));
    return allowed.match(name).hasMatch() && !onlyDots.match(name).hasMatch();
}

std::optional<TSheetFailure> closeCheck(const QString &caption, const QList<TSheetRowState> &rows,
                                        const TSheetCheckContext &context)
{
    if (caption == QLatin1String("Copy Field Settings") ||
        caption == QLatin1String("Copy Table Settings"))
        return copyFieldSettings(rows);
    if (caption == QLatin1String("Languages"))
        return languages(rows);
    if (caption == QLatin1String("Custom File"))
        return customFile(rows, context);
    if (caption == QLatin1String("Set Field Properties for Selected Fields"))
        return fieldProperties(rows);
    if (caption == QLatin1String("Add Custom Field"))
        return addCustomField(rows, context);
    if (caption == QLatin1String("Edit Custom Field"))
        return editCustomField(rows, context);
    if (caption == QLatin1String("Advanced Settings"))
        return advancedSettings(rows, context);
    // Captions are matched exactly, so a sheet whose caption is reworded elsewhere but not here
    // closes unchecked.
    return std::nullopt;
}

} // namespace Settings
