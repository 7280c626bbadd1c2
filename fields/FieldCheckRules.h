#pragma once

#include "fields/FieldGridColumns.h"

#include <QString>

// The rules of the fields grid's check-box cells: what a click on a cell does for a field, and
// which fields "Select all" / "Unselect all" change.
namespace Fields {

struct TCheckFieldFacts
{
    int adoType = 0;
    int nativeTypeCode = 0;
    bool updatable = true;
    bool notUpdatable = false; // the model's own NotUpdatable flag
    bool crosstabReport = false;
    bool crosstabSummaryField = false;
    bool notCrosstabField = false;
};

enum class TCheckClickOutcome {
    Nothing,         // the setting does not apply, and no message says so
    Toggle,          // flip the cell and its model property
    PrimaryKeySteps, // the key list, the field's key flag and the images follow
    EditReport,      // the List column of a crosstab report opens the report editor
    Refuse,          // a show-again message says why, nothing changes
};

struct TCheckClick
{
    TCheckClickOutcome outcome = TCheckClickOutcome::Nothing;
    int messageId = 0; // for Refuse
};

TCheckClick checkClickRule(TFieldColumn column, const TCheckFieldFacts &facts, bool isMySql);

// Whether "Select all"/"Unselect all" set this field's cell; the others become empty.
bool setAllApplies(TFieldColumn column, const TCheckFieldFacts &facts);

// The header menu's "Select all"/"Unselect all" are offered for these columns only; List and
// Sort not for a crosstab report, whose editor decides them.
bool selectAllEnabled(TFieldColumn column, bool crosstabReport);

// Switching Edit, Add or Multi-Update on for a view also gives the view notice.
bool needsViewNotice(TFieldColumn column, const QString &tblType, bool switchingOn);

// A check-box column's model property (ShowOnList for colList ...); empty for other columns.
QString checkColumnProperty(TFieldColumn column);

QString showAgainText(int id);

constexpr int uniqueKeyMessageId = 2;
constexpr int notKeyTypeMessageId = 3;
constexpr int notUpdatableMessageId = 4;
constexpr int viewNoticeMessageId = 6;
constexpr int noKeyMessageId = 7;

} // namespace Fields
