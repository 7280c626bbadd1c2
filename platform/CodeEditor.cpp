/*
 * Sets up a QScintilla editor and colours its text by scheme. setScheme picks a lexer, hands it to
 * the editor, drops the previous one and ends in applyColours, which asks codeStyleColour about
 * each style number; that goes through kindOf to a kind of colour, and unlisted styles turn black.
 * Scheme, SQL dialect and read-only look are kept in members, so changing one reapplies the
 * others. The edits at the end rely on UTF-8 text with '\n' line breaks.
 */
#include "platform/CodeEditor.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexersql.h>

#include <QByteArray>
#include <QFontDatabase>
#include <QHash>

namespace {

// The HTML lexer started inside PHP: Scintilla's "phpscript" module, with the HTML styles.
class TPhpScriptLexer : public QsciLexerHTML
{
public:
    using QsciLexerHTML::QsciLexerHTML;
    const char *lexer() const override { return "phpscript"; }
    const char *language() const override { return "PHP"; }
};

// The SQL lexer with our keyword lists in place of QScintilla's.
class TSqlLexer : public QsciLexerSQL
{
public:
    using QsciLexerSQL::QsciLexerSQL;
    // Must be set before the lexer goes to setLexer, which reads keywords() at that moment.
    TSqlDialect dialect = TSqlDialect::Common;
    const char *keywords(int set) const override
    {
        // QScintilla asks for several numbered sets and takes null as an empty one. Words of set 1
        // get the Keyword style, which kindOf colours.
        if (set != 1)
            return nullptr;
        return sqlKeywords(dialect);
    }
};

// Reserved words of the SQL standard (SQL:2016), the words every dialect here shares.
const char kCommonKeywords[] =
    "abs all allocate alter and any are array as asc asensitive asymmetric at atomic "
    "authorization avg begin between bigint binary blob boolean both by call called cardinality "
    "cascaded case cast ceil ceiling char character char_length character_length check clob "
    "close coalesce collate collect column commit condition connect constraint convert corr "
    "corresponding count covar_pop covar_samp create cross cube cume_dist current current_date "
    "current_default_transform_group current_path current_role current_time current_timestamp "
    "current_transform_group_for_type current_user cursor cycle date day deallocate dec decimal "
    "declare default delete dense_rank deref desc describe deterministic disconnect distinct "
    "double drop dynamic each element else end end-exec escape every except exec execute exists "
    "exp external extract false fetch filter first_value float floor for foreign free from full "
    "function fusion get global grant group grouping having hold hour identity if in indicator "
    "inner inout insensitive insert int integer intersect intersection interval into is join "
    "lag language large last_value lateral lead leading left like like_regex limit ln local "
    "localtime localtimestamp lower match max member merge method min minute mod modifies "
    "module month multiset national natural nchar nclob new no none normalize not nth_value "
    "ntile null nullif numeric octet_length of offset old on only open or order out outer over "
    "overlaps overlay parameter partition percent percent_rank percentile_cont percentile_disc "
    "position power precision prepare primary procedure range rank reads real recursive ref "
    "references referencing regr_avgx regr_avgy regr_count regr_intercept regr_r2 regr_slope "
    "regr_sxx regr_sxy regr_syy release replace result return returns revoke right rollback "
    "rollup row row_number rows savepoint scope scroll search second select sensitive "
    "session_user set similar smallint some specific specifictype sql sqlexception sqlstate "
    "sqlwarning sqrt start static stddev_pop stddev_samp submultiset sum symmetric system "
    "system_user table tablesample then time timestamp timezone_hour timezone_minute to "
    "trailing transaction translate translation treat trigger trim true truncate uescape union "
    "unique unknown unnest update upper user using value values var_pop var_samp varbinary "
    "varchar varying view when whenever where width_bucket window with within without year";

// MySQL's own reserved words (MySQL 8.0), which it takes besides the standard's.
const char kMySqlOwnKeywords[] =
    "accessible add analyze asensitive before cascade change database databases day_hour "
    "day_microsecond day_minute day_second delayed distinctrow div dual elseif empty enclosed "
    "escaped exit explain float4 float8 force fulltext generated groups high_priority "
    "hour_microsecond hour_minute hour_second ignore index infile int1 int2 int3 int4 int8 "
    "io_after_gtids io_before_gtids iterate json_table key keys kill leave linear lines load "
    "lock long longblob longtext loop low_priority master_bind master_ssl_verify_server_cert "
    "mediumblob mediumint mediumtext middleint minute_microsecond minute_second "
    "no_write_to_binlog optimize optimizer_costs option optionally outfile purge read read_write "
    "regexp rename repeat require resignal restrict rlike schema schemas second_microsecond "
    "separator show signal spatial sql_big_result sql_calc_found_rows sql_small_result ssl "
    "starting stored straight_join terminated tinyblob tinyint tinytext undo unlock unsigned "
    "usage use utc_date utc_time utc_timestamp varcharacter virtual while write xor year_month "
    "zerofill";

// The kinds stand between lexer styles and real colours: changing one case in codeStyleColour
// recolours a kind in every scheme. A new kind needs a case there, or its styles end up black.
enum class Colour { Comment, Keyword, Value, Tag, Entity, Name, Bad };

// One table: a colour per kind, and the styles of each lexer family that take it.
std::optional<Colour> kindOf(TCodeScheme scheme, int style)
{
    using H = QsciLexerHTML;
    using C = QsciLexerCSS;
    using J = QsciLexerCPP;
    using S = QsciLexerSQL;
    // Style numbers have a meaning only within their own lexer, so each family has its own table:
    // style 1 is a tag in HTML and CSS, but a comment in JavaScript and SQL.
    static const QHash<int, Colour> html{
        {H::HTMLComment, Colour::Comment},
        {H::JavaScriptComment, Colour::Comment},
        {H::JavaScriptCommentLine, Colour::Comment},
        {H::JavaScriptCommentDoc, Colour::Comment},
        {H::PHPComment, Colour::Comment},
        {H::PHPCommentLine, Colour::Comment},
        {H::SGMLComment, Colour::Comment},
        {H::JavaScriptKeyword, Colour::Keyword},
        {H::PHPKeyword, Colour::Keyword},
        {H::HTMLNumber, Colour::Value},
        {H::HTMLDoubleQuotedString, Colour::Value},
        {H::HTMLSingleQuotedString, Colour::Value},
        {H::HTMLValue, Colour::Value},
        {H::JavaScriptNumber, Colour::Value},
        {H::JavaScriptDoubleQuotedString, Colour::Value},
        {H::JavaScriptSingleQuotedString, Colour::Value},
        {H::JavaScriptSymbol, Colour::Value},
        {H::JavaScriptRegex, Colour::Value},
        {H::PHPDoubleQuotedString, Colour::Value},
        {H::PHPSingleQuotedString, Colour::Value},
        {H::PHPNumber, Colour::Value},
        {H::PHPOperator, Colour::Value},
        {H::PHPDoubleQuotedVariable, Colour::Value},
        {H::Tag, Colour::Tag},
        {H::UnknownTag, Colour::Tag},
        {H::XMLTagEnd, Colour::Tag},
        {H::Script, Colour::Tag},
        {H::PHPStart, Colour::Tag},
        {H::Entity, Colour::Entity},
        {H::Attribute, Colour::Name},
        {H::UnknownAttribute, Colour::Name},
        {H::PHPVariable, Colour::Name},
        {H::JavaScriptUnclosedString, Colour::Bad},
    };
    // Unknown HTML tags and attributes share the colours of known ones, but an unknown property
    // here counts as Bad and shows in red.
    static const QHash<int, Colour> css{
        {C::Comment, Colour::Comment},
        {C::Important, Colour::Keyword},
        {C::AtRule, Colour::Keyword},
        {C::MediaRule, Colour::Keyword},
        {C::Value, Colour::Value},
        {C::Operator, Colour::Value},
        {C::DoubleQuotedString, Colour::Value},
        {C::SingleQuotedString, Colour::Value},
        {C::Tag, Colour::Tag},
        {C::ClassSelector, Colour::Name},
        {C::IDSelector, Colour::Name},
        {C::PseudoClass, Colour::Name},
        {C::CSS1Property, Colour::Name},
        {C::CSS2Property, Colour::Name},
        {C::CSS3Property, Colour::Name},
        {C::UnknownProperty, Colour::Bad},
    };
    static const QHash<int, Colour> script{
        {J::Comment, Colour::Comment},          {J::CommentLine, Colour::Comment},
        {J::CommentDoc, Colour::Comment},       {J::CommentLineDoc, Colour::Comment},
        {J::Keyword, Colour::Keyword},          {J::Number, Colour::Value},
        {J::DoubleQuotedString, Colour::Value}, {J::SingleQuotedString, Colour::Value},
        {J::Operator, Colour::Value},           {J::Regex, Colour::Value},
        {J::RawString, Colour::Value},          {J::UnclosedString, Colour::Bad},
    };
    static const QHash<int, Colour> sql{
        {S::Comment, Colour::Comment},          {S::CommentLine, Colour::Comment},
        {S::Keyword, Colour::Keyword},          {S::Number, Colour::Value},
        {S::DoubleQuotedString, Colour::Value}, {S::SingleQuotedString, Colour::Value},
        {S::Operator, Colour::Value},           {S::QuotedIdentifier, Colour::Name},
    };
    const QHash<int, Colour> *table = nullptr;
    // Each case sets the table or returns, so the pointer is not null at the lookup. A new scheme
    // needs a case here as well as in setScheme.
    switch (scheme) {
    case TCodeScheme::HTML:
    case TCodeScheme::PHP:
        table = &html;
        break;
    case TCodeScheme::CSS:
        table = &css;
        break;
    case TCodeScheme::JavaScript:
        table = &script;
        break;
    case TCodeScheme::SQL:
        table = &sql;
        break;
    case TCodeScheme::None:
        return std::nullopt;
    }
    const auto found = table->constFind(style);
    if (found == table->cend())
        return std::nullopt;
    return *found;
}

} // namespace

