#include "about/matrixanimation.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using about::DropColorsFor;
using about::MatrixAnimation;
using about::MatrixCell;
using about::MatrixColor;
using about::TMatrixDrop;

struct ColorCase {
    int brightness;
    MatrixColor head;
    MatrixColor trail;
};

class DropColorsTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(DropColorsTest, HeadAndTrailFollowTheBrightness) {
    const about::DropColors colors = DropColorsFor(GetParam().brightness);
    EXPECT_EQ(colors.head, GetParam().head);
    EXPECT_EQ(colors.trail, GetParam().trail);
}

INSTANTIATE_TEST_SUITE_P(Table, DropColorsTest,
                         ::testing::Values(ColorCase{99, {148, 252, 98}, {49, 84, 32}},
                                           ColorCase{50, {74, 127, 49}, {24, 42, 16}},
                                           ColorCase{0, {0, 0, 0}, {0, 0, 0}}));

TEST(TailRowTest, FortyRowsAboveTheHeadWrappedOverTheGrid) {
    // 33 rows: the erased cell lies 6 rows above the head (40 back over 34 rows).
    EXPECT_EQ(about::TailRow(10, 33), 4);
    EXPECT_EQ(about::TailRow(6, 33), 0);
    EXPECT_EQ(about::TailRow(34, 33), 28);
    EXPECT_EQ(about::TailRow(0, 33), 28);  // wrapped twice
    // A grid taller than the tail needs no wrap once the head is low enough.
    EXPECT_EQ(about::TailRow(45, 60), 5);
    EXPECT_EQ(about::TailRow(0, 60), 21);
    // One row: every tail lands on row 0.
    EXPECT_EQ(about::TailRow(1, 0), 0);
}

// Answers the random draws from a script, and with the lowest value once the
// script is used up.
MatrixAnimation::RandomInt Scripted(std::deque<int> values) {
    auto script = std::make_shared<std::deque<int>>(std::move(values));
    return [script](int low, int high) {
        if (script->empty()) return low;
        const int v = script->front();
        script->pop_front();
        EXPECT_GE(v, low);
        EXPECT_LE(v, high);
        return v;
    };
}

TEST(MatrixAnimationTest, GridComesFromTheOuterSizeWithTwoDropsPerColumn) {
    MatrixAnimation matrix;
    matrix.InitMatrix(452, 407);
    EXPECT_EQ(matrix.MatrixWidth(), 56);
    EXPECT_EQ(matrix.MatrixHeight(), 33);
    ASSERT_EQ(matrix.Drops().size(), 112u);
    for (size_t i = 0; i < matrix.Drops().size(); ++i) {
        const TMatrixDrop& d = matrix.Drops()[i];
        EXPECT_EQ(d.x, int(i % 56));
        EXPECT_TRUE(d.y >= 0 && d.y <= 32);
        EXPECT_TRUE(d.speed >= 1 && d.speed <= 3);
        EXPECT_TRUE(d.brightness >= 0 && d.brightness <= 99);
    }
    // A reset keeps the grid of the starting size.
    matrix.ResetMatrix();
    EXPECT_EQ(matrix.MatrixWidth(), 56);
    EXPECT_EQ(matrix.Drops().size(), 112u);
}

TEST(MatrixAnimationTest, NoMoreThan5000Drops) {
    MatrixAnimation matrix;
    matrix.InitMatrix(30000, 120);  // 3750 columns would want 7500 drops
    EXPECT_EQ(matrix.Drops().size(), 5000u);
    matrix.AddDrop();
    EXPECT_EQ(matrix.Drops().size(), 5000u);
    EXPECT_EQ(matrix.Drops().back().x, 4999 % 3750);

    MatrixAnimation narrow;
    narrow.InitMatrix(7, 400);  // not one column wide
    EXPECT_EQ(narrow.Drops().size(), 0u);
    narrow.UpdateMatrix();
    EXPECT_TRUE(narrow.TakeChangedCells().empty());
}

