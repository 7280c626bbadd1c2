#include "settings/StyleChunks.h"

#include <gtest/gtest.h>

namespace {

QByteArray ruleSheet(int count, int changed = -1, const QByteArray &insertedAfter10 = {})
{
    QByteArray css;
    for (int i = 0; i < count; ++i) {
        css += ".rule-" + QByteArray::number(i) +
               " {\n  margin: " + QByteArray::number(i == changed ? i + 1000 : i) +
               "px;\n  color: #" + QByteArray::number(100000 + i) + "; }\n\n";
        if (i == 10)
            css += insertedAfter10;
    }
    return css;
}

int differingChunks(const QByteArray &before, const QByteArray &after)
{
    const QList<QByteArray> old = Settings::splitStyleChunks(before);
    int differing = 0;
    for (const QByteArray &chunk : Settings::splitStyleChunks(after))
        differing += old.contains(chunk) ? 0 : 1;
    return differing;
}

} // namespace

// Catches a piece cut inside a block, a comment, a string or a url(), or bytes lost or added.
TEST(StyleChunksTest, PiecesEndOnlyAfterTopLevelBlocks)
{
    const QByteArray tricky = "@charset \"UTF-8\";\n@import url(a.css);\n"
                              "/* } not an end { */ .a::after { content: \"}\\\"}\"; }\n"
                              ".b { background: url(x}y.png); }\n"
                              "@media (min-width: 1px) { .c { margin: 0 } .d { padding: 0 } }\n";
    QByteArray css;
    for (int i = 0; i < 200; ++i)
        css += tricky;
    const QList<QByteArray> chunks = Settings::splitStyleChunks(css);
    ASSERT_GT(chunks.size(), 3);
    EXPECT_EQ(chunks.join(), css);
    for (const QByteArray &chunk : chunks) {
        SCOPED_TRACE(chunk.right(60).toStdString());
        // Every piece ends with a whole rule or media block of the repeated text, and the next
        // begins with the one after it.
        EXPECT_TRUE(chunk.endsWith("} }") || chunk.endsWith("\"; }") ||
                    chunk.endsWith(".png); }") || chunk == chunks.last());
        const QByteArray start = chunk.trimmed();
        EXPECT_TRUE(start.startsWith(".b {") || start.startsWith("@media") ||
                    start.startsWith("@charset"));
    }
    EXPECT_TRUE(Settings::splitStyleChunks({}).isEmpty());
    EXPECT_EQ(Settings::splitStyleChunks(".a{}"), QList<QByteArray>{".a{}"});
}

// Catches pieces decided by their place in the sheet: a changed or added rule must leave all
// but the piece it falls in (and at most the neighbour its ending moves into) as they were.
TEST(StyleChunksTest, ChangedOrAddedRuleChangesOnlyItsPiece)
{
    const QByteArray sheet = ruleSheet(2000);
    const qsizetype count = Settings::splitStyleChunks(sheet).size();
    ASSERT_GT(count, 40);
    for (const int changed : {0, 7, 999, 1999}) {
        SCOPED_TRACE(changed);
        EXPECT_LE(differingChunks(sheet, ruleSheet(2000, changed)), 2);
    }
    EXPECT_LE(differingChunks(sheet, ruleSheet(2000, -1, ".new { top: 0 }\n")), 2);
    EXPECT_LE(differingChunks(sheet, ruleSheet(1999)), 1) << "the last rule removed";
}
