#include "settings/preferences.h"

#include "settings/settingsstore.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kSettings = u"Settings";
constexpr QStringView kOptions = u"Options";

const QString kOn = u"1"_s;
const QString kOff = u"0"_s;

// The stored words of the options, in the order of their enum values.
const QString kFits[] = {u"Stretch"_s, u"Fit"_s, u"Fill"_s};
const QString kGifQualities[] = {u"Default"_s, u"High"_s};
const QString kAudioEnds[] = {u"Audio"_s, u"Images"_s, u"Fit"_s};
const QString kTransitions[] = {u"None"_s, u"Crossfade"_s, u"FadeBlack"_s, u"Slide"_s, u"Wipe"_s};
const QString kMotions[] = {u"None"_s, u"PanZoom"_s};

}  // namespace

QString Preferences::AudioPath() const {
    return store_.ReadString(kSettings, u"Audio", {});
}

int Preferences::DurationMs() const {
    return store_.ReadInteger(kSettings, u"Duration", 1000);
}

EncoderChoice Preferences::Encoder() const {
    return store_.ReadString(kSettings, u"Encoder", u"OpenH264"_s) == u"OpenH264"
               ? EncoderChoice::OpenH264
               : EncoderChoice::Software;
}

QString Preferences::Destination() const {
    return store_.ReadString(kSettings, u"Destination", {});
}

QString Preferences::FormatText() const {
    return store_.ReadString(kSettings, u"Format", u"MP4"_s);
}

QString Preferences::ResolutionText() const {
    return store_.ReadString(kSettings, u"Resolution", {});
}

void Preferences::SetAudioPath(const QString& path) {
    Write(kSettings, u"Audio", path);
}

void Preferences::SetDurationMs(int ms) {
    store_.WriteInteger(kSettings, u"Duration", ms);
    store_.UpdateFile();
}

void Preferences::SetEncoder(EncoderChoice encoder) {
    Write(kSettings, u"Encoder",
          encoder == EncoderChoice::OpenH264 ? u"OpenH264"_s : u"Software"_s);
}

void Preferences::SetDestination(const QString& folder) {
    Write(kSettings, u"Destination", folder);
}

void Preferences::SetFormatText(const QString& format) {
    Write(kSettings, u"Format", format);
}

void Preferences::SetResolutionText(const QString& resolution) {
    Write(kSettings, u"Resolution", resolution);
}

ImageFit Preferences::Fit() const {
    for (ImageFit fit : {ImageFit::Fit, ImageFit::Fill})
        if (OptionIs(u"ImageFit", kFits[int(fit)])) return fit;
    return ImageFit::Stretch;
}

bool Preferences::SmoothScaling() const {
    return OptionIs(u"SmoothScaling", kOn);
}

GifQuality Preferences::Gif() const {
    return OptionIs(u"GifQuality", kGifQualities[int(GifQuality::High)]) ? GifQuality::High
                                                                         : GifQuality::Default;
}

AudioEnd Preferences::AudioEnding() const {
    for (AudioEnd end : {AudioEnd::WithImages, AudioEnd::FitToTrack})
        if (OptionIs(u"AudioEnd", kAudioEnds[int(end)])) return end;
    return AudioEnd::PlayToEnd;
}

bool Preferences::Thumbnails() const {
    return OptionIs(u"Thumbnails", kOn);
}

Transition Preferences::ImageTransition() const {
    for (Transition t :
         {Transition::Crossfade, Transition::FadeThroughBlack, Transition::Slide, Transition::Wipe})
        if (OptionIs(u"Transition", kTransitions[int(t)])) return t;
    return Transition::None;
}

int Preferences::TransitionMs() const {
    const int ms = store_.ReadInteger(kOptions, u"TransitionMs", kDefaultTransitionMs);
    return ms > 0 ? ms : kDefaultTransitionMs;
}

Motion Preferences::ImageMotion() const {
    return OptionIs(u"Motion", kMotions[int(Motion::PanAndZoom)]) ? Motion::PanAndZoom
                                                                  : Motion::None;
}

std::optional<QRect> Preferences::WindowGeometry() const {
    const QStringList fields = store_.ReadString(kOptions, u"WindowGeometry", {}).split(u',');
    if (fields.size() != 4) return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = fields[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    const QRect geometry(values[0], values[1], values[2], values[3]);
    if (geometry.width() <= 0 || geometry.height() <= 0) return std::nullopt;
    return geometry;
}

void Preferences::SetFit(ImageFit fit) {
    Write(kOptions, u"ImageFit", kFits[int(fit)]);
}

void Preferences::SetSmoothScaling(bool on) {
    Write(kOptions, u"SmoothScaling", on ? kOn : kOff);
}

void Preferences::SetGif(GifQuality quality) {
    Write(kOptions, u"GifQuality", kGifQualities[int(quality)]);
}

void Preferences::SetAudioEnding(AudioEnd end) {
    Write(kOptions, u"AudioEnd", kAudioEnds[int(end)]);
}

void Preferences::SetThumbnails(bool on) {
    Write(kOptions, u"Thumbnails", on ? kOn : kOff);
}

void Preferences::SetImageTransition(Transition transition) {
    Write(kOptions, u"Transition", kTransitions[int(transition)]);
}

void Preferences::SetTransitionMs(int ms) {
    store_.WriteInteger(kOptions, u"TransitionMs", ms);
    store_.UpdateFile();
}

void Preferences::SetImageMotion(Motion motion) {
    Write(kOptions, u"Motion", kMotions[int(motion)]);
}

void Preferences::SetWindowGeometry(const QRect& geometry) {
    Write(kOptions, u"WindowGeometry",
          u"%1,%2,%3,%4"_s.arg(geometry.x())
              .arg(geometry.y())
              .arg(geometry.width())
              .arg(geometry.height()));
}

void Preferences::Write(QStringView section, QStringView key, const QString& value) {
    store_.WriteString(section, key, value);
    store_.UpdateFile();
}

// Option words match without regard to case.
bool Preferences::OptionIs(QStringView key, QStringView value) const {
    return store_.ReadString(kOptions, key, {}).compare(value, Qt::CaseInsensitive) == 0;
}
