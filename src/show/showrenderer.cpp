/*
 * Turns entries into video frames on demand. Entries are looked at lazily, in order, only as far
 * as the frame asked for needs, and each picture kept is added to the timeline. Plan maps a frame
 * index to one picture, or to two in a transition. Frame fetches those from the cache, blends them
 * and prefetches the next picture. A decode failure found late removes the entry and rebuilds the
 * timeline, so Frame plans the same index again. RenderShow drives Frame from 0 until it returns
 * none; RenderPictureFrames decodes each picture once, without the renderer.
 */
#include "show/showrenderer.h"

#include <algorithm>
#include <climits>

#include "show/framesource.h"
#include "show/showpicture.h"
#include "show/transitionblend.h"

namespace {

// The shortest time any entry stays, which caps the transition; none for a
// show without entries.
std::optional<int> ShortestMs(const std::vector<ShowEntry>& entries, int defaultMs) {
    // With durations 3000 and 1500 the result is 1500; with no entries it stays empty, and
    // ShowTimeline then falls back to durationMs.
    std::optional<int> shortest;
    for (const ShowEntry& entry : entries)
        shortest = std::min(shortest.value_or(INT_MAX), ShownDurationMs(entry, defaultMs));
    return shortest;
}

int TransitionMs(const ShowSettings& settings) {
    // With no transition the timeline gets 0 transition frames, so Plan never pairs two pictures.
    return settings.transition == Transition::None ? 0 : settings.transitionMs;
}

}  // namespace

ShowSettings RenderSettings(const ShowChoices& choices, FrameSize frame) {
    return {frame,
            {choices.fit, choices.smoothScaling},
            choices.durationMs,
            choices.transition,
            choices.transitionMs,
            choices.motion,
            kVideoFramesPerSecond};
}

// timeline_ is built from shortestMs_, which is declared and so initialised before it. The cache's
// loader reads entries_ and settings_ through this.
ShowRenderer::ShowRenderer(std::vector<ShowEntry> entries, ShowSettings settings, ShowHooks hooks)
    : entries_(std::move(entries)),
      settings_(std::move(settings)),
      hooks_(std::move(hooks)),
      shortestMs_(ShortestMs(entries_, settings_.durationMs)),
      looks_(entries_.size(), Look::Unknown),
      timeline_(settings_.durationMs, TransitionMs(settings_), settings_.framesPerSecond,
                shortestMs_),
      moving_(settings_.frame.width, settings_.frame.height),
      incoming_(settings_.frame.width, settings_.frame.height),
      blended_(settings_.frame.width, settings_.frame.height),
      cache_(
          [this](int entry, const std::function<bool()>& stopRequested) {
              return LoadShowPicture(entries_[std::size_t(entry)].path, settings_.frame,
                                     settings_.options, settings_.motion, stopRequested);
          },
          hooks_.stopRequested, hooks_.counts) {}

ShowRenderer::~ShowRenderer() = default;

bool ShowRenderer::Stopped() const {
    return hooks_.stopRequested && hooks_.stopRequested();
}

int ShowRenderer::DurationOf(int entry) const {
    return ShownDurationMs(entries_[std::size_t(entry)], settings_.durationMs);
}

// A picture being decoded, or decoded, is taken as it came out; any other is
// looked at.
bool ShowRenderer::LookAtNext() {
    if (looked_ >= int(entries_.size()) || Stopped()) return false;
    const int entry = looked_;
    const QString& path = entries_[std::size_t(entry)].path;
    const FrameSourceKind kind = FrameSourceKindOf(path);
    if (kind == FrameSourceKind::None) {
        // Files of other kinds are left out without a word, as staging leaves them.
        looks_[std::size_t(entry)] = Look::LeftOut;
    } else if (cache_.Has(entry)) {
        const base::Result<PictureCache::Picture> picture = cache_.Get(entry);
        // A failure caused by stopping is not the entry's fault: it is neither left out nor
        // counted as looked at, so it is looked at again later.
        if (!picture && Stopped()) return false;
        if (picture) {
            looks_[std::size_t(entry)] = Look::Shown;
        } else {
            LeaveOut(entry, picture.Error().message);
        }
    } else if (StartsAsPicture(path, kind)) {
        looks_[std::size_t(entry)] = Look::Shown;
    } else {
        LeaveOut(entry, FrameFailureText(path, kind));
    }
    ++looked_;
    // Only Shown entries are appended, to shown_ and the timeline in the same order, so position k
    // means the same picture in both.
    if (looks_[std::size_t(entry)] == Look::Shown) {
        shown_.push_back(entry);
        timeline_.Add(DurationOf(entry));
    }
    return true;
}

