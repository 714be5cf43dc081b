#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace about {

// A colour of the falling characters, 0 to 255 per channel.
struct MatrixColor {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const MatrixColor&, const MatrixColor&) = default;
};

// The head colour of a drop and the dimmer colour of the character above it.
struct DropColors {
    MatrixColor head;
    MatrixColor trail;
};

// Colours of a drop of `brightness` 0 to 99: b = brightness * 255 / 100, the
// head is (b * 150 / 255, b, b * 100 / 255) and the trail the same for b / 3,
// all in integer arithmetic.
DropColors DropColorsFor(int brightness);

// The row whose cell a drop with its head at row `y` erases: 40 rows above
// the head, wrapped over the matrixHeight + 1 rows from the top.
int TailRow(int y, int matrixHeight);

// One falling drop.
struct TMatrixDrop {
    qint32 x = 0;           // column, fixed for the drop's life
    qint32 y = 0;           // row of the head, 0 to matrixHeight + 1
    qint32 speed = 1;       // moves down on every tick that is a multiple of it (1 to 3)
    qint32 brightness = 0;  // 0 to 99
};

// What one cell of the grid shows: black (no character), or one character
// drawn opaque on black in a colour.
struct MatrixCell {
    int column = 0;
    int row = 0;
    QChar character;  // null: the cell is black
    MatrixColor color;
};

// The falling-characters animation of the about box, without a window:
// columns of the letters of a word trickle down in shades of green over a
// grid of 8 x 12 pixel cells. Each tick draws at most three cells per drop;
// the cells drawn since the window last painted are kept (the latest content
// of each, at most one entry per cell) so the window paints only those.
// ResetMatrix forgets them: the window then repaints all black.
class MatrixAnimation {
public:
    static constexpr int kCharWidth = 8;
    static constexpr int kCharHeight = 12;
    static constexpr int kMaxDrops = 5000;
    static constexpr int kTailLength = 40;

    // Returns a uniformly chosen integer from `low` to `high`, both included.
    using RandomInt = std::function<int(int low, int high)>;

    explicit MatrixAnimation(QString matrixWord = QStringLiteral("zel"), RandomInt random = {});

    // Starts the animation over an area of the window's outer size: tick 0,
    // the grid from that size (kept for every later ResetMatrix), new drops.
    void InitMatrix(int outerWidth, int outerHeight);
    // The area becomes black and the drops are made anew over the grid of
    // the size taken by InitMatrix.
    void ResetMatrix();
    // Two drops per column.
    void InitDrops();
    // Adds one drop in the next column, at a random row with a random speed
    // and brightness; nothing once there are kMaxDrops.
    void AddDrop();
    // One tick: every drop draws itself with a random letter of the word and
    // moves down when the tick number is a multiple of its speed; a drop
    // that has passed row matrixHeight + 1 starts again at row 0.
    void UpdateMatrix();
    // Draws drop `index` with `character`: erases its tail cell, draws the
    // trail character above the head (not at row 0) and the head.
    void DrawDrop(int index, QChar character);

    // The cells drawn since they were last cleared, each once with its latest
    // content, in the order first drawn, from the `from`-th on.
    std::vector<MatrixCell> ChangedCells(size_t from = 0) const;
    size_t ChangedCellCount() const { return changedOrder_.size(); }
    void ClearChangedCells();
    // ChangedCells, then ClearChangedCells.
    std::vector<MatrixCell> TakeChangedCells();

    int MatrixWidth() const { return matrixWidth_; }
    int MatrixHeight() const { return matrixHeight_; }
    int TickCount() const { return tickCount_; }
    const std::vector<TMatrixDrop>& Drops() const { return drops_; }
    // Replaces drop `index` (for tests that start from a known state).
    void SetDrop(int index, const TMatrixDrop& drop) { drops_.at(index) = drop; }

private:
    void SetCell(int column, int row, QChar character, MatrixColor color);

    QString matrixWord_;
    RandomInt random_;
    int bitmapWidth_ = 0;
    int bitmapHeight_ = 0;
    int matrixWidth_ = 0;
    int matrixHeight_ = 0;
    int tickCount_ = 0;
    std::vector<TMatrixDrop> drops_;

    // Cells drawn and not yet taken: the grid of their latest content
    // (rows 0 to matrixHeight + 1), a mark per cell and the order.
    std::vector<MatrixCell> changed_;
    std::vector<bool> isChanged_;
    std::vector<int> changedOrder_;
};

}  // namespace about
