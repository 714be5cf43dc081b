/*
 * Works out how long each entry of a show stays and whether every picture gets at least one video
 * frame. FitToTrack divides what an audio track leaves after the entries' own durations among the
 * others. CheckShowLength goes through CheckVideoLength when all durations are equal, and
 * otherwise lays the durations on a ShowTimeline to find the first picture that starts no later
 * than the next.
 */
#include "show/showdurations.h"

#include <algorithm>

#include "base/text.h"
#include "show/showtimeline.h"

using namespace Qt::StringLiterals;

namespace {

// A failure carrying only the message; the other two fields stay empty.
base::Failure Refused(QString message) {
    return {std::move(message), {}, {}};
}

}  // namespace

std::vector<int> ShownDurations(const std::vector<ShowEntry>& entries, int defaultMs) {
    std::vector<int> durations;
    durations.reserve(entries.size());
    for (const ShowEntry& e : entries) durations.push_back(ShownDurationMs(e, defaultMs));
    return durations;
}

std::optional<int> CommonDuration(const std::vector<int>& durationsMs) {
    if (durationsMs.empty()) return std::nullopt;
    const int first = durationsMs.front();
    if (std::all_of(durationsMs.begin(), durationsMs.end(), [&](int d) { return d == first; }))
        return first;
    return std::nullopt;
}

base::Result<FittedShow> FitToTrack(const std::vector<ShowEntry>& entries, qint64 trackMs) {
    qint64 ownMs = 0;
    qint64 sharing = 0;
    for (const ShowEntry& e : entries) {
        // Only a positive duration counts as the entry's own; 0 or less shares the track.
        if (e.durationMs > 0)
            ownMs += e.durationMs;
        else
            ++sharing;
    }
    FittedShow fitted;
    if (sharing == 0) {
        // With no sharing entries defaultMs is never used, so 0 will do; sharedMs stays 0.
        fitted.durationsMs = ShownDurations(entries, 0);
        return fitted;
    }
    const qint64 left = trackMs - ownMs;
    constexpr qint64 kFrameMs = 1000 / kVideoFramesPerSecond;
    // Own durations longer than the track make left negative, which fails here too.
    if (left < sharing * kFrameMs) {
        const QString own =
            ownMs > 0 ? u" after the images' own durations (%1 s)"_s.arg(base::SecondsText(ownMs))
                      : QString();
        return base::Failure{
            u"The audio track (%1 s) is too short to fit the images to it: it leaves %2 "
            u"images less than one frame of the video (%3 ms) each%4. Please choose a "
            u"longer track or fewer images."_s.arg(base::SecondsText(trackMs))
                .arg(sharing)
                .arg(kFrameMs)
                .arg(own),
            {},
            {}};
    }
    // Capped to the longest duration an entry may have. With left 1000 and 3 sharing: sharedMs
    // 333, extra 1, so the first sharing entry gets 334 and the others 333, adding up to 1000.
    fitted.sharedMs = int(std::min<qint64>(left / sharing, 999999999));
    qint64 extra = left - fitted.sharedMs * sharing;
    fitted.durationsMs.reserve(entries.size());
    for (const ShowEntry& e : entries) {
        if (e.durationMs > 0) {
            fitted.durationsMs.push_back(e.durationMs);
        } else {
            fitted.durationsMs.push_back(fitted.sharedMs + (extra > 0 ? 1 : 0));
            if (extra > 0) --extra;
        }
    }
    return fitted;
}

base::Result<void> CheckVideoLength(qint64 images, int durationMs) {
    const qint64 frames = VideoFrameCount(images, durationMs);
    // At least as many frames as images means each image can have one.
    if (frames >= images) return base::Done();
    const QString frame = u"(%1 ms at %2 frames per second)"_s.arg(1000 / kVideoFramesPerSecond)
                              .arg(kVideoFramesPerSecond);
    // No frame at all gets its own message, apart from too few frames.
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
    // Equal durations take the shorter check on the total count.
    if (const std::optional<int> common = CommonDuration(durationsMs))
        return CheckVideoLength(qint64(durationsMs.size()), *common);
    ShowTimeline timeline(0, 0, kVideoFramesPerSecond);
    for (std::size_t i = 0; i < durationsMs.size(); ++i) {
        timeline.Add(durationsMs[i]);
        // Picture i holds a frame of its own only when the next picture starts later than it does;
        // the first one that does not is refused.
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
