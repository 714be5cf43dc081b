/*
 * Scans entries for the first selected position and slices entries down to ShowEntry copies.
 */
#include "imagelist/imagefilelist.h"

int ImageFileList::CurrentIndex() const {
    for (int i = 0; i < Count(); ++i) {
        if (entries_[i].selected) return i;
    }
    return -1;
}

std::vector<ShowEntry> ImageFileList::ShowEntries() const {
    return {entries_.begin(), entries_.end()};
}
