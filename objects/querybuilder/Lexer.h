#pragma once

#include "objects/querybuilder/Dialect.h"

#include <QList>
#include <QString>

// Splits SQL text into the tokens the parser reads, each with its line, column (both 1-based)
// and offset (0-based, in UTF-16 units). Blanks and comments are dropped.
namespace qb {

struct Token
{
    enum Kind { Identifier, QuotedIdentifier, String, Number, Date, Operator, Punctuation, End };
    Kind kind = End;
    QString text;
    int line = 1;
    int column = 1;
    int offset = 0;

    bool is(Kind k, QLatin1StringView t) const
    {
        return kind == k && text.compare(t, Qt::CaseInsensitive) == 0;
    }
    // An unquoted word equal to `word` ignoring case.
    bool isWord(QLatin1StringView word) const { return is(Identifier, word); }
    bool isSymbol(QLatin1StringView symbol) const
    {
        return (kind == Operator || kind == Punctuation) && text == symbol;
    }
};

class ParseError;

// Throws ParseError for a literal, quoted name or comment left open.
QList<Token> tokenize(const QString &sql, const Dialect &dialect);

} // namespace qb
