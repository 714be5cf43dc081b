/*
 * Table checks of ProgressText and ProgressPermille. While staging, ProgressText counts frames;
 * while encoding, it shows milliseconds as m:ss or h:mm:ss, cut down to whole seconds.
 * ProgressPermille gives done/total in thousandths, rounded down, 0 when total is 0 and at most
 * 1000.
 */
#include "convert/progresstext.h"

#include <gtest/gtest.h>

#include "support/qtprint.h"

namespace {

struct TextCase {
    ConversionPhase phase;
    qint64 done;
    qint64 total;
    const char* text;
    int permille;
};

class ProgressTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ProgressTextTest, NamesTheStageAndHowFarItIs) {
    const TextCase& c = GetParam();
    EXPECT_EQ(ProgressText(c.phase, c.done, c.total), QString::fromUtf8(c.text));
    EXPECT_EQ(ProgressPermille(c.done, c.total), c.permille);
}

constexpr auto kStaging = ConversionPhase::Staging;
constexpr auto kEncoding = ConversionPhase::Encoding;

INSTANTIATE_TEST_SUITE_P(
    Reports, ProgressTextTest,
    ::testing::Values(TextCase{kStaging, 0, 50, "Preparing frames 0 of 50", 0},
                      TextCase{kStaging, 3, 50, "Preparing frames 3 of 50", 60},
                      TextCase{kStaging, 50, 50, "Preparing frames 50 of 50", 1000},
                      TextCase{ConversionPhase::StartingEncoder, 0, 51000, "Starting the encoder…",
                               0},
                      TextCase{kEncoding, 12400, 51000, "Encoding 0:12 of 0:51", 243},
                      TextCase{kEncoding, 61000, 605000, "Encoding 1:01 of 10:05", 100},
                      TextCase{kEncoding, 3599999, 3723000, "Encoding 59:59 of 1:02:03", 966},
                      TextCase{kEncoding, 0, 0, "Encoding 0:00 of 0:00", 0},
                      TextCase{kEncoding, 7000, 5000, "Encoding 0:07 of 0:05", 1000}));

}  // namespace
