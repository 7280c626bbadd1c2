#pragma once

#include "objects/querybuilder/Dialect.h"
#include "objects/querybuilder/Metadata.h"

#include <QString>

#include <functional>

// The query builder dialog's rules that need no widget: the SQL text it keeps and runs, the
// names and types of the metadata it loads, which page it opens on and what closing asks.
namespace qb {

enum TqbMode { qbView, qbCustomView, qbSQLEditor };

// The statement on one line without its trailing semicolons: flattened by the shared
// tokenizer, so literals keep their text and a line comment stays a comment.
QString NormalizeSQL(const QString &text);
// Begins with "SELECT " ignoring case.
bool IsSelect(const QString &text);
// A FROM keyword outside literals, quoted names and comments.
bool HasFromClause(const QString &text);

// The builder's field type of an ADO type code; `bcd` decides the exact numeric types.
FieldType MapFieldType(int adoType, bool bcd);
// A name as the metadata takes it: quoted by `quotedName` when it is not a plain identifier
// (letters, digits and underscores) and, for PostgreSQL and Oracle, also when it is not all
// lower case.
QString QuoteMetadataName(const QString &name, TqbType type,
                          const std::function<QString(const QString &)> &quotedName);

// Where FormShow leaves the dialog: the Builder page, or the SQL page (with the parse
// warning when there was SQL the builder could not show).
struct PageChoice
{
    bool builderPage = false;
    bool showParseError = false;
};
// `parsed`: the builder read the SQL and its SQL is neither empty nor "SELECT *".
PageChoice ChoosePage(const QString &sql, bool parsed, TqbMode mode);

// What closing with OK does once the checks have run.
enum class CloseAction { Refuse, Close, AddCustomView, CreateView, CallerRenames };
struct CloseDecision
{
    CloseAction action = CloseAction::Refuse;
    QString message;        // the error box's text when refused
    bool focusName = false; // the name box takes the focus
};
struct CloseInputs
{
    TqbMode mode = qbView;
    bool editMode = false;
    QString name; // the name box's text, not yet trimmed
    QString initialName;
    QString sql; // the normalised SQL
    std::function<bool(const QString &)> nameExists;
};
// The checks of closing with OK, in their order: name, double quote, unchanged name in edit
// mode, name taken, SQL.
CloseDecision DecideClose(const CloseInputs &inputs);

} // namespace qb
