/*
 * Checks the address builders in about. OnlineHelpAddress puts the product name under /help/ on
 * the host it is given, lower-cased and with hyphens for spaces. The home, credits and uninstall
 * pages are built from whatever host string is passed in, and ServerHost gives back the configured
 * kServerHost.
 */
#include "about/weblinks.h"

#include <gtest/gtest.h>

#include "config/serverhost.h"

namespace {

using namespace Qt::StringLiterals;

struct HelpCase {
    const char* product;
    const char* address;
};

class OnlineHelpAddressTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(OnlineHelpAddressTest, LowerCasedProductNameWithHyphensForSpaces) {
    EXPECT_EQ(
        about::OnlineHelpAddress(u"www.example.test"_s, QString::fromUtf8(GetParam().product)),
        QString::fromUtf8(GetParam().address));
}

// For example, "Photo Reel" gives "photo-reel": the space becomes a hyphen, and P and R are
// lower-cased.
INSTANTIATE_TEST_SUITE_P(
    Names, OnlineHelpAddressTest,
    ::testing::Values(HelpCase{"Imagoreel", "http://www.example.test/help/imagoreel/"},
                      HelpCase{"Photo Reel", "http://www.example.test/help/photo-reel/"},
                      // Only A to Z are lower-cased.
                      HelpCase{"\xC3\x89mile Zola",
                               "http://www.example.test/help/\xC3\x89mile-zola/"}));

TEST(WebLinksTest, PagesOnTheConfiguredHost) {
    const QString host = about::ServerHost();
    EXPECT_EQ(host, QString::fromUtf8(kServerHost));
    // A port in the host passes through as written. Credits is the only page here built with
    // https.
    EXPECT_EQ(about::HomePageAddress(u"h:8443"_s), u"http://h:8443/"_s);
    EXPECT_EQ(about::CreditsAddress(u"h"_s), u"https://h/blog/credits-and-acknowledgements/"_s);
    EXPECT_EQ(about::UninstallAddress(u"h"_s),
              u"http://h/blog/how-to-uninstall-zelpram-software/"_s);
}

}  // namespace
