#pragma once

#include <QString>
#include <vector>

#include "show/showentry.h"

// One row of the image list: an entry of the show (its file and what it has of
// its own) whose picture size was learned when it was added.
struct ImageFileEntry : ShowEntry {
    int width = 0;
    int height = 0;
    int iconIndex = -1;  // set by the window from its small icon store
    bool selected = false;
};

// The ordered image list; list order is video order. Entries are appended at
// the end and the same file may appear any number of times.
class ImageFileList {
public:
    void Append(ImageFileEntry entry) { entries_.push_back(std::move(entry)); }
    void Insert(int index, ImageFileEntry entry) {
        entries_.insert(entries_.begin() + index, std::move(entry));
    }
    void RemoveAt(int index) { entries_.erase(entries_.begin() + index); }
    void Clear() { entries_.clear(); }
    int Count() const { return static_cast<int>(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }
    const ImageFileEntry& At(int index) const { return entries_.at(index); }
    ImageFileEntry& At(int index) { return entries_.at(index); }
    const std::vector<ImageFileEntry>& Entries() const { return entries_; }

    // The first selected entry in list order, or -1 when nothing is selected.
    int CurrentIndex() const;
    // The show's entries, in list order.
    std::vector<ShowEntry> ShowEntries() const;

private:
    std::vector<ImageFileEntry> entries_;
};
