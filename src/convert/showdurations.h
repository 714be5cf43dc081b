#pragma once

#include <optional>
#include <vector>

#include "base/result.h"

class ImageFileList;
struct ConversionSettings;

// How long each entry stays on screen, in list order: its own duration, or
// defaultMs.
std::vector<int> ShownDurations(const ImageFileList& entries, int defaultMs);

// The one duration that every entry has, if they all have the same.
std::optional<int> CommonDuration(const std::vector<int>& durationsMs);

// Whether the pictures share the audio track's length, which is known only
// once the track is measured.
bool FitsToTrack(const ConversionSettings& settings);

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
base::Result<FittedShow> FitToTrack(const ImageFileList& entries, qint64 trackMs);
