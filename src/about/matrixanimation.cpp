/*
 * Runs the falling-characters animation as state only, with no window. InitMatrix sizes the grid
 * and seeds up to two drops per column. Each UpdateMatrix call draws every drop and then moves it,
 * and all drawing goes through SetCell. SetCell records each touched cell's latest content once,
 * in first-drawn order. A window paints what ChangedCells or TakeChangedCells returns and then
 * clears it, so each paint covers only the cells touched since the last one. Randomness comes from
 * the injected RandomInt, or from a Mersenne Twister seeded by std::random_device when none is
 * given.
 */
#include "about/matrixanimation.h"

#include <algorithm>
#include <random>

namespace about {
namespace {

// Green is full strength and red and blue are scaled down: b = 255 gives (150, 255, 100).
MatrixColor GreenShade(int b) {
    return MatrixColor{b * 150 / 255, b, b * 100 / 255};
}

MatrixAnimation::RandomInt DefaultRandom() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(*engine);
    };
}

}  // namespace

DropColors DropColorsFor(int brightness) {
    // Brightness 0 to 99 maps to b from 0 to 252. For brightness 50, b = 127 and the head is (74,
    // 127, 49); the trail uses b / 3 = 42 and is (24, 42, 16).
    const int b = brightness * 255 / 100;
    return DropColors{GreenShade(b), GreenShade(b / 3)};
}

int TailRow(int y, int matrixHeight) {
    const int rows = matrixHeight + 1;
    int row = y - MatrixAnimation::kTailLength;
    // Wraps in one step instead of looping. With y = 5 and matrixHeight = 30, rows = 31 and row =
    // -35; the added amount is (35 + 30) / 31 = 2 times 31, so the row is 27.
    if (row < 0) row += ((-row + rows - 1) / rows) * rows;  // add `rows` until not negative
    return row;
}

MatrixAnimation::MatrixAnimation(QString matrixWord, RandomInt random)
    : matrixWord_(std::move(matrixWord)), random_(random ? std::move(random) : DefaultRandom()) {}

void MatrixAnimation::InitMatrix(int outerWidth, int outerHeight) {
    tickCount_ = 0;
    bitmapWidth_ = std::max(outerWidth, 0);
    bitmapHeight_ = std::max(outerHeight, 0);
    ResetMatrix();
}

void MatrixAnimation::ResetMatrix() {
    matrixWidth_ = bitmapWidth_ / kCharWidth;
    matrixHeight_ = bitmapHeight_ / kCharHeight;
    // Two rows beyond matrixHeight are kept because a drop's head runs down to row matrixHeight +
    // 1 before it restarts, and SetCell accepts those rows.
    const size_t cells = size_t(matrixWidth_) * size_t(matrixHeight_ + 2);
    changed_.assign(cells, MatrixCell{});
    isChanged_.assign(cells, false);
    changedOrder_.clear();
    InitDrops();
}

void MatrixAnimation::InitDrops() {
    drops_.clear();
    for (int k = 0; k < 2 * matrixWidth_; ++k) AddDrop();
}

void MatrixAnimation::AddDrop() {
    const int dropCount = int(drops_.size());
    if (dropCount >= kMaxDrops || matrixWidth_ <= 0) return;
    TMatrixDrop drop;
    // Columns cycle with the drop count, so the 2 * matrixWidth_ drops from InitDrops cover each
    // column twice.
    drop.x = dropCount % matrixWidth_;
    // A window less than one row high has only row 0.
    drop.y = random_(0, std::max(matrixHeight_ - 1, 0));
    drop.speed = random_(1, 3);
    drop.brightness = random_(0, 99);
    drops_.push_back(drop);
}

void MatrixAnimation::UpdateMatrix() {
    for (int index = 0; index < int(drops_.size()); ++index) {
        // The drop is drawn at its current row before it moves, so a drop that has just restarted
        // shows at row 0 on the next tick.
        DrawDrop(index, matrixWord_.at(random_(0, int(matrixWord_.size()) - 1)));
        TMatrixDrop& drop = drops_[index];
        // Speed 1 moves on every tick and speed 3 on every third tick; on tick 0 every drop moves.
        if (tickCount_ % drop.speed == 0) {
            ++drop.y;
            // A restarted drop keeps its column and gets a new speed and brightness.
            if (drop.y > matrixHeight_ + 1) {
                drop.y = 0;
                drop.speed = random_(1, 3);
                drop.brightness = random_(0, 99);
            }
        }
    }
    ++tickCount_;
}

void MatrixAnimation::DrawDrop(int index, QChar character) {
    const TMatrixDrop& drop = drops_.at(index);
    // Erases the cell kTailLength rows above the head, which limits each column's visible trail.
    // Near the top, the wrap makes the erased cell fall near the bottom, left over from the
    // previous pass.
    SetCell(drop.x, TailRow(drop.y, matrixHeight_), QChar(), MatrixColor{});
    const DropColors colors = DropColorsFor(drop.brightness);
    if (drop.y > 0) SetCell(drop.x, drop.y - 1, character, colors.trail);
    SetCell(drop.x, drop.y, character, colors.head);
}

void MatrixAnimation::SetCell(int column, int row, QChar character, MatrixColor color) {
    // Cells outside rows 0 to matrixHeight + 1 or outside the columns are ignored, so callers need
    // no bounds checks of their own.
    if (column < 0 || column >= matrixWidth_ || row < 0 || row > matrixHeight_ + 1) return;
    const int index = row * matrixWidth_ + column;
    changed_[index] = MatrixCell{column, row, character, color};
    // A cell drawn twice before a paint keeps a single order entry, but changed_ already holds its
    // newest content.
    if (!isChanged_[index]) {
        isChanged_[index] = true;
        changedOrder_.push_back(index);
    }
}

std::vector<MatrixCell> MatrixAnimation::ChangedCells(size_t from) const {
    std::vector<MatrixCell> cells;
    for (size_t k = from; k < changedOrder_.size(); ++k)
        cells.push_back(changed_[changedOrder_[k]]);
    return cells;
}

void MatrixAnimation::ClearChangedCells() {
    // Only the marks that were set are reset, so clearing costs as much as the number of changes,
    // not the size of the grid.
    for (int index : changedOrder_) isChanged_[index] = false;
    changedOrder_.clear();
}

std::vector<MatrixCell> MatrixAnimation::TakeChangedCells() {
    std::vector<MatrixCell> cells = ChangedCells();
    ClearChangedCells();
    return cells;
}

}  // namespace about
