#pragma once

#include "objects/querybuilder/Lexer.h"
#include "objects/querybuilder/Metadata.h"
#include "objects/querybuilder/ParseError.h"
#include "objects/querybuilder/QueryModel.h"

// Reads one SELECT into a QueryModel against the offline metadata. Throws ParseError for
// what the builder cannot represent; the error names the token and where it stands.
namespace qb {

QueryModel parse(const QString &sql, const Metadata &metadata);

// The SQL spelling of a run of tokens: keywords and known functions in upper case, names that
// resolve to fields of `sources` spelled and quoted as the metadata has them, one blank
// between tokens except around ".", before "," and ")" and after "(".
QString formatTokens(const QList<Token> &tokens, const Metadata &metadata,
                     const QList<Source> &sources);

// What qualifies a source's columns: its alias, else its object's name (quoted as needed).
QString qualifierOf(const Source &source, const Metadata &metadata);

} // namespace qb