// The result stays valid until the program ends, being a constant array or a static joined on the
// first call. The blank between the lists matters: without it the last standard word and MySQL's
// first would merge into "yearaccessible".
const char *sqlKeywords(TSqlDialect dialect)
{
    static const QByteArray mySql =
        QByteArray(kCommonKeywords) + ' ' + QByteArray(kMySqlOwnKeywords);
    return dialect == TSqlDialect::MySQL ? mySql.constData() : kCommonKeywords;
}

// Only Keyword sets bold; the other kinds keep the struct's default. In the CSS scheme, for
// example, the style AtRule is a Keyword and comes out as (0, 0, 128) in bold.
std::optional<TCodeStyleColour> codeStyleColour(TCodeScheme scheme, int style)
{
    const std::optional<Colour> kind = kindOf(scheme, style);
    if (!kind)
        return std::nullopt;
    switch (*kind) {
    case Colour::Comment:
        return TCodeStyleColour{QColor(0, 128, 0)};
    case Colour::Keyword:
        return TCodeStyleColour{QColor(0, 0, 128), true};
    case Colour::Value:
        return TCodeStyleColour{QColor(0, 0, 255)};
    case Colour::Tag:
        return TCodeStyleColour{QColor(128, 0, 128)};
    case Colour::Entity:
        return TCodeStyleColour{QColor(255, 69, 0)};
    case Colour::Name:
        return TCodeStyleColour{QColor(88, 52, 133)};
    case Colour::Bad:
        return TCodeStyleColour{QColor(255, 0, 0)};
    }
    return std::nullopt;
}

