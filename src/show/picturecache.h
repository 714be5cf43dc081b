#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/result.h"
#include "base/workerchannel.h"
#include "show/showpicture.h"

// How many pictures a renderer decoded and held, for a test to see that it
// never holds more than two.
struct ShowCounts {
    std::atomic<int> decoded{0};
    std::atomic<int> held{0};
    std::atomic<int> mostHeld{0};
};

// A decoded picture, counted for as long as it is held.
class HeldPicture {
public:
    HeldPicture(ShowPicture picture, ShowCounts* counts);
    ~HeldPicture();
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;
    const ShowPicture& Picture() const { return picture_; }

private:
    ShowPicture picture_;
    ShowCounts* counts_;
};

// The decoded pictures of a show's entries that the frames being made need,
// by entry, and one more that a worker of the cache's own decodes meanwhile.
// What is held is what the owner keeps (KeepOnly): the cache never grows by
// itself. Everything but the worker's decoding runs on the thread that made
// the cache.
class PictureCache {
public:
    using Picture = std::shared_ptr<const HeldPicture>;
    // Decodes an entry's picture; asks stopRequested while it decodes. Called
    // on the owner's thread and on the worker.
    using Loader = std::function<base::Result<ShowPicture>(
        int entry, const std::function<bool()>& stopRequested)>;

    // stopRequested ends every decoding early, with a failure.
    PictureCache(Loader load, std::function<bool()> stopRequested, ShowCounts* counts);
    // Stops the worker's decoding and waits for it.
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The entry's picture, or the failure of its decoding: held already,
    // taken from the worker once it has decoded it, or decoded now.
    base::Result<Picture> Get(int entry);
    // Whether the entry is held (a failure too) or being decoded.
    bool Has(int entry) const;
    // Starts decoding the entry on the worker, unless it is held or being
    // decoded; a decoding of another entry is stopped first.
    void Prefetch(int entry);
    // Lets go of everything but the given entries; a decoding of another
    // entry is stopped and its picture never held.
    void KeepOnly(const std::vector<int>& entries);

private:
    base::Result<Picture> Load(int entry, const std::function<bool()>& stopRequested) const;
    void StopDecoding();

    Loader load_;
    std::function<bool()> stopRequested_;
    ShowCounts* counts_;
    std::map<int, base::Result<Picture>> held_;
    int decoding_ = -1;  // the entry the worker decodes
    // Last, so that its worker has ended before the rest goes.
    base::WorkerChannel worker_;
};
