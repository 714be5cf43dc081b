/*
 * Checks MenuGuard, which decides whether a click on a button should open its menu, given when
 * that menu last closed. A click on the same button and menu less than 100 ms after MenuClosed is
 * refused, while a click at exactly 100 ms opens. The time difference survives a 32-bit wrap, and
 * one refused click clears the hold.
 */
#include "about/menuguard.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

struct Click {
    quint32 closedAt;  // when the previous menu closed
    quint32 clickAt;
    bool opens;
};

struct GuardCase {
    const char* name;
    std::vector<Click> clicks;
};

class MenuGuardTest : public ::testing::TestWithParam<GuardCase> {};

// Plays clicks on one button and menu: each opened menu closes at the time
// given with the next click.
TEST_P(MenuGuardTest, SameButtonWithin100MsOfTheMenuClosingDoesNotReopenIt) {
    QObject button, menu;
    about::MenuGuard guard;
    for (size_t i = 0; i < GetParam().clicks.size(); ++i) {
        const Click& c = GetParam().clicks[i];
        // MenuClosed is only reported after a click that opened the menu, so a refused click
        // leaves no new closing time behind.
        if (i > 0 && GetParam().clicks[i - 1].opens) guard.MenuClosed(&button, &menu, c.closedAt);
        EXPECT_EQ(guard.ShouldOpen(&button, &menu, c.clickAt), c.opens) << "click " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuGuardTest,
    ::testing::Values(
        GuardCase{"FirstClickOpens", {{0, 5000, true}}},
        GuardCase{"ClickThatClosedTheMenu", {{0, 1000, true}, {1500, 1540, false}}},
        GuardCase{"At99Ms", {{0, 1000, true}, {1500, 1599, false}}},
        GuardCase{"At100Ms", {{0, 1000, true}, {1500, 1600, true}}},
        GuardCase{"AfterASwallowedClickAlwaysOpens",
                  {{0, 1000, true}, {1500, 1510, false}, {0, 1520, true}}},
        GuardCase{"TickCountWrapsAround", {{0, 1000, true}, {0xFFFFFFF0u, 0x00000010u, false}}},
        GuardCase{"WrapAroundBeyondTheGuard", {{0, 1000, true}, {0xFFFFFFF0u, 0x00000070u, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuGuardOtherTest, AnotherButtonOrMenuIsNotHeldBack) {
    QObject button, otherButton, menu, otherMenu;
    about::MenuGuard guard;
    guard.MenuClosed(&button, &menu, 1000);
    EXPECT_TRUE(guard.ShouldOpen(&otherButton, &menu, 1010));
    EXPECT_TRUE(guard.ShouldOpen(&button, &otherMenu, 1010));
    // The hold is kept only for the exact button and menu pair that closed.
    EXPECT_FALSE(guard.ShouldOpen(&button, &menu, 1010));
}

}  // namespace
