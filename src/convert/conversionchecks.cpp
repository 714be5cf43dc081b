#include "convert/conversionchecks.h"

#include "convert/encodercommand.h"
#include "convert/openh264limits.h"
#include "convert/showdurations.h"
#include "convert/showtimeline.h"
#include "imaging/decodelimits.h"

using namespace Qt::StringLiterals;

namespace {

base::Failure Refused(QString message) {
    return {std::move(message), {}, {}};
}

}  // namespace

base::Result<void> CheckFrameSize(FrameSize size, const ConversionSettings& settings) {
    const QString frame = u"%1 x %2"_s.arg(size.width).arg(size.height);
    if (!decodelimits::FitsLimits(size.width, size.height, 3)) {
        constexpr qint64 kMaxMegapixels = decodelimits::kMaxDecodedBytes / 3 / 1000000;
        return Refused(
            u"The frame size %1 is too large: a frame may be at most %2 pixels wide and "
            u"high and hold about %3 megapixels. Please choose a smaller resolution."_s.arg(frame)
                .arg(decodelimits::kMaxSide)
                .arg(kMaxMegapixels));
    }
    if (UsesOpenH264(settings) && !openh264::WithinMacroblockLimit(size.width, size.height)) {
        return Refused(
            u"The frame size %1 is too large for the OpenH264 encoder, which takes at most "
            u"%2 blocks of 16 x 16 pixels (4096 x 2304, for example). Please choose a "
            u"smaller resolution or the Software encoder."_s.arg(frame)
                .arg(openh264::kMaxMacroblocks));
    }
    return base::Done();
}

base::Result<void> CheckVideoLength(qint64 images, int durationMs) {
    const qint64 frames = VideoFrameCount(images, durationMs);
    if (frames >= images) return base::Done();
    const QString frame = u"(%1 ms at %2 frames per second)"_s.arg(1000 / kVideoFramesPerSecond)
                              .arg(kVideoFramesPerSecond);
    if (frames == 0) {
        return Refused(
            u"The video would hold no frame: %1 x %2 ms is shorter than one frame of "
            u"the video %3. Please choose a longer duration."_s.arg(images)
                .arg(durationMs)
                .arg(frame));
    }
    return Refused(
        u"The video would be too short to show every image: %1 images of %2 ms each "
        u"need one frame of the video each %3. Please choose a longer duration."_s.arg(images)
            .arg(durationMs)
            .arg(frame));
}

base::Result<void> CheckShowLength(const std::vector<int>& durationsMs) {
    if (const std::optional<int> common = CommonDuration(durationsMs))
        return CheckVideoLength(qint64(durationsMs.size()), *common);
    ShowTimeline timeline(0, 0, kVideoFramesPerSecond);
    for (std::size_t i = 0; i < durationsMs.size(); ++i) {
        timeline.Add(durationsMs[i]);
        if (timeline.Start(qint64(i) + 1) > timeline.Start(qint64(i))) continue;
        return Refused(
            u"The video would be too short to show every image: image %1 of %2 stays %3 ms, "
            u"which holds no frame of the video (%4 ms at %5 frames per second). Please "
            u"choose a longer duration for it."_s.arg(i + 1)
                .arg(durationsMs.size())
                .arg(durationsMs[i])
                .arg(1000 / kVideoFramesPerSecond)
                .arg(kVideoFramesPerSecond));
    }
    return base::Done();
}