TCodeEditor::TCodeEditor(QWidget *parent) : QsciScintilla(parent)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    setFont(font);
    setMarginsFont(font);
    setTabWidth(4);
    setIndentationsUseTabs(true);
    setAutoIndent(true);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(232, 242, 254));
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(0, QStringLiteral("00000"));
    // insertAtCaret counts UTF-8 bytes and needs this mode.
    setUtf8(true);
    // Lines typed here end in '\n' alone, the one break at which moveCaretLine and deleteCaretLine
    // split.
    setEolMode(QsciScintilla::EolUnix);
    // Scintilla's initial scroll width is fixed and far wider than a short text, which would bring
    // up a needless horizontal scroll bar. Starting from 1 pixel, tracking widens it to the
    // longest line displayed so far.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
}

void TCodeEditor::setScheme(TCodeScheme scheme)
{
    // The scheme is in force only if the lexer agrees with it: none for None, one for the others.
    // On a new editor setScheme(None) returns here.
    if (scheme == m_scheme && (lexer() != nullptr) == (scheme != TCodeScheme::None))
        return;
    m_scheme = scheme;
    QsciLexer *old = lexer();
    QsciLexer *next = nullptr;
    switch (scheme) {
    case TCodeScheme::CSS:
        next = new QsciLexerCSS(this);
        break;
    case TCodeScheme::HTML:
        next = new QsciLexerHTML(this);
        break;
    case TCodeScheme::PHP:
        next = new TPhpScriptLexer(this);
        break;
    case TCodeScheme::JavaScript:
        next = new QsciLexerJavaScript(this);
        break;
    case TCodeScheme::SQL: {
        auto *sql = new TSqlLexer(this);
        // The dialect is fixed when the lexer is created; to change it, setSqlDialect has a new
        // lexer built.
        sql->dialect = m_sqlDialect;
        sql->setHashComments(m_sqlDialect == TSqlDialect::MySQL);
        sql->setBackslashEscapes(m_sqlDialect == TSqlDialect::MySQL);
        next = sql;
        break;
    }
    case TCodeScheme::None:
        break;
    }
    if (scheme == TCodeScheme::SQL) {
        // 13 pixels, given in points: Scintilla's styles take a point size only.
        QFont sqlFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // A point is 1/72 inch: at 96 dpi, 13 pixels become 9.75 points. qMax avoids a division by
        // zero if the resolution is reported as 0.
        sqlFont.setPointSizeF(13.0 * 72.0 / qMax(1, logicalDpiY()));
        setFont(sqlFont);
        setMarginsFont(sqlFont);
    }
    if (next) {
        next->setDefaultFont(font());
        next->setFont(font());
        next->setDefaultPaper(paperColour());
    }
    setLexer(next);
    // Follows setLexer, so that the editor has let go of the old lexer before it is deleted. As
    // children of the editor, replaced lexers would otherwise pile up until it is destroyed.
    delete old;
    applyColours();
}