bool ShowRenderer::KnowPictures(int count) {
    while (int(shown_.size()) < count)
        if (!LookAtNext()) return false;
    return true;
}

void ShowRenderer::LeaveOut(int entry, const QString& text) {
    const bool wasShown = looks_[std::size_t(entry)] == Look::Shown;
    looks_[std::size_t(entry)] = Look::LeftOut;
    // An entry already shown shifts every later Start when removed, so the timeline is rebuilt
    // from the remaining shown entries; an entry never shown leaves it untouched.
    if (wasShown) {
        std::erase(shown_, entry);
        RebuildTimeline();
    }
    if (hooks_.onFailure) hooks_.onFailure(text);
}

void ShowRenderer::RebuildTimeline() {
    timeline_ = ShowTimeline(settings_.durationMs, TransitionMs(settings_),
                             settings_.framesPerSecond, shortestMs_);
    for (const int entry : shown_) timeline_.Add(DurationOf(entry));
}

// Picture k owns the frames from Start(k) to Start(k + 1). The transition
// into it takes the first TransitionFrames() from TransitionStart(k) on,
// half of them before Start(k); the last picture has none out of it.
std::optional<ShowRenderer::FramePlan> ShowRenderer::Plan(qint64 index) {
    // Looks at entries until the known pictures cover the index; running out of entries means the
    // index is past the end.
    while (timeline_.Start(qint64(shown_.size())) <= index)
        if (!LookAtNext()) return std::nullopt;
    if (shown_.empty()) return std::nullopt;
    // The last picture that starts at or before the frame.
    int k = 0;
    // Binary search for the last k with Start(k) <= index: with three 3000 ms pictures at 25 fps
    // (Start 0, 75, 150), index 80 gives k = 1.
    for (int low = 0, high = int(shown_.size()) - 1; low <= high;) {
        const int middle = (low + high) / 2;
        if (timeline_.Start(middle) <= index) {
            k = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    const int frames = timeline_.TransitionFrames();
    // The transition's half from Start(k) on: with 10 transition frames, TransitionStart(1) is 70,
    // so index 77 gives {0, 1, step 7}.
    if (frames > 0 && k > 0 && index < timeline_.TransitionStart(k) + frames)
        return FramePlan{k - 1, k, int(index - timeline_.TransitionStart(k))};
    // The half before Start(k + 1): index 72 has k = 0 and gives {0, 1, step 2}. KnowPictures
    // makes sure a next picture exists; without one, the last picture stays alone.
    if (frames > 0 && index >= timeline_.TransitionStart(k + 1) && KnowPictures(k + 2))
        return FramePlan{k, k + 1, int(index - timeline_.TransitionStart(k + 1))};
    return FramePlan{k, -1, 0};
}

int ShowRenderer::NextToDecode(int shown) const {
    // Beyond the known pictures, this takes the first later entry whose kind could be a picture,
    // without looking at it.
    if (shown + 1 < int(shown_.size())) return shown_[std::size_t(shown) + 1];
    for (int entry = looked_; entry < int(entries_.size()); ++entry)
        if (FrameSourceKindOf(entries_[std::size_t(entry)].path) != FrameSourceKind::None)
            return entry;
    return -1;
}

const YuvFrame& ShowRenderer::PictureFrame(const HeldPicture& picture, int shown, qint64 index,
                                           YuvFrame& scratch) const {
    return ShowPictureFrame(picture.Picture(), settings_.frame, shown,
                            timeline_.MotionTime(shown, index), scratch);
}

const YuvFrame* ShowRenderer::Frame(qint64 index) {
    if (index < 0) return nullptr;
    // Each pass either makes the frame or leaves out a picture that failed,
    // which moves the frames after it.
    for (;;) {
        if (Stopped()) return nullptr;
        const std::optional<FramePlan> plan = Plan(index);
        if (!plan) return nullptr;
        const int from = shown_[std::size_t(plan->from)];
        const int to = plan->to >= 0 ? shown_[std::size_t(plan->to)] : -1;
        // At most two pictures are kept: both of a transition, or the current one and the one to
        // prefetch.
        const int next = to >= 0 ? -1 : NextToDecode(plan->from);
        cache_.KeepOnly({from, to >= 0 ? to : next});

        const base::Result<PictureCache::Picture> a = cache_.Get(from);
        if (a && to >= 0) {
            const base::Result<PictureCache::Picture> b = cache_.Get(to);
            if (!b) {
                // A failure caused by stopping is not reported.
                if (Stopped()) return nullptr;
                LeaveOut(to, b.Error().message);
                // Leaving the entry out moved the frames, so the same index is planned again.
                continue;
            }
            // Separate scratch frames keep both pictures' frames alive until the blend.
            const YuvFrame& fromFrame = PictureFrame(**a, plan->from, index, moving_);
            const YuvFrame& toFrame = PictureFrame(**b, plan->to, index, incoming_);
            BlendTransition(settings_.transition, fromFrame, toFrame,
                            timeline_.Progress(plan->step), blended_);
            return &blended_;
        }
        if (!a) {
            if (Stopped()) return nullptr;
            LeaveOut(from, a.Error().message);
            continue;
        }
        if (next >= 0) cache_.Prefetch(next);
        // For a still picture this points at the cached picture's own frame, not at moving_.
        return &PictureFrame(**a, plan->from, index, moving_);
    }
}

const YuvFrame* ShowRenderer::FrameAt(qint64 ms) {
    if (ms < 0) return nullptr;
    // The index is truncated: 1999 ms at 25 fps gives 49.975, so frame 49.
    return Frame(ms * settings_.framesPerSecond / 1000);
}

qint64 ShowRenderer::FrameCount() {
    // Looks at every remaining entry; Start of the count of shown pictures is then the end.
    while (LookAtNext()) {
    }
    return timeline_.Start(qint64(shown_.size()));
}

ShowResult RenderShow(const std::vector<ShowEntry>& entries, const ShowSettings& settings,
                      const ShowHooks& hooks) {
    ShowRenderer renderer(entries, settings, hooks);
    ShowResult result;
    for (;; ++result.frames) {
        const YuvFrame* frame = renderer.Frame(result.frames);
        if (!frame) {
            // A null frame ends the show normally; only a stop marks it ended.
            result.ended = renderer.Stopped();
            break;
        }
        // Checking again after the frame is made means a stop during decoding writes nothing more.
        if (renderer.Stopped() || !hooks.writeFrame(*frame)) {
            result.ended = true;
            break;
        }
    }
    result.pictures = renderer.PicturesShown();
    return result;
}

ShowResult RenderPictureFrames(const std::vector<ShowEntry>& entries, const ShowSettings& settings,
                               const ShowHooks& hooks) {
    ShowResult result;
    const auto stopped = [&] { return hooks.stopRequested && hooks.stopRequested(); };
    for (const ShowEntry& entry : entries) {
        if (stopped()) {
            result.ended = true;
            break;
        }
        if (FrameSourceKindOf(entry.path) == FrameSourceKind::None) continue;
        const base::Result<ShowPicture> picture =
            LoadShowPicture(entry.path, settings.frame, settings.options, Motion::None, stopped);
        if (!picture) {
            // A decode ended by the stop request is not reported as a failure.
            if (stopped()) {
                result.ended = true;
                break;
            }
            if (hooks.onFailure) hooks.onFailure(picture.Error().message);
            continue;
        }
        if (!hooks.writeFrame(picture->image)) {
            result.ended = true;
            break;
        }
        ++result.pictures;
        ++result.frames;
    }
    return result;
}
