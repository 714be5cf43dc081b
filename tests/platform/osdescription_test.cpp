/*
 * Checks OSDescription, which builds one line from a product name, a kernel release and an
 * architecture. The line holds the product name, the kernel's first two numbers as Version, its
 * third as Build, and a bit width taken from the architecture. Missing numbers count as 0, as the
 * "6.2" and empty-kernel rows show. Outside Windows, GetOSDescription is checked against the
 * running system's product name.
 */
#include "platform/osdescription.h"

#include <gtest/gtest.h>

#include <QSysInfo>

#include "support/qtprint.h"

namespace {

using namespace Qt::StringLiterals;

struct OsCase {
    const char* product;
    const char* kernel;
    const char* architecture;
    const char* description;
};

class OsDescription : public ::testing::TestWithParam<OsCase> {};

TEST_P(OsDescription, NamesReleaseKernelNumbersAndEdition) {
    const OsCase& c = GetParam();
    EXPECT_EQ(platform::OSDescription(QString::fromUtf8(c.product), QString::fromUtf8(c.kernel),
                                      QString::fromUtf8(c.architecture)),
              QString::fromUtf8(c.description));
}

INSTANTIATE_TEST_SUITE_P(
    Systems, OsDescription,
    ::testing::Values(
        OsCase{"Debian GNU/Linux 12 (bookworm)", "6.1.0-13-amd64", "x86_64",
               "Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, 64-bit Edition)"},
        OsCase{"Ubuntu 24.04 LTS", "6.8.12", "arm64",
               "Ubuntu 24.04 LTS (Version 6.8, Build 12, 64-bit Edition)"},
        OsCase{"Debian GNU/Linux 12", "5.10.0-28-686-pae", "i386",
               "Debian GNU/Linux 12 (Version 5.10, Build 0, 32-bit Edition)"},
        OsCase{"Linux", "6.2", "arm", "Linux (Version 6.2, Build 0, 32-bit Edition)"},
        OsCase{"Linux", "", "x86_64", "Linux (Version 0.0, Build 0, 64-bit Edition)"}));

// Windows names the running system by its own rules (windowsfacilities_test).
#ifndef _WIN32
TEST(OsDescription, TheRunningSystemGivesOneLine) {
    const QString text = platform::GetOSDescription();
    EXPECT_TRUE(text.startsWith(QSysInfo::prettyProductName() + u" (Version "_s))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(u" Edition)"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\n'));
}
#endif

}  // namespace
