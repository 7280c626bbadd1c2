#include "generation/LineAssembler.h"

#include <gtest/gtest.h>

namespace {

QStringList assemble(const QList<QByteArray> &pieces)
{
    TLineAssembler assembler;
    QStringList lines;
    for (const QByteArray &piece : pieces)
        lines << assembler.feed(piece);
    lines << assembler.finish();
    return lines;
}

struct TAssemblyCase
{
    const char *name;
    QList<QByteArray> pieces;
    QStringList lines;
};

// Catches line ends taken wrongly (CR alone, CR LF counted twice), text lost at a piece border
// and a last line without a break that never arrives.
TEST(LineAssembler, splitsLinesAcrossPiecesAndLineEnds)
{
    const QByteArray umlaut = QStringLiteral("\u00e4").toUtf8();
    const TAssemblyCase cases[] = {
        {"lf", {"a\nb\n"}, {"a", "b"}},
        {"crlf", {"a\r\nb\r\n"}, {"a", "b"}},
        {"lone cr", {"a\rb\r"}, {"a", "b"}},
        {"cr then lf is one break only when adjacent", {"a\r", "x\nb"}, {"a", "x", "b"}},
        {"empty line between lf", {"a\n\nb"}, {"a", "", "b"}},
        {"crlf split over three pieces", {"a\r", "", "\nb"}, {"a", "b"}},
        {"lf after a consumed crlf is a new line", {"a\r", "\n", "\nb"}, {"a", "", "b"}},
        {"last line without break", {"one\ntwo"}, {"one", "two"}},
        {"only a line without break", {"alone"}, {"alone"}},
        {"nothing", {}, {}},
        {"utf8 split between pieces",
         {"x" + umlaut.left(1), umlaut.mid(1) + "y\n"},
         {QStringLiteral("x\u00e4y")}},
        {"zero byte keeps the rest", {QByteArray("a\0b\n", 4)}, {"ab"}},
    };
    for (const TAssemblyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(assemble(c.pieces), c.lines);
    }
}

// Catches a CR LF split at any byte of the output being read as two breaks.
TEST(LineAssembler, crlfSplitAtEveryByte)
{
    const QByteArray output = "a\r\nb";
    for (int cut = 0; cut <= output.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(assemble({output.left(cut), output.mid(cut)}), QStringList({"a", "b"}));
    }
}

// Catches lines handed out late: a complete line is returned by the piece that completes it.
TEST(LineAssembler, completeLinesComeOutAtOnce)
{
    TLineAssembler assembler;
    EXPECT_EQ(assembler.feed("first\nsec"), QStringList({"first"}));
    EXPECT_EQ(assembler.feed("ond\n"), QStringList({"second"}));
    EXPECT_TRUE(assembler.finish().isEmpty());
}

} // namespace
