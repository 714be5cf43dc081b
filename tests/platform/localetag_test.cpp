/*
 * Runs LocaleTag over a table of QLocale values with a parameterised test. Real locales give a
 * lowercase language and an uppercase country joined by a dash. QLocale::c() gives the fixed tag
 * "xx" instead.
 */
#include "platform/localetag.h"

#include <gtest/gtest.h>

#include "support/qtprint.h"

namespace {

struct TagCase {
    QLocale locale;
    const char* tag;
};

class LocaleTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(LocaleTag, IsLanguageDashCountryOrXx) {
    EXPECT_EQ(platform::LocaleTag(GetParam().locale), QString::fromUtf8(GetParam().tag));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTag,
    ::testing::Values(TagCase{QLocale(QLocale::English, QLocale::UnitedStates), "en-US"},
                      TagCase{QLocale(QLocale::German, QLocale::Austria), "de-AT"},
                      TagCase{QLocale(QLocale::Turkish, QLocale::Turkey), "tr-TR"},
                      TagCase{QLocale(QLocale::Portuguese, QLocale::Brazil), "pt-BR"},
                      TagCase{QLocale::c(), "xx"}));

}  // namespace
