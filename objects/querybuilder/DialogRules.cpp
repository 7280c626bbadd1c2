/*
 * Turns the dialog's texts and flags into decisions the dialog can act on, keeping no state
 * between calls. Outside knowledge, such as how to quote a name or whether one is taken, comes in
 * through callbacks. NormalizeSQL belongs before the other SQL checks: IsSelect looks only at the
 * very start of the text, and ChoosePage and DecideClose test the SQL just for emptiness.
 */
#include "objects/querybuilder/DialogRules.h"

#include "database/SqlTokenizer.h"

namespace qb {

QString NormalizeSQL(const QString &text)
{
    QString sql = text;
    sql.replace(QChar(0), QLatin1Char(' '));
    sql = Database::flattenSql(sql).trimmed();
    // Trimming after each cut lets the loop reach semicolons parted by blanks: "SELECT 1 ; ;" ends
    // as "SELECT 1", and a text of semicolons alone ends empty.
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

bool IsSelect(const QString &text)
{
    // The text is taken as it stands, so a leading blank or a line break right after the word
    // gives false.
    return text.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive);
}

bool HasFromClause(const QString &text)
{
    for (const Database::TSqlToken &token : Database::tokenizeSql(text)) {
        if (Database::isSqlKeyword(token, u"FROM"))
            return true;
    }
    return false;
}

FieldType MapFieldType(int adoType, bool bcd)
{
    switch (adoType) {
    case 2:
    case 16:
        return FieldType::SmallInt;
    case 3:
    case 10:
    case 19:
        return FieldType::Integer;
    case 4:
    case 5:
        return FieldType::Float;
    case 6:
        return FieldType::BCD;
    case 7:
    case 64:
    case 135:
    case 137:
        return FieldType::DateTime;
    case 8:
    case 130:
    case 202:
        return FieldType::WideString;
    case 9:
        return FieldType::IDispatch;
    case 11:
        return FieldType::Boolean;
    case 12:
    case 138:
        return FieldType::Variant;
    case 13:
        return FieldType::Interface;
    case 14:
    case 131:
    case 139:
        // The flag matters for these three codes only; code 6 above gives BCD either way.
        return bcd ? FieldType::BCD : FieldType::Float;
    case 17:
    case 18:
        return FieldType::Word;
    case 20:
    case 21:
        return FieldType::LargeInt;
    case 72:
        return FieldType::Guid;
    case 128:
        return FieldType::Bytes;
    case 129:
        return FieldType::FixedChar;
    case 133:
        return FieldType::Date;
    case 134:
        return FieldType::Time;
    case 136:
        return FieldType::DataSet;
    case 200:
        return FieldType::String;
    case 201:
    case 203:
        return FieldType::Memo;
    case 204:
        return FieldType::VarBytes;
    case 205:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

namespace {

// Unlike Dialect::isPlainIdentifier, this accepts a leading digit.
bool isPlain(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

} // namespace

QString QuoteMetadataName(const QString &name, TqbType type,
                          const std::function<QString(const QString &)> &quotedName)
{
    // PostgreSQL folds unquoted names to lower case, so Orders left bare would mean orders; it
    // goes to quotedName, while MySQL's Orders is returned unchanged.
    const bool folding = type == qbOracle || type == qbPostgreSQL;
    if (!isPlain(name) || (folding && name != name.toLower()))
        return quotedName(name);
    return name;
}

PageChoice ChoosePage(const QString &sql, bool parsed, TqbMode mode)
{
    // With no SQL there is nothing to warn about, and `parsed` is not consulted.
    if (sql.isEmpty())
        return {mode != qbSQLEditor, false};
    if (parsed)
        return {true, false};
    return {false, true};
}

CloseDecision DecideClose(const CloseInputs &in)
{
    const QString name = in.name.trimmed();
    if (name.isEmpty())
        return {CloseAction::Refuse, QStringLiteral("Please enter name for the Custom View."),
                true};
    if (name.contains(QLatin1Char('"')))
        return {CloseAction::Refuse,
                QStringLiteral("Custom View name must not contain non-alphanumeric characters."),
                true};
    // Must precede the lookup below, which could find the edited object under its own name and
    // refuse it. Case is ignored, so Sales to SALES counts as unchanged.
    if (in.editMode && name.compare(in.initialName, Qt::CaseInsensitive) == 0)
        return {CloseAction::Close, {}, false};
    // An unset callback skips this check; calling an empty std::function would throw.
    if (in.nameExists && in.nameExists(name))
        return {CloseAction::Refuse,
                QStringLiteral("The name \"") + name + QStringLiteral("\" already exists."), true};
    if (in.sql.isEmpty())
        return {CloseAction::Refuse,
                QStringLiteral("Please enter SELECT statement for the Custom View."), false};
    // View mode is tested before the edit flag, so a view edited under a new name also yields
    // CreateView.
    if (in.mode == qbView)
        return {CloseAction::CreateView, {}, false};
    if (in.editMode)
        return {CloseAction::CallerRenames, {}, false};
    return {CloseAction::AddCustomView, {}, false};
}

} // namespace qb
