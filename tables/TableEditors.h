#pragma once

#include "model/KTVDatabase.h"
#include "model/KTVTables.h"

#include <QList>
#include <QString>

#include <utility>

// The rules behind the tables grid's in-place editors, the sort editor and the filter editor,
// without widgets: which cell may be typed into, what an edit stores, the lists handed to the
// sort wizard and read back from it, and the text a field dropped into a filter becomes.
namespace Tables {

// The focused row as the editability rules see it: a category row by its own name, an object
// row by its category's name.
struct TEditRow
{
    bool categoryRow = false;
    QString category;
};

// Whether the in-place editor of a column takes input on the row.
bool isCellEditable(const TEditRow &row, int column);

// Stores the text of an edited cell into the object: caption, filter, the quick search default
// and the fields per row (an integer; other text throws and stores nothing). Other columns
// store nothing; false then.
bool storeCellText(KTVTable &table, int column, const QString &text);

// ---- the sort editor

struct TOfferedField
{
    QString name;
    int adoType = 0;
};

struct TSortEditorLists
{
    QList<TOfferedField> offered;
    QString groupFields; // comma text of "name=value", value order code × 256 + summary flag
    QString sortFields;  // comma text of "name=value", value 1 ascending, 2 descending
};

// What the sort wizard gets for an object: no binary fields; for a report only the fields shown
// on it, and for a crosstab no summary fields; group levels only for reports.
TSortEditorLists sortEditorLists(const KTVTable &table);

// The wizard's sort list replaces the whole sort order: every field loses its place, then each
// entry's field (found by its unescaped name) takes the entry's place and direction.
void applySortFields(KTVTable &table, const QString &sortFields);

// ---- the filter editor

// The text a dropped field becomes: the name in the database's identifier quotes with every
// closing quote doubled; at the very start of the filter a PHP string of that token, with "\",
// then '"' and "$" escaped, so that the name cannot change the PHP code.
QString filterToken(const QString &fieldName, const std::pair<QString, QString> &quotes,
                    bool atStart);

// The editor's text as it is stored: lines joined by CR LF, leading and trailing blanks and
// control characters removed.
QString filterResult(const QString &editorText);

// The three lines of the editor's note.
QString filterNote();

// ---- "Default": one object only

// Clears TblDefault on every object of the database whose name differs (exactly) from name.
void clearOtherDefaults(KTVDatabase &database, const QString &name);

} // namespace Tables