TEST(MatrixAnimationTest, ADropPassesRowHeightPlusOneAndStartsAgainAtTheTop) {
    // One column of 33 rows; the first drop starts at row 32 with speed 1 and
    // brightness 99, the second at row 0 with speed 3.
    MatrixAnimation matrix(QStringLiteral("zel"), Scripted({32, 1, 99, 0, 3, 0}));
    matrix.InitMatrix(8, 33 * 12);
    ASSERT_EQ(matrix.Drops().size(), 2u);

    std::vector<int> rows;
    for (int tick = 0; tick < 3; ++tick) {
        matrix.UpdateMatrix();
        rows.push_back(matrix.Drops()[0].y);
    }
    // 32 -> 33 -> 34 (= matrixHeight + 1, still drawn) -> past it: row 0,
    // with a new speed (scripted 1, the lowest) and brightness (0).
    EXPECT_EQ(rows, (std::vector<int>{33, 34, 0}));
    EXPECT_EQ(matrix.Drops()[0].speed, 1);
    EXPECT_EQ(matrix.Drops()[0].brightness, 0);
    // Speed 3 moves on ticks 0 and 3 only.
    EXPECT_EQ(matrix.Drops()[1].y, 1);
    EXPECT_EQ(matrix.TickCount(), 3);
}

TEST(MatrixAnimationTest, DrawDropErasesTheTailAndDrawsTrailAndHead) {
    MatrixAnimation matrix(QStringLiteral("zel"), Scripted({}));
    matrix.InitMatrix(16, 33 * 12);
    matrix.TakeChangedCells();
    matrix.SetDrop(1, TMatrixDrop{1, 10, 1, 99});
    matrix.DrawDrop(1, u'e');
    const std::vector<MatrixCell> cells = matrix.TakeChangedCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].column, 1);
    EXPECT_EQ(cells[0].row, 4);
    EXPECT_TRUE(cells[0].character.isNull());
    EXPECT_EQ(cells[1].row, 9);
    EXPECT_EQ(cells[1].character, u'e');
    EXPECT_EQ(cells[1].color, (MatrixColor{49, 84, 32}));
    EXPECT_EQ(cells[2].row, 10);
    EXPECT_EQ(cells[2].color, (MatrixColor{148, 252, 98}));
    EXPECT_TRUE(matrix.TakeChangedCells().empty());

    // At row 0 there is no trail character.
    matrix.SetDrop(0, TMatrixDrop{0, 0, 1, 50});
    matrix.DrawDrop(0, u'z');
    const std::vector<MatrixCell> top = matrix.TakeChangedCells();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].row, 28);
    EXPECT_TRUE(top[0].character.isNull());
    EXPECT_EQ(top[1].row, 0);
    EXPECT_EQ(top[1].character, u'z');
}

TEST(MatrixAnimationTest, ACellDrawnTwiceBeforeItIsPaintedKeepsItsLatestContent) {
    MatrixAnimation matrix(QStringLiteral("zel"), Scripted({}));
    matrix.InitMatrix(8, 50 * 12);
    matrix.TakeChangedCells();
    matrix.SetDrop(0, TMatrixDrop{0, 5, 1, 99});
    matrix.SetDrop(1, TMatrixDrop{0, 6, 1, 50});
    matrix.DrawDrop(0, u'z');  // head at 5
    matrix.DrawDrop(1, u'l');  // trail at 5 in the other drop's colours
    const std::vector<MatrixCell> cells = matrix.TakeChangedCells();
    int drawnAt5 = 0;
    for (const MatrixCell& c : cells)
        if (c.row == 5) {
            ++drawnAt5;
            EXPECT_EQ(c.character, u'l');
            EXPECT_EQ(c.color, DropColorsFor(50).trail);
        }
    EXPECT_EQ(drawnAt5, 1);
}

TEST(MatrixAnimationTest, ATickTouchesAtMostThreeCellsPerDropWithLettersOfTheWord) {
    MatrixAnimation matrix;
    matrix.InitMatrix(452, 407);
    matrix.TakeChangedCells();
    for (int tick = 0; tick < 50; ++tick) {
        matrix.UpdateMatrix();
        const std::vector<MatrixCell> cells = matrix.TakeChangedCells();
        EXPECT_LE(cells.size(), 3 * matrix.Drops().size());
        for (const MatrixCell& c : cells) {
            EXPECT_TRUE(c.character.isNull() || QStringLiteral("zel").contains(c.character));
            EXPECT_TRUE(c.row >= 0 && c.row <= matrix.MatrixHeight() + 1);
        }
    }
}

}  // namespace