// Overwrites all 128 styles, not just the listed ones, so that none of QScintilla's own colours
// remain; the highest listed style is PHPOperator, 127. It reads m_scheme and the attached lexer,
// so both must be in place before the call.
void TCodeEditor::applyColours()
{
    QsciLexer *current = lexer();
    if (!current)
        return;
    for (int style = 0; style < 128; ++style) {
        // A fresh copy for each style, or the bold of a keyword style would carry over to the
        // styles after it.
        QFont styleFont = font();
        QColor colour(Qt::black);
        if (const auto entry = codeStyleColour(m_scheme, style)) {
            colour = entry->colour;
            styleFont.setBold(entry->bold);
        }
        current->setColor(colour, style);
        current->setFont(styleFont, style);
        current->setPaper(paperColour(), style);
    }
    recolor();
}

QColor TCodeEditor::paperColour() const
{
    return m_readOnlyLook ? palette().color(QPalette::Button) : QColor(Qt::white);
}

void TCodeEditor::setSqlDialect(TSqlDialect dialect)
{
    if (dialect == m_sqlDialect)
        return;
    // Under another scheme the dialect is only remembered, and setScheme uses it when SQL is next
    // chosen.
    m_sqlDialect = dialect;
    if (m_scheme == TCodeScheme::SQL) {
        // A new lexer takes the other lists and comment rules.
        m_scheme = TCodeScheme::None;
        // With m_scheme reset, the early return in setScheme does not apply, although an SQL lexer
        // is still attached.
        setScheme(TCodeScheme::SQL);
    }
}

void TCodeEditor::setReadOnlyLook(bool readOnly)
{
    // Set first, because paperColour reads it for the calls below.
    m_readOnlyLook = readOnly;
    setReadOnly(readOnly);
    // Serves the scheme None, where there is no lexer to hold a paper and applyColours returns at
    // once.
    setPaper(paperColour());
    setCaretLineVisible(!readOnly);
    if (QsciLexer *current = lexer())
        current->setDefaultPaper(paperColour());
    applyColours();
}

void TCodeEditor::loadText(const QString &text)
{
    setText(text);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setModified(false);
}

void TCodeEditor::insertAtCaret(const QString &text)
{
    beginUndoAction();
    // Removed before the position is read, since the removal can move the caret.
    if (hasSelectedText())
        removeSelectedText();
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    insert(text);
    // insert() leaves the caret before the new text, so the end is worked out here. Positions
    // count UTF-8 bytes: "é" inserted at 10 takes 2 bytes and ends at 12, while text.size() would
    // give 11, inside the character.
    const int end = positionFromLineIndex(line, index) + int(text.toUtf8().size());
    int endLine = 0;
    int endIndex = 0;
    lineIndexFromPosition(end, &endLine, &endIndex);
    setCursorPosition(endLine, endIndex);
    endUndoAction();
}

void TCodeEditor::moveCaretLine(int delta)
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    const int target = line + delta;
    if (target < 0 || target >= lines())
        return;
    // The last line has no line break of its own; moving it swaps its text with its neighbour's.
    QStringList all = text().split(QLatin1Char('\n'));
    // lines() also counts a lone '\r' as a break and can exceed the number of pieces, so the
    // indexes are checked against the list too.
    if (line >= all.size() || target >= all.size())
        return;
    // The lines are exchanged, not shifted: from the first line of "a\nb\nc", a delta of 1 gives
    // "b\na\nc" and a delta of 2 gives "c\nb\na".
    all.swapItemsAt(line, target);
    beginUndoAction();
    selectAll();
    replaceSelectedText(all.join(QLatin1Char('\n')));
    endUndoAction();
    // With the caret on the moved line, repeated calls carry the same line further.
    setCursorPosition(target, 0);
}

// Rebuilds the text without the caret's line, as one undo step. One line break goes with it:
// "a\nb\nc" without "b" is "a\nc", and without "c" it is "a\nb".
void TCodeEditor::deleteCaretLine()
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    QStringList all = text().split(QLatin1Char('\n'));
    if (line >= all.size())
        return;
    all.removeAt(line);
    beginUndoAction();
    selectAll();
    replaceSelectedText(all.join(QLatin1Char('\n')));
    endUndoAction();
    // The caret keeps its line number and so lands on the line that followed. After deleting the
    // last of three lines, line is 2 and lines() is 2, which gives 1; an emptied text still has
    // one line and gives 0.
    setCursorPosition(std::min(line, std::max(0, lines() - 1)), 0);
}
