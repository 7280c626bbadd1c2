/*
 * Reads JSON text into a tree of TOrderedJson values and writes such a tree back as compact text.
 * TReader walks the text with one position, m_pos, which each read method leaves just behind what
 * it took; a failure is noted by fail() and passed up as an empty optional. Object members stay in
 * the order they were read, and numbers stay text, so both come out again as they went in. Writing
 * is the mirror image, one recursive function that appends to a single string.
 */
#include "platform/OrderedJson.h"

#include <QRegularExpression>

namespace {

// A recursive-descent reader over the decoded text. Depth is bounded so that hostile input
// cannot exhaust the stack.
class TReader
{
public:
    explicit TReader(const QString &text) : m_text(text) {}

    // Reads exactly one value with optional white space around it. Text left over, as in "1 2", is
    // an error even though the first value was good. The caller's error string is written only on
    // failure and may be null.
    std::optional<TOrderedJson> document(QString *error)
    {
        std::optional<TOrderedJson> value = readValue(0);
        skipSpace();
        if (value && m_pos != m_text.size())
            fail(QStringLiteral("unexpected text after the value"));
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error + QStringLiteral(" at offset %1").arg(m_pos);
            return std::nullopt;
        }
        return value;
    }

private:
    // The outermost value has depth 0 and each array or object adds one for its contents. A number
    // inside 256 nested arrays sits at depth 256 and is still read; inside 257 it is refused.
    static constexpr int maxDepth = 256;

    void fail(const QString &message)
    {
        // The first message is kept, since it names the cause; document() may add a later
        // complaint about leftover text.
        if (m_error.isEmpty())
            m_error = message;
    }
    void skipSpace()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            // JSON allows just these four as white space, so QChar::isSpace, which accepts many
            // more, would be too generous.
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_pos;
        }
    }
    bool takeWord(QLatin1String word)
    {
        // Near the end of the text mid() returns fewer characters, so the comparison fails without
        // reading past it. What follows the word is not looked at: in "truex" the word is taken
        // and the caller stumbles over the "x".
        if (QStringView(m_text).mid(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    // Chooses the reader by the first character. On success m_pos is behind the value; white space
    // after it is left to the caller.
    std::optional<TOrderedJson> readValue(int depth)
    {
        if (depth > maxDepth) {
            fail(QStringLiteral("nesting too deep"));
            return std::nullopt;
        }
        skipSpace();
        if (m_pos >= m_text.size()) {
            fail(QStringLiteral("missing value"));
            return std::nullopt;
        }
        const QChar c = m_text.at(m_pos);
        if (c == u'{')
            return readObject(depth);
        if (c == u'[')
            return readArray(depth);
        if (c == u'"') {
            std::optional<QString> text = readString();
            if (!text)
                return std::nullopt;
            return TOrderedJson::fromString(*text);
        }
        if (takeWord(QLatin1String("true")))
            return TOrderedJson::fromBool(true);
        if (takeWord(QLatin1String("false")))
            return TOrderedJson::fromBool(false);
        if (takeWord(QLatin1String("null")))
            return TOrderedJson();
        // Whatever matched nothing above ends here, so a misspelt word such as "nul" is reported
        // as an invalid value.
        return readNumber();
    }

    std::optional<TOrderedJson> readNumber()
    {
        // A leading zero stands alone: of "007" just "0" is matched, and the caller then rejects
        // the remaining "07". Likewise "1." gives "1" and leaves the dot.
        static const QRegularExpression number(
            QStringLiteral("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?"));
        // Anchored at m_pos; otherwise the expression would skip ahead to a number further on in
        // the text.
        const QRegularExpressionMatch match =
            number.match(m_text, m_pos, QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            fail(QStringLiteral("invalid value"));
            return std::nullopt;
        }
        m_pos += match.capturedLength();
        // The digits are not converted, so "1.50" or a number too long for a double loses nothing.
        return TOrderedJson::fromNumberText(match.captured());
    }

    // Needs m_pos on the opening quote, which both callers have checked, and leaves it behind the
    // closing one.
    std::optional<QString> readString()
    {
        ++m_pos; // the opening quote
        QString out;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'"')
                return out;
            // Raw control characters are refused, so a line break within a string has to be
            // written as an escape.
            if (c.unicode() < 0x20) {
                fail(QStringLiteral("control character in a string"));
                return std::nullopt;
            }
            if (c != u'\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as an unterminated
            // string.
            if (m_pos >= m_text.size())
                break;
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case '"':
                out += u'"';
                break;
            case '\\':
                out += u'\\';
                break;
            case '/':
                out += u'/';
                break;
            case 'b':
                out += u'\b';
                break;
            case 'f':
                out += u'\f';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'u': {
                bool ok = false;
                const uint code = m_text.mid(m_pos, 4).toUInt(&ok, 16);
                // The size check catches text that ends within the four digits, where mid()
                // returns fewer.
                if (!ok || m_text.mid(m_pos, 4).size() != 4) {
                    fail(QStringLiteral("invalid \\u escape"));
                    return std::nullopt;
                }
                m_pos += 4;
                out += QChar(char16_t(code));
                break;
            }
            default:
                fail(QStringLiteral("invalid escape"));
                return std::nullopt;
            }
        }
        fail(QStringLiteral("unterminated string"));
        return std::nullopt;
    }

    std::optional<TOrderedJson> readArray(int depth)
    {
        ++m_pos;
        TOrderedJson array = TOrderedJson::array();
        skipSpace();
        // The empty array is settled before the loop, because the loop demands a value after each
        // comma. That is why "[1,]" fails.
        if (m_pos < m_text.size() && m_text.at(m_pos) == u']') {
            ++m_pos;
            return array;
        }
        while (true) {
            std::optional<TOrderedJson> item = readValue(depth + 1);
            if (!item)
                return std::nullopt;
            array.append(*item);
            skipSpace();
            if (m_pos < m_text.size() && m_text.at(m_pos) == u',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text.at(m_pos) == u']') {
                ++m_pos;
                return array;
            }
            fail(QStringLiteral("expected , or ]"));
            return std::nullopt;
        }
    }

    std::optional<TOrderedJson> readObject(int depth)
    {
        ++m_pos;
        TOrderedJson object = TOrderedJson::object();
        skipSpace();
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'}') {
            ++m_pos;
            return object;
        }
        while (true) {
            skipSpace();
            // Also reached after a comma, so a trailing one as in {"a":1,} is refused here.
            if (m_pos >= m_text.size() || m_text.at(m_pos) != u'"') {
                fail(QStringLiteral("expected a member name"));
                return std::nullopt;
            }
            std::optional<QString> key = readString();
            if (!key)
                return std::nullopt;
            skipSpace();
            if (m_pos >= m_text.size() || m_text.at(m_pos) != u':') {
                fail(QStringLiteral("expected :"));
                return std::nullopt;
            }
            ++m_pos;
            std::optional<TOrderedJson> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            // A repeated name is not merged: both members are kept in their order.
            object.insert(*key, *value);
            skipSpace();
            if (m_pos < m_text.size() && m_text.at(m_pos) == u',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text.at(m_pos) == u'}') {
                ++m_pos;
                return object;
            }
            fail(QStringLiteral("expected , or }"));
            return std::nullopt;
        }
    }

    const QString m_text;
    // Counted in UTF-16 units of the decoded text, so offsets in messages differ from byte offsets
    // once non-ASCII characters come before them.
    qsizetype m_pos = 0;
    QString m_error;
};

