/*
 * Checks FrameRateText, which turns a per-image duration in milliseconds and a locale into a
 * frames-per-second label, over ordinary, zero, negative and very large durations in two locales.
 */
#include "convert/frameratetext.h"

#include <gtest/gtest.h>

#include "support/qtprint.h"

namespace {

// One row per check: the duration, the locale's language, and the expected text as UTF-8.
struct RateCase {
    int durationMs;
    QLocale::Language language;
    const char* expected;
};

class FrameRateTextTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameRateTextTest, RoundsToFourDigitsThenShowsTwoDecimals) {
    const RateCase& c = GetParam();
    EXPECT_EQ(FrameRateText(c.durationMs, QLocale(c.language)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Durations, FrameRateTextTest,
    ::testing::Values(
        RateCase{1000, QLocale::English, "1.00 FPS"}, RateCase{40, QLocale::English, "25.00 FPS"},
        RateCase{7, QLocale::English, "142.90 FPS"}, RateCase{3, QLocale::English, "333.30 FPS"},
        RateCase{1, QLocale::English, "1000.00 FPS"},  // no group separator
        RateCase{0, QLocale::English, "1000.00 FPS"}, RateCase{-5, QLocale::English, "1000.00 FPS"},
        RateCase{999999999, QLocale::English, "0.00 FPS"},
        RateCase{7, QLocale::German, "142,90 FPS"}, RateCase{1, QLocale::German, "1000,00 FPS"}));

}  // namespace
