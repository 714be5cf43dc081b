/*
 * Checks that ConsoleTextDecoder gives the same text from UTF-8 bytes whether they arrive in one
 * chunk or two, and that a zero byte ends only its own chunk. A decoder carries the unfinished
 * bytes of one Decode call into the next, so each sequence of calls needs its own decoder.
 */
#include "convert/consoletext.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/qtprint.h"

namespace {

struct SplitCase {
    const char* name;
    QByteArray first;
    QByteArray second;
    QString text;
};

// Prints only the case name in failure messages instead of the raw bytes.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class ConsoleTextSplit : public testing::TestWithParam<SplitCase> {};

// The text is the same however the output is split; nothing after a broken character is lost.
TEST_P(ConsoleTextSplit, SameTextAsInOnePiece) {
    const SplitCase& c = GetParam();
    // One decoder takes both halves, so bytes left over from the first call are completed by the
    // second.
    ConsoleTextDecoder split;
    QString pieces = split.Decode(c.first);
    pieces += split.Decode(c.second);
    ConsoleTextDecoder whole;
    EXPECT_EQ(whole.Decode(c.first + c.second), c.text);
    EXPECT_EQ(pieces, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleTextSplit,
                         testing::Values(SplitCase{"EuroSignSplit", "a\xe2\x82",
                                                   "\xac"
                                                   "b",
                                                   QStringLiteral("a\u20acb")},
                                         SplitCase{"FourByteSplit", "\xf0\x9d", "\x84\x9e",
                                                   QStringLiteral("\U0001D11E")},
                                         SplitCase{"BrokenCharacterThenText", "\xe2\x82", "A",
                                                   QStringLiteral("\ufffd\ufffdA")},
                                         SplitCase{"TwoLeadBytes", "\xdf",
                                                   "\xdf"
                                                   "A",
                                                   QStringLiteral("\ufffd\ufffdA")}),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                             return info.param.name;
                         });

// A zero byte ends its chunk (the log is plain text); the next chunk is decoded as usual.
TEST(ConsoleTextDecoder, ZeroByteDropsTheRestOfItsChunkOnly) {
    ConsoleTextDecoder decoder;
    // The length 7 is needed; built from the literal alone, the array would stop at the zero byte.
    EXPECT_EQ(decoder.Decode(QByteArray("ok\0gone", 7)), QStringLiteral("ok"));
    EXPECT_EQ(decoder.Decode("!"), QStringLiteral("!"));
}

}  // namespace
