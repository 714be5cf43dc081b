#include "show/showrenderer.h"

#include <algorithm>
#include <memory>

#include "base/workerchannel.h"
#include "show/framesource.h"
#include "show/showpicture.h"
#include "show/showtimeline.h"
#include "show/transitionblend.h"

namespace {

// A decoded picture, counted for as long as it is held.
class HeldPicture {
public:
    HeldPicture(ShowPicture picture, ShowCounts* counts)
        : picture_(std::move(picture)), counts_(counts) {
        if (!counts_) return;
        ++counts_->decoded;
        const int held = ++counts_->held;
        int most = counts_->mostHeld;
        while (held > most && !counts_->mostHeld.compare_exchange_weak(most, held)) {
        }
    }
    ~HeldPicture() {
        if (counts_) --counts_->held;
    }
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;
    const ShowPicture& Picture() const { return picture_; }

private:
    ShowPicture picture_;
    ShowCounts* counts_;
};

// The next picture that could be decoded from an entry on, and the entry after it.
struct Loaded {
    std::unique_ptr<HeldPicture> picture;  // none: no more pictures
    int nextEntry = 0;
};

class Renderer {
public:
    Renderer(const QStringList& paths, const ShowSettings& settings, const ShowHooks& hooks)
        : paths_(paths),
          settings_(settings),
          hooks_(hooks),
          timeline_(settings.durationMs,
                    settings.transition == Transition::None ? 0 : settings.transitionMs,
                    settings.framesPerSecond, ShortestDuration(settings)),
          moving_(settings.frame.width, settings.frame.height),
          incoming_(settings.frame.width, settings.frame.height),
          blended_(settings.frame.width, settings.frame.height) {}

    ShowResult Run() {
        Loaded current = Load(0);
        if (!current.picture) return result_;
        AddToTimeline(current);
        for (int shown = 0;; ++shown) {
            // The next picture is decoded on the channel's worker meanwhile.
            decoding_.Run([this, from = current.nextEntry] {
                auto loaded = std::make_shared<Loaded>(Load(from));
                decoding_.Post([this, loaded] { next_ = std::move(*loaded); });
            });
            // The picture alone, until the transition into the next one.
            const bool shownAlone = Frames(current, shown, timeline_.TransitionStart(shown + 1));
            decoding_.WaitForWork();
            decoding_.DeliverNow();
            if (!shownAlone) break;
            Loaded following = std::move(next_);
            if (!following.picture) {
                // The last picture stays to the end of its own time.
                if (Frames(current, shown, timeline_.Start(shown + 1))) ++result_.pictures;
                break;
            }
            ++result_.pictures;
            AddToTimeline(following);
            if (!Blend(current, following, shown)) break;
            current = std::move(following);
        }
        return result_;
    }

private:
    static std::optional<int> ShortestDuration(const ShowSettings& settings) {
        if (settings.durationsMs.empty()) return std::nullopt;
        return *std::min_element(settings.durationsMs.begin(), settings.durationsMs.end());
    }

    // The loaded picture is the next one shown, for its entry's duration.
    void AddToTimeline(const Loaded& loaded) {
        const auto entry = std::size_t(loaded.nextEntry - 1);
        timeline_.Add(entry < settings_.durationsMs.size() ? settings_.durationsMs[entry]
                                                           : settings_.durationMs);
    }

    // Asked by both threads: once the frames are not taken, the next
    // picture need not be decoded either.
    bool Stopped() const { return gaveUp_ || (hooks_.stopRequested && hooks_.stopRequested()); }

    Loaded Load(int entry) {
        for (; entry < paths_.size() && !Stopped(); ++entry) {
            // Files of other kinds are left out without a word, as staging leaves them.
            if (FrameSourceKindOf(paths_.at(entry)) == FrameSourceKind::None) continue;
            base::Result<ShowPicture> picture =
                LoadShowPicture(paths_.at(entry), settings_.frame, settings_.options,
                                settings_.motion, [this] { return Stopped(); });
            if (picture)
                return {std::make_unique<HeldPicture>(std::move(*picture), hooks_.counts),
                        entry + 1};
            if (Stopped()) break;
            if (hooks_.onFailure) hooks_.onFailure(picture.Error().message);
        }
        return {nullptr, entry};
    }

    const YuvFrame& PictureFrame(const Loaded& loaded, int shown, YuvFrame& scratch) const {
        return ShowPictureFrame(loaded.picture->Picture(), settings_.frame, shown,
                                timeline_.MotionTime(shown, result_.frames), scratch);
    }

    bool Write(const YuvFrame& frame) {
        if (Stopped() || !hooks_.writeFrame(frame)) {
            gaveUp_ = true;
            result_.ended = true;
            return false;
        }
        ++result_.frames;
        return true;
    }

    // The picture's frames up to (not including) frame `until`.
    bool Frames(const Loaded& loaded, int shown, qint64 until) {
        while (result_.frames < until) {
            if (!Write(PictureFrame(loaded, shown, moving_))) return false;
        }
        return true;
    }

    bool Blend(const Loaded& from, const Loaded& to, int shown) {
        for (int k = 0; k < timeline_.TransitionFrames(); ++k) {
            const YuvFrame& a = PictureFrame(from, shown, moving_);
            const YuvFrame& b = PictureFrame(to, shown + 1, incoming_);
            BlendTransition(settings_.transition, a, b, timeline_.Progress(k), blended_);
            if (!Write(blended_)) return false;
        }
        return true;
    }

    const QStringList& paths_;
    const ShowSettings& settings_;
    const ShowHooks& hooks_;
    ShowTimeline timeline_;
    ShowResult result_;
    std::atomic<bool> gaveUp_{false};
    Loaded next_;  // the next picture, once the channel has handed it over
    // Decodes the next picture while the current one's frames are made;
    // declared last, so its worker has ended before the members go.
    base::WorkerChannel decoding_;
    // Frames made for each frame of the video, reused.
    YuvFrame moving_;
    YuvFrame incoming_;
    YuvFrame blended_;
};

}  // namespace

ShowResult RenderShow(const QStringList& paths, const ShowSettings& settings,
                      const ShowHooks& hooks) {
    return Renderer(paths, settings, hooks).Run();
}

ShowResult RenderPictureFrames(const QStringList& paths, const ShowSettings& settings,
                               const ShowHooks& hooks) {
    ShowResult result;
    const auto stopped = [&] { return hooks.stopRequested && hooks.stopRequested(); };
    for (const QString& path : paths) {
        if (stopped()) {
            result.ended = true;
            break;
        }
        if (FrameSourceKindOf(path) == FrameSourceKind::None) continue;
        const base::Result<ShowPicture> picture =
            LoadShowPicture(path, settings.frame, settings.options, Motion::None, stopped);
        if (!picture) {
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
