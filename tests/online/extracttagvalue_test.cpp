/*
 * These are table-driven tests of two readers of a server reply, each test written from a case
 * struct by INSTANTIATE_TEST_SUITE_P. ExtractTagValue must return the text between <name> and
 * </name> only when the whole line is exactly that element. ParseCheckReply must split the reply
 * into lines and read the version from the first line, the address from the second, the result
 * from the fourth and the important text from the sixth. The cases of the second suite give each
 * test its name.
 */
#include "online/extracttagvalue.h"

#include <gtest/gtest.h>

#include "online/checkreply.h"
#include "support/qtprint.h"

namespace {

using namespace Qt::StringLiterals;

// An empty value means the line doesn't count as the element.
struct TagCase {
    const char* line;
    const char* name;
    const char* value;
};

class ExtractTagValue : public ::testing::TestWithParam<TagCase> {};

TEST_P(ExtractTagValue, TakesTheContentOfAWholeLineElement) {
    const TagCase& c = GetParam();
    EXPECT_EQ(online::ExtractTagValue(QString::fromUtf8(c.line), QString::fromUtf8(c.name)),
              QString::fromUtf8(c.value))
        << c.line << " / " << c.name;
}

// The cases show the rules. The name is lower-cased, but the tags in the line must match exactly.
// The line must begin with the opening tag and end with the closing tag, with no space around or
// inside them. Empty content is the same as no match. Content comes back raw. With two elements on
// one line, the first opening and the last closing tag win, so "x</url><url>y" is returned. In
// "<url>/url>", the two tags may not share characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExtractTagValue,
    ::testing::Values(TagCase{"<version>2.7</version>", "version", "2.7"},
                      TagCase{"<version>2.7</version>", "VERSION", "2.7"},  // name lower-cased
                      TagCase{"<Version>2.7</Version>", "version", ""},     // tags are exact
                      TagCase{"<version>2.7</Version>", "version", ""},
                      TagCase{" <version>2.7</version>", "version", ""},
                      TagCase{"<version>2.7</version> ", "version", ""},
                      TagCase{"<version >2.7</version>", "version", ""},
                      TagCase{"<version></version>", "version", ""},
                      TagCase{"<version> 2.7 </version>", "version", " 2.7 "},  // not trimmed
                      TagCase{"<url>a&amp;b</url>", "url", "a&amp;b"},  // no entity decoding
                      TagCase{"<url>x</url><url>y</url>", "url", "x</url><url>y"},
                      TagCase{"<url>/url>", "url", ""},  // the tags may not overlap
                      TagCase{"<url>", "url", ""}, TagCase{"", "url", ""},
                      TagCase{"<>x</>", "", ""}, TagCase{"<url>x</url>", "version", ""},
                      TagCase{"<important>Grüße</important>", "important", "Grüße"}));

// The three strings are what a valid reply must yield; they are not read when valid is false.
struct ReplyCase {
    const char* name;
    const char* text;
    bool valid;
    const char* version;
    const char* url;
    const char* important;
};

class CheckReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(CheckReply, IsReadByLinePosition) {
    const ReplyCase& c = GetParam();
    const std::optional<online::CheckReply> reply =
        online::ParseCheckReply(QString::fromUtf8(c.text));
    // ASSERT stops the test here when validity differs, and an invalid reply has no fields to
    // check.
    ASSERT_EQ(reply.has_value(), c.valid);
    if (!reply) return;
    EXPECT_EQ(reply->serverVersion, QString::fromUtf8(c.version));
    EXPECT_EQ(reply->downloadUrl, QString::fromUtf8(c.url));
    EXPECT_EQ(reply->important, QString::fromUtf8(c.important));
}

// Lines end at CRLF, a lone CR or a lone LF, so in "LoneCarriageReturns" the lines "x" and "y" sit
// third and fifth and are skipped. A first line starting with the exact text "ERROR", even as a
// prefix, rejects the reply. The fourth line must hold result 1 or 0; 2, "1 " or a result on the
// third line are rejected. A line that isn't its element leaves that field empty.
INSTANTIATE_TEST_SUITE_P(
    Replies, CheckReply,
    ::testing::Values(
        ReplyCase{"Full",
                  "<version>2.7</version>\r\n<url>https://h/d</url>\r\n\r\n<result>1</"
                  "result>\r\n\r\n<important>Hi</important>\r\n",
                  true, "2.7", "https://h/d", "Hi"},
        ReplyCase{"ResultZero", "<version>2.6</version>\n<url></url>\n\n<result>0</result>", true,
                  "2.6", "", ""},
        ReplyCase{"LoneCarriageReturns",
                  "<version>2.7</version>\r<url>u</url>\rx\r<result>1</result>\ry\r<important>I</"
                  "important>",
                  true, "2.7", "u", "I"},
        ReplyCase{"OtherLinesIgnored", "junk\njunk\njunk\n<result>1</result>\njunk\njunk\njunk",
                  true, "", "", ""},
        ReplyCase{"CapitalVInLineOne", "<Version>2.7</Version>\n<url>u</url>\n\n<result>1</result>",
                  true, "", "u", ""},
        ReplyCase{"ErrorFirst", "ERROR\n<url>u</url>\n\n<result>1</result>", false, "", "", ""},
        ReplyCase{"ErrorAsPrefix", "ERRORS<version>2.7</version>\n\n\n<result>1</result>", false,
                  "", "", ""},
        ReplyCase{"LowerCaseErrorIsNoError", "error\n\n\n<result>1</result>", true, "", "", ""},
        ReplyCase{"ResultTwo", "<version>2.7</version>\n<url>u</url>\n\n<result>2</result>", false,
                  "", "", ""},
        ReplyCase{"ResultWithBlank", "<version>2.7</version>\n<url>u</url>\n\n<result>1 </result>",
                  false, "", "", ""},
        ReplyCase{"ThreeLines", "<version>2.7</version>\n<url>u</url>\n<result>1</result>\n", false,
                  "", "", ""},
        ReplyCase{"Empty", "", false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
