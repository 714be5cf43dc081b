#include "ui/windowplacement.h"

namespace ui {
namespace {

// Enough of the window to see it and drag it back.
constexpr int kMinVisibleWidth = 64;
constexpr int kMinVisibleHeight = 32;

}  // namespace

bool IsOnAScreen(const QRect& geometry, const QList<QRect>& screens) {
    for (const QRect& screen : screens) {
        const QRect shown = geometry.intersected(screen);
        if (shown.width() >= kMinVisibleWidth && shown.height() >= kMinVisibleHeight) return true;
    }
    return false;
}

}  // namespace ui
