#pragma once

// The program's one code editor, on QScintilla: the schemes CSS, HTML (JavaScript and PHP
// inside), JavaScript, PHP (QScintilla has no PHP lexer: the HTML lexer's PHP-script mode shows
// a PHP-only text as if its start tag were there) and SQL, one colour table for all of them,
// the fixed system font at 10 pt, tab width 4, automatic indentation, the current line and line
// numbers.
#include <Qsci/qsciscintilla.h>

#include <QColor>

#include <optional>

enum class TCodeScheme { None, CSS, HTML, JavaScript, PHP, SQL };

// The colour of one lexer style in the scheme's table; nothing for styles it leaves black.
struct TCodeStyleColour
{
    QColor colour;
    bool bold = false;
};
std::optional<TCodeStyleColour> codeStyleColour(TCodeScheme scheme, int style);

// The SQL scheme's keyword lists: the SQL standard's reserved words, and MySQL's own on top of
// them; lower case, separated by blanks.
enum class TSqlDialect { Common, MySQL };
const char *sqlKeywords(TSqlDialect dialect);

class TCodeEditor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit TCodeEditor(QWidget *parent = nullptr);

    void setScheme(TCodeScheme scheme);
    TCodeScheme scheme() const { return m_scheme; }

    // The SQL scheme's dialect: MySQL adds its keywords, "#" comments and backslash escapes in
    // strings. The SQL scheme shows a monospace font of 13 pixels.
    void setSqlDialect(TSqlDialect dialect);
    TSqlDialect sqlDialect() const { return m_sqlDialect; }
    // Read-only, on the window system's button-face background (and back).
    void setReadOnlyLook(bool readOnly);

    // Replaces the whole text as one step that cannot be undone, and marks it unchanged.
    void loadText(const QString &text);
    // Inserts at the caret (replacing a selection) as one undoable step; no clipboard.
    void insertAtCaret(const QString &text);

    // The line of the caret moved one up or down (never past the ends), or deleted.
    void moveCaretLine(int delta);
    void deleteCaretLine();

private:
    void applyColours();
    QColor paperColour() const;

    TCodeScheme m_scheme = TCodeScheme::None;
    TSqlDialect m_sqlDialect = TSqlDialect::Common;
    bool m_readOnlyLook = false;
};
