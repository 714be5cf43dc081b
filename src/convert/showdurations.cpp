/*
 * Works out how long each image stays on screen: each entry's own duration or a default, the one
 * duration all entries share if there is one, or durations fitted so the show lasts exactly as
 * long as an audio track. FitToTrack reuses ShownDurations when every entry has a duration of its
 * own.
 */
#include "convert/showdurations.h"

#include <algorithm>

#include "convert/encodercommand.h"
#include "imagelist/imagefilelist.h"

using namespace Qt::StringLiterals;

std::vector<int> ShownDurations(const ImageFileList& entries, int defaultMs) {
    std::vector<int> durations;
    durations.reserve(entries.Entries().size());
    for (const ImageFileEntry& e : entries.Entries())
        durations.push_back(ShownDurationMs(e, defaultMs));
    return durations;
}

bool FitsToTrack(const ConversionSettings& settings) {
    return UsesAudio(settings) && settings.audioEnd == AudioEnd::FitToTrack;
}

std::optional<int> CommonDuration(const std::vector<int>& durationsMs) {
    // An empty list has no common duration.
    if (durationsMs.empty()) return std::nullopt;
    const int first = durationsMs.front();
    if (std::all_of(durationsMs.begin(), durationsMs.end(), [&](int d) { return d == first; }))
        return first;
    return std::nullopt;
}

base::Result<FittedShow> FitToTrack(const ImageFileList& entries, qint64 trackMs) {
    qint64 ownMs = 0;
    qint64 sharing = 0;
    // The first pass adds up the own durations and counts the entries without one, meaning a
    // durationMs of 0 or below.
    for (const ImageFileEntry& e : entries.Entries()) {
        if (e.durationMs > 0)
            ownMs += e.durationMs;
        else
            ++sharing;
    }
    FittedShow fitted;
    // With no entry left to share, the default of 0 is never used, so the own durations come back
    // unchanged and sharedMs stays 0.
    if (sharing == 0) {
        fitted.durationsMs = ShownDurations(entries, 0);
        return fitted;
    }
    const qint64 left = trackMs - ownMs;
    constexpr qint64 kFrameMs = 1000 / kVideoFramesPerSecond;
    // Each sharing entry must get at least one frame. kFrameMs is an integer division, so this is
    // the whole milliseconds of one frame.
    if (left < sharing * kFrameMs) {
        const QString own =
            ownMs > 0 ? u" after the images' own durations (%1 s)"_s.arg(SecondsText(ownMs))
                      : QString();
        return base::Failure{
            u"The audio track (%1 s) is too short to fit the images to it: it leaves %2 "
            u"images less than one frame of the video (%3 ms) each%4. Please choose a "
            u"longer track or fewer images."_s.arg(SecondsText(trackMs))
                .arg(sharing)
                .arg(kFrameMs)
                .arg(own),
            {},
            {}};
    }
    // Example: 1000 ms left for 3 entries gives a sharedMs of 333 and an extra of 1. The first
    // sharing entry gets 334 and the other two get 333, which adds up to 1000. The cap keeps the
    // value within an int.
    fitted.sharedMs = int(std::min<qint64>(left / sharing, 999999999));
    qint64 extra = left - fitted.sharedMs * sharing;
    fitted.durationsMs.reserve(entries.Entries().size());
    for (const ImageFileEntry& e : entries.Entries()) {
        if (e.durationMs > 0) {
            fitted.durationsMs.push_back(e.durationMs);
        } else {
            fitted.durationsMs.push_back(fitted.sharedMs + (extra > 0 ? 1 : 0));
            if (extra > 0) --extra;
        }
    }
    return fitted;
}
