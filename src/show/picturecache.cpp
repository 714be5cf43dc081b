/*
 * Holds decoded pictures by entry in held_, plus at most one that worker_ decodes meanwhile, with
 * decoding_ naming that entry or -1. Prefetch stops any other decoding, runs Load on the worker
 * and posts the result back, where storing it in held_ also clears decoding_. Get first takes that
 * posted result when it wants the entry in flight, then answers from held_ or loads on the spot.
 * HeldPicture raises and lowers the shared counts as pictures come and go.
 */
#include "show/picturecache.h"

#include <algorithm>

HeldPicture::HeldPicture(ShowPicture picture, ShowCounts* counts)
    : picture_(std::move(picture)), counts_(counts) {
    if (!counts_) return;
    ++counts_->decoded;
    const int held = ++counts_->held;
    int most = counts_->mostHeld;
    // Raises mostHeld only when held is larger; a failed exchange reloads `most`, so a larger peak
    // stored by another thread is never lowered (most 1, held 2: stores 2).
    while (held > most && !counts_->mostHeld.compare_exchange_weak(most, held)) {
    }
}

HeldPicture::~HeldPicture() {
    if (counts_) --counts_->held;
}

PictureCache::PictureCache(Loader load, std::function<bool()> stopRequested, ShowCounts* counts)
    : load_(std::move(load)), stopRequested_(std::move(stopRequested)), counts_(counts) {}

PictureCache::~PictureCache() {
    StopDecoding();
}

base::Result<PictureCache::Picture> PictureCache::Load(
    int entry, const std::function<bool()>& stopRequested) const {
    base::Result<ShowPicture> loaded = load_(entry, stopRequested);
    if (!loaded) return loaded.Error();
    return Picture(std::make_shared<const HeldPicture>(std::move(*loaded), counts_));
}

base::Result<PictureCache::Picture> PictureCache::Get(int entry) {
    // Waiting and delivering lets the posted result land in held_ before the lookup, so the entry
    // is not decoded a second time.
    if (decoding_ == entry) {
        worker_.WaitForWork();
        worker_.DeliverNow();
    }
    if (const auto held = held_.find(entry); held != held_.end()) return held->second;
    const auto stop = [this] { return stopRequested_ && stopRequested_(); };
    // A failure is held too, so asking again returns it without decoding again.
    return held_.emplace(entry, Load(entry, stop)).first->second;
}

bool PictureCache::Has(int entry) const {
    return decoding_ == entry || held_.contains(entry);
}

void PictureCache::Prefetch(int entry) {
    if (Has(entry)) return;
    StopDecoding();
    decoding_ = entry;
    worker_.Run([this, entry] {
        base::Result<Picture> loaded = Load(
            entry, [this] { return worker_.Cancelled() || (stopRequested_ && stopRequested_()); });
        worker_.Post([this, entry, loaded = std::move(loaded)] {
            held_.emplace(entry, loaded);
            decoding_ = -1;
        });
    });
}

void PictureCache::KeepOnly(const std::vector<int>& entries) {
    const auto kept = [&](int entry) {
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    };
    // A decoding of an entry still kept goes on.
    if (decoding_ >= 0 && !kept(decoding_)) StopDecoding();
    std::erase_if(held_, [&](const auto& held) { return !kept(held.first); });
}

// The stopped decoding's picture, or its failure, is dropped with the call
// that would have handed it over.
void PictureCache::StopDecoding() {
    if (decoding_ < 0) return;
    worker_.Cancel();
    // Waiting first means the worker's result, if any, is already posted when Clear drops it;
    // clearing decoding_ lets Has and Prefetch take the entry again.
    worker_.WaitForWork();
    worker_.Clear();
    decoding_ = -1;
}
