/*
 * Checks a requested frame size against two limits in turn and returns the first refusal, carrying
 * a readable message, or success. The decoding limit applies to every output. The OpenH264
 * macroblock limit applies only when the choices select that encoder.
 */
#include "convert/conversionchecks.h"

#include "convert/openh264limits.h"
#include "imaging/decodelimits.h"

using namespace Qt::StringLiterals;

namespace {

// The failure carries only the message; its other two fields stay empty.
base::Failure Refused(QString message) {
    return {std::move(message), {}, {}};
}

}  // namespace

base::Result<void> CheckFrameSize(FrameSize size, const ShowChoices& choices) {
    const QString frame = u"%1 x %2"_s.arg(size.width).arg(size.height);
    if (!decodelimits::FitsLimits(size.width, size.height, 3)) {
        // The byte cap is split at three bytes a pixel, then into millions, with integer division
        // rounding down.
        constexpr qint64 kMaxMegapixels = decodelimits::kMaxDecodedBytes / 3 / 1000000;
        return Refused(
            u"The frame size %1 is too large: a frame may be at most %2 pixels wide and "
            u"high and hold about %3 megapixels. Please choose a smaller resolution."_s.arg(frame)
                .arg(decodelimits::kMaxSide)
                .arg(kMaxMegapixels));
    }
    if (UsesOpenH264(choices) && !openh264::WithinMacroblockLimit(size.width, size.height)) {
        return Refused(
            u"The frame size %1 is too large for the OpenH264 encoder, which takes at most "
            u"%2 blocks of 16 x 16 pixels (4096 x 2304, for example). Please choose a "
            u"smaller resolution or the Software encoder."_s.arg(frame)
                .arg(openh264::kMaxMacroblocks));
    }
    return base::Done();
}
