#pragma once

#include <QString>

#include <stdexcept>

namespace qb {

// What the parser could not represent, and where: the token, its line and column (1-based)
// and its offset (0-based); -1 where no token is concerned.
class ParseError : public std::runtime_error
{
public:
    enum Kind {
        Syntax,           // not SQL the builder reads
        NotRepresentable, // UNION, WITH, a derived table
        UnknownObject,    // a FROM object the metadata lacks
        UnknownField,     // a qualified column the metadata lacks
        IntoRefused       // SELECT … INTO in a dialect that refuses it
    };

    ParseError(const QString &message, const QString &token, int line, int column, int offset,
               Kind kind = Syntax)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_token(token)
        , m_line(line)
        , m_column(column)
        , m_offset(offset)
        , m_kind(kind)
    {}

    Kind kind() const { return m_kind; }

    QString message() const { return m_message; }
    QString token() const { return m_token; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    int offset() const { return m_offset; }

private:
    QString m_message;
    QString m_token;
    int m_line;
    int m_column;
    int m_offset;
    Kind m_kind;
};

} // namespace qb
