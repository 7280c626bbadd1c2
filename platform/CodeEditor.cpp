#include "platform/CodeEditor.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexersql.h>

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

enum class Colour { Comment, Keyword, Value, Tag, Entity, Name, Bad };

// One table: a colour per kind, and the styles of each lexer family that take it.
std::optional<Colour> kindOf(TCodeScheme scheme, int style)
{
    using H = QsciLexerHTML;
    using C = QsciLexerCSS;
    using J = QsciLexerCPP;
    using S = QsciLexerSQL;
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
    setUtf8(true);
    setEolMode(QsciScintilla::EolUnix);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
}

void TCodeEditor::setScheme(TCodeScheme scheme)
{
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
    case TCodeScheme::SQL:
        next = new QsciLexerSQL(this);
        break;
    case TCodeScheme::None:
        break;
    }
    if (next) {
        next->setDefaultFont(font());
        next->setFont(font());
    }
    setLexer(next);
    delete old;
    applyColours();
}

void TCodeEditor::applyColours()
{
    QsciLexer *current = lexer();
    if (!current)
        return;
    for (int style = 0; style < 128; ++style) {
        QFont styleFont = font();
        QColor colour(Qt::black);
        if (const auto entry = codeStyleColour(m_scheme, style)) {
            colour = entry->colour;
            styleFont.setBold(entry->bold);
        }
        current->setColor(colour, style);
        current->setFont(styleFont, style);
        current->setPaper(Qt::white, style);
    }
    recolor();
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
    if (hasSelectedText())
        removeSelectedText();
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    insert(text);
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
    if (line >= all.size() || target >= all.size())
        return;
    all.swapItemsAt(line, target);
    beginUndoAction();
    selectAll();
    replaceSelectedText(all.join(QLatin1Char('\n')));
    endUndoAction();
    setCursorPosition(target, 0);
}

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
    setCursorPosition(std::min(line, std::max(0, lines() - 1)), 0);
}