// Escapes what JSON requires and leaves the rest, non-ASCII characters and "/" included, as it is.
void writeString(QString &out, const QString &text)
{
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

// Appends the value without any white space and calls itself for items and members, so its stack
// use grows with the depth of the tree.
void write(QString &out, const TOrderedJson &value)
{
    switch (value.type()) {
    case TOrderedJson::TType::Null:
        out += QLatin1String("null");
        break;
    case TOrderedJson::TType::Bool:
        out += value.boolValue() ? QLatin1String("true") : QLatin1String("false");
        break;
    case TOrderedJson::TType::Number:
        out += value.text();
        break;
    case TOrderedJson::TType::String:
        writeString(out, value.text());
        break;
    case TOrderedJson::TType::Array: {
        out += u'[';
        bool first = true;
        for (const TOrderedJson &item : value.items()) {
            if (!first)
                out += u',';
            first = false;
            write(out, item);
        }
        out += u']';
        break;
    }
    case TOrderedJson::TType::Object: {
        out += u'{';
        bool first = true;
        for (const TOrderedJson::TMember &member : value.members()) {
            if (!first)
                out += u',';
            first = false;
            writeString(out, member.first);
            out += u':';
            write(out, member.second);
        }
        out += u'}';
        break;
    }
    }
}

} // namespace

TOrderedJson TOrderedJson::fromBool(bool value)
{
    TOrderedJson json;
    json.m_type = TType::Bool;
    json.m_bool = value;
    return json;
}

// The text is not checked, and write() emits it unchanged: a caller has to pass a valid JSON
// number.
TOrderedJson TOrderedJson::fromNumberText(const QString &text)
{
    TOrderedJson json;
    json.m_type = TType::Number;
    json.m_text = text;
    return json;
}

TOrderedJson TOrderedJson::fromString(const QString &text)
{
    TOrderedJson json;
    json.m_type = TType::String;
    json.m_text = text;
    return json;
}

TOrderedJson TOrderedJson::array()
{
    TOrderedJson json;
    json.m_type = TType::Array;
    return json;
}

TOrderedJson TOrderedJson::object()
{
    TOrderedJson json;
    json.m_type = TType::Object;
    return json;
}

std::optional<TOrderedJson> TOrderedJson::parse(const QByteArray &utf8, QString *error)
{
    QByteArray text = utf8;
    // A UTF-8 byte order mark is dropped first, since the reader would take it for an invalid
    // value. Offsets in errors therefore do not count it.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    return TReader(QString::fromUtf8(text)).document(error);
}

QByteArray TOrderedJson::toJson() const
{
    QString out;
    write(out, *this);
    return out.toUtf8();
}

// Searches from the front, so of repeated names the first is returned: {"a":1,"a":2} gives 1. A
// null pointer means the name is absent, unlike a member whose value is JSON null. The result
// points into m_members and should not be kept across an insert().
const TOrderedJson *TOrderedJson::member(const QString &key) const
{
    for (const TMember &m : m_members)
        if (m.first == key)
            return &m.second;
    return nullptr;
}

// The type is not checked here or in insert(). Items are written only for an array and members
// only for an object, so start from array() or object().
void TOrderedJson::append(const TOrderedJson &item)
{
    m_items.append(item);
}

void TOrderedJson::insert(const QString &key, const TOrderedJson &value)
{
    // Added at the end without a search for the name, which keeps the order and makes it no
    // replacement for an existing member.
    m_members.append({key, value});
}
