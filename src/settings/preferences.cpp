/*
 * Gives typed access to the stored choices by reading strings and integers from SettingsStore's
 * [Settings] and [Options] sections. Getters turn stored text into enum values through the choice
 * word tables and fall back to a default for unknown text. Setters turn values back into the same
 * words or numbers, so what a setter stores reads back through its getter.
 */
#include "settings/preferences.h"

#include "settings/settingsstore.h"
#include "show/choicenames.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kSettings = u"Settings";
constexpr QStringView kOptions = u"Options";

// Booleans are stored as "1" and "0"; the getters compare with kOn only, so any other text reads
// as off.
const QString kOn = u"1"_s;
const QString kOff = u"0"_s;

}  // namespace

QString Preferences::AudioPath() const {
    return store_.ReadString(kSettings, u"Audio", {});
}

int Preferences::DurationMs() const {
    return store_.ReadInteger(kSettings, u"Duration", kDefaultDurationMs);
}

// Only the word in its own letter case is OpenH264.
EncoderChoice Preferences::Encoder() const {
    const QString openH264 = SettingsWord(EncoderChoice::OpenH264);
    // The comparison is case-sensitive and the missing-key default is the OpenH264 word, so only a
    // missing key or the exact word gives OpenH264; "openh264" gives Software.
    return store_.ReadString(kSettings, u"Encoder", openH264) == openH264 ? EncoderChoice::OpenH264
                                                                          : EncoderChoice::Software;
}

QString Preferences::Destination() const {
    return store_.ReadString(kSettings, u"Destination", {});
}

VideoFormat Preferences::Format() const {
    return FromSettingsWord<VideoFormat>(
               store_.ReadString(kSettings, u"Format", SettingsWord(VideoFormat::Mp4)),
               Qt::CaseSensitive)
        .value_or(VideoFormat::Mp4);
}

Resolution Preferences::FrameResolution() const {
    // A missing key reads as empty text, which matches no word, so value_or's Sd applies.
    return FromSettingsWord<Resolution>(store_.ReadString(kSettings, u"Resolution", {}),
                                        Qt::CaseSensitive)
        .value_or(Resolution::Sd);
}

void Preferences::SetAudioPath(const QString& path) {
    Write(kSettings, u"Audio", path);
}

void Preferences::SetDurationMs(int ms) {
    // WriteInteger and then UpdateFile: the same two steps as Write, for an integer value.
    store_.WriteInteger(kSettings, u"Duration", ms);
    store_.UpdateFile();
}

void Preferences::SetEncoder(EncoderChoice encoder) {
    Write(kSettings, u"Encoder", SettingsWord(encoder));
}

void Preferences::SetDestination(const QString& folder) {
    Write(kSettings, u"Destination", folder);
}

void Preferences::SetFormat(VideoFormat format) {
    Write(kSettings, u"Format", SettingsWord(format));
}

void Preferences::SetResolution(Resolution resolution) {
    Write(kSettings, u"Resolution", SettingsWord(resolution));
}

template <typename T>
T Preferences::Option(QStringView key) const {
    // Unlike Format and FrameResolution, no case argument is passed here.
    return FromSettingsWord<T>(store_.ReadString(kOptions, key, {}))
        .value_or(WordsOf<T>().front().value);
}

ImageFit Preferences::Fit() const {
    return Option<ImageFit>(u"ImageFit");
}

bool Preferences::SmoothScaling() const {
    return store_.ReadString(kOptions, u"SmoothScaling", {}) == kOn;
}

GifQuality Preferences::Gif() const {
    return Option<GifQuality>(u"GifQuality");
}

AudioEnd Preferences::AudioEnding() const {
    return Option<AudioEnd>(u"AudioEnd");
}

bool Preferences::Thumbnails() const {
    return store_.ReadString(kOptions, u"Thumbnails", {}) == kOn;
}

Transition Preferences::ImageTransition() const {
    return Option<Transition>(u"Transition");
}

int Preferences::TransitionMs() const {
    const int ms = store_.ReadInteger(kOptions, u"TransitionMs", kDefaultTransitionMs);
    // ReadInteger gives the default for text that is no number; this line also replaces 0 and
    // negative numbers, so "-5" reads as kDefaultTransitionMs.
    return ms > 0 ? ms : kDefaultTransitionMs;
}

Motion Preferences::ImageMotion() const {
    return Option<Motion>(u"Motion");
}

std::optional<QRect> Preferences::WindowGeometry() const {
    const QStringList fields = store_.ReadString(kOptions, u"WindowGeometry", {}).split(u',');
    // Exactly four comma-separated fields are needed: "10,20,800" gives none, and spaces around a
    // field are trimmed, so "10, 20, 800, 600" reads as a rectangle.
    if (fields.size() != 4) return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = fields[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    const QRect geometry(values[0], values[1], values[2], values[3]);
    // A rectangle of zero or negative width or height is rejected.
    if (geometry.width() <= 0 || geometry.height() <= 0) return std::nullopt;
    return geometry;
}

void Preferences::SetFit(ImageFit fit) {
    Write(kOptions, u"ImageFit", SettingsWord(fit));
}

void Preferences::SetSmoothScaling(bool on) {
    Write(kOptions, u"SmoothScaling", on ? kOn : kOff);
}

void Preferences::SetGif(GifQuality quality) {
    Write(kOptions, u"GifQuality", SettingsWord(quality));
}

void Preferences::SetAudioEnding(AudioEnd end) {
    Write(kOptions, u"AudioEnd", SettingsWord(end));
}

void Preferences::SetThumbnails(bool on) {
    Write(kOptions, u"Thumbnails", on ? kOn : kOff);
}

void Preferences::SetImageTransition(Transition transition) {
    Write(kOptions, u"Transition", SettingsWord(transition));
}

void Preferences::SetTransitionMs(int ms) {
    store_.WriteInteger(kOptions, u"TransitionMs", ms);
    store_.UpdateFile();
}

void Preferences::SetImageMotion(Motion motion) {
    Write(kOptions, u"Motion", SettingsWord(motion));
}

void Preferences::SetWindowGeometry(const QRect& geometry) {
    // Written in the same "x,y,width,height" form that WindowGeometry splits on commas.
    Write(kOptions, u"WindowGeometry",
          u"%1,%2,%3,%4"_s.arg(geometry.x())
              .arg(geometry.y())
              .arg(geometry.width())
              .arg(geometry.height()));
}

void Preferences::Write(QStringView section, QStringView key, const QString& value) {
    // The value is applied in memory and queued before UpdateFile runs; UpdateFile clears the
    // queue only after the file is replaced, so an update that throws leaves the change pending
    // for the next one.
    store_.WriteString(section, key, value);
    store_.UpdateFile();
}
