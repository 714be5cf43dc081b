#include "show/frameplacement.h"

#include <algorithm>

namespace {

// numerator / denominator rounded to the nearest whole number, at least 1 and
// at most limit.
int RoundedRatio(qint64 numerator, qint64 denominator, int limit) {
    const qint64 rounded = (2 * numerator + denominator) / (2 * denominator);
    return int(std::clamp<qint64>(rounded, 1, limit));
}

}  // namespace

Placement PlacePicture(int width, int height, FrameSize frame, ImageFit fit) {
    const PixelRect picture{0, 0, width, height};
    const PixelRect whole{0, 0, frame.width, frame.height};
    // Compared without rounding: width / height against frame width / height.
    const qint64 pictureSpan = qint64(width) * frame.height;
    const qint64 frameSpan = qint64(frame.width) * height;
    switch (fit) {
        case ImageFit::Stretch:
            break;
        case ImageFit::Fit: {
            PixelRect target = whole;
            if (pictureSpan > frameSpan) {  // wider than the frame: bars above and below
                target.height = RoundedRatio(qint64(height) * frame.width, width, frame.height);
                target.y = (frame.height - target.height) / 2;
            } else if (pictureSpan < frameSpan) {  // narrower: bars left and right
                target.width = RoundedRatio(qint64(width) * frame.height, height, frame.width);
                target.x = (frame.width - target.width) / 2;
            }
            return {picture, target};
        }
        case ImageFit::Fill: {
            PixelRect source = picture;
            if (pictureSpan > frameSpan) {  // wider than the frame: the sides cut off
                source.width = RoundedRatio(qint64(height) * frame.width, frame.height, width);
                source.x = (width - source.width) / 2;
            } else if (pictureSpan < frameSpan) {  // narrower: top and bottom cut off
                source.height = RoundedRatio(qint64(width) * frame.height, frame.width, height);
                source.y = (height - source.height) / 2;
            }
            return {source, whole};
        }
    }
    return {picture, whole};
}
