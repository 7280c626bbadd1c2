#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Settings {

// A row of the sheet as the close check reads it.
struct TSheetRowState
{
    QString name;
    QString caption;
    QString value;
    int image = -1;
    bool category = false;
};

// Why OK is refused, and the row that takes the focus (empty: none).
struct TSheetFailure
{
    QString message;
    QString row;
};

// What the checks of a few captions need from the project, through the main window.
struct TSheetCheckContext
{
    int dialogTag = 0; // "Custom File": 0 adds, anything else edits the current object
    QString currentObject;
    std::function<QStringList()> objectNames; // every object of the database
    std::function<void()> setBookmark;
    std::function<void()> gotoBookmark;
    QStringList currentFieldNames; // fields of the current object
    QString currentField;
    QString currentFieldSql;
    // Add and update a custom field (object, field, expression); false on failure, with the
    // model's last error from lastError.
    std::function<bool(const QString &, const QString &, const QString &)> addCustomField;
    std::function<bool(const QString &, const QString &, const QString &)> updateCustomField;
    std::function<QString()> lastError;
    // "Advanced Settings": the base folder the sheet opened with, which passes as it is.
    QString shownBaseFolder;
};

// The check that runs when the sheet captioned `caption` closes with OK. Nothing when it
// passes. The custom-field captions change the project when they pass.
std::optional<TSheetFailure> closeCheck(const QString &caption, const QList<TSheetRowState> &rows,
                                        const TSheetCheckContext &context);

// A file name the "Custom File" sheet accepts: letters, digits, "_", "-", "." and blanks, not
// made only of dots.
bool isValidCustomFileName(const QString &name);

} // namespace Settings
