#pragma once

#include <optional>
#include <vector>

#include "base/result.h"
#include "show/showentry.h"

// How long each entry stays on screen, in show order: its own duration, or
// defaultMs.
std::vector<int> ShownDurations(const std::vector<ShowEntry>& entries, int defaultMs);

// The one duration that every entry has, if they all have the same.
std::optional<int> CommonDuration(const std::vector<int>& durationsMs);

// A show fitted to an audio track.
struct FittedShow {
    std::vector<int> durationsMs;  // one per entry, adding up to the track's length
    int sharedMs = 0;              // what each entry without a duration of its own gets
};

// Makes the show end with a track of trackMs: the entries without a duration
// of their own share what the own durations leave; where it doesn't divide,
// the first of them get a millisecond more, so the show lasts the track's
// length exactly. When every entry has its own duration nothing changes
// (sharedMs is 0). Fails in plain words when the track leaves the others less
// than one frame of the video each.
base::Result<FittedShow> FitToTrack(const std::vector<ShowEntry>& entries, qint64 trackMs);

// Whether a video of `images` images shown for durationMs each shows every
// image; the failure says why not: it would hold no frame at all (shorter
// than half a frame at 25 frames per second), or fewer frames than images.
base::Result<void> CheckVideoLength(qint64 images, int durationMs);

// Whether a show whose pictures stay durationsMs each (in order) shows every
// picture: as CheckVideoLength when they all stay the same time; otherwise
// the failure names the first picture whose time holds no frame of its own.
base::Result<void> CheckShowLength(const std::vector<int>& durationsMs);
