#include "settings/StyleChunks.h"

#include <cstdint>

namespace Settings {

namespace {

// About one rule in sixteen ends a piece: some 2 to 3 KB of compiled Bootstrap or AdminLTE.
// Smaller pieces let a colour change compress less again but lose more of what the compressor
// merges across rules; the bounds keep a run of rules without an ending, or of tiny rules,
// from making a piece too large or too small.
constexpr std::uint32_t kEndingDivisor = 16;
constexpr qsizetype kMinimumChunk = 512;
constexpr qsizetype kMaximumChunk = 8 * 1024;

// FNV-1a: the same on every machine and run, so that pieces cached on one are found on another.
std::uint32_t ruleHash(const char *begin, const char *end)
{
    std::uint32_t hash = 2166136261u;
    for (const char *c = begin; c != end; ++c) {
        hash ^= static_cast<unsigned char>(*c);
        hash *= 16777619u;
    }
    return hash;
}

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool startsWithUrl(const QByteArray &css, qsizetype at)
{
    return at + 4 <= css.size() && (css.at(at) | 0x20) == 'u' && (css.at(at + 1) | 0x20) == 'r' &&
           (css.at(at + 2) | 0x20) == 'l' && css.at(at + 3) == '(' &&
           (at == 0 || !isNameCharacter(css.at(at - 1)));
}

// The position after what begins at `at` and cannot hold a rule's end: a comment, a quoted
// string, an escaped character or an unquoted url(); `at` itself when nothing such begins there.
qsizetype skipOpaque(const QByteArray &css, qsizetype at)
{
    const char c = css.at(at);
    if (c == '/' && at + 1 < css.size() && css.at(at + 1) == '*') {
        const qsizetype end = css.indexOf("*/", at + 2);
        return end < 0 ? css.size() : end + 2;
    }
    if (c == '"' || c == '\'') {
        qsizetype i = at + 1;
        while (i < css.size() && css.at(i) != c && css.at(i) != '\n')
            i += css.at(i) == '\\' ? 2 : 1;
        return qMin(i + 1, css.size());
    }
    if (c == '\\')
        return qMin(at + 2, css.size());
    if (startsWithUrl(css, at)) {
        qsizetype i = at + 4;
        while (i < css.size() && (css.at(i) == ' ' || css.at(i) == '\t' || css.at(i) == '\n'))
            ++i;
        if (i < css.size() && (css.at(i) == '"' || css.at(i) == '\''))
            return i;
        while (i < css.size() && css.at(i) != ')')
            i += css.at(i) == '\\' ? 2 : 1;
        return qMin(i + 1, css.size());
    }
    return at;
}

} // namespace

QList<QByteArray> splitStyleChunks(const QByteArray &css)
{
    QList<QByteArray> chunks;
    qsizetype chunkStart = 0;
    qsizetype ruleStart = 0;
    int depth = 0;
    qsizetype i = 0;
    while (i < css.size()) {
        if (const qsizetype next = skipOpaque(css, i); next != i) {
            i = next;
            continue;
        }
        const char c = css.at(i++);
        if (c == '{') {
            ++depth;
        } else if (c == '}' && depth > 0 && --depth == 0) {
            const qsizetype size = i - chunkStart;
            const bool ending =
                ruleHash(css.constData() + ruleStart, css.constData() + i) % kEndingDivisor == 0;
            if ((ending && size >= kMinimumChunk) || size >= kMaximumChunk) {
                chunks << css.mid(chunkStart, size);
                chunkStart = i;
            }
            ruleStart = i;
        } else if (c == ';' && depth == 0) {
            ruleStart = i;
        }
    }
    if (chunkStart < css.size())
        chunks << css.mid(chunkStart);
    return chunks;
}

} // namespace Settings
