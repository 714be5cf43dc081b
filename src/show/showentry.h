#pragma once

#include <QString>
#include <vector>

#include "show/showchoices.h"

// One picture of a show, in show order: its file and what it has of its own.
// (Captions, and a motion and transition of its own, will come here.)
struct ShowEntry {
    QString path;
    int durationMs = 0;  // how long it stays on screen; 0: the show's image duration
    bool operator==(const ShowEntry&) const = default;
};

// How long an entry stays on screen in a show whose image duration is
// defaultMs: its own duration where it has one.
inline int ShownDurationMs(const ShowEntry& entry, int defaultMs) {
    return entry.durationMs > 0 ? entry.durationMs : defaultMs;
}

// A show as data: its pictures in order and its choices. A project file
// holds one.
struct Show {
    std::vector<ShowEntry> entries;
    ShowChoices choices;
    bool operator==(const Show&) const = default;
};
