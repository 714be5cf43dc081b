#include "project/projectformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <utility>

#include "convert/conversionchoices.h"
#include "project/projectpaths.h"

using namespace Qt::StringLiterals;

namespace project {

namespace {

const QString kMarker = u"imagoreel-project"_s;
constexpr int kLongestDurationMs = 999999999;

// The words a choice is stored as, with the values they stand for; the
// first is the default.
constexpr std::pair<QStringView, EncoderChoice> kEncoders[] = {
    {u"openh264", EncoderChoice::OpenH264}, {u"software", EncoderChoice::Software}};
constexpr std::pair<QStringView, ImageFit> kFits[] = {
    {u"stretch", ImageFit::Stretch}, {u"fit", ImageFit::Fit}, {u"fill", ImageFit::Fill}};
constexpr std::pair<QStringView, GifQuality> kGifQualities[] = {{u"default", GifQuality::Default},
                                                                {u"high", GifQuality::High}};
constexpr std::pair<QStringView, AudioEnd> kAudioEnds[] = {{u"audio", AudioEnd::PlayToEnd},
                                                           {u"images", AudioEnd::WithImages},
                                                           {u"fit", AudioEnd::FitToTrack}};
constexpr std::pair<QStringView, Transition> kTransitions[] = {
    {u"none", Transition::None},
    {u"crossfade", Transition::Crossfade},
    {u"fade-black", Transition::FadeThroughBlack},
    {u"slide", Transition::Slide},
    {u"wipe", Transition::Wipe}};
constexpr std::pair<QStringView, Motion> kMotions[] = {{u"none", Motion::None},
                                                       {u"pan-zoom", Motion::PanAndZoom}};

template <typename T, std::size_t N>
QString WordOf(T value, const std::pair<QStringView, T> (&words)[N]) {
    for (const auto& [word, v] : words)
        if (v == value) return word.toString();
    return words[0].first.toString();
}

template <typename T, std::size_t N>
T ValueOf(const QJsonValue& stored, const std::pair<QStringView, T> (&words)[N]) {
    const QString text = stored.toString();
    for (const auto& [word, v] : words)
        if (text.compare(word, Qt::CaseInsensitive) == 0) return v;
    return words[0].second;
}

// A whole number from first to last, or fallback.
int NumberIn(const QJsonValue& stored, int first, int last, int fallback) {
    const double value = stored.toDouble(-1.0);
    if (value < first || value > last || value != double(int(value))) return fallback;
    return int(value);
}

QJsonObject ChoicesObject(const ConversionSettings& s, const QString& folder) {
    return {{u"imageDurationMs"_s, s.durationMs},
            {u"format"_s, s.formatText},
            {u"resolution"_s, s.resolutionIndex},
            {u"encoder"_s, WordOf(s.encoder, kEncoders)},
            {u"fit"_s, WordOf(s.fit, kFits)},
            {u"smoothScaling"_s, s.smoothScaling},
            {u"gifQuality"_s, WordOf(s.gifQuality, kGifQualities)},
            {u"transition"_s, WordOf(s.transition, kTransitions)},
            {u"transitionMs"_s, s.transitionMs},
            {u"motion"_s, WordOf(s.motion, kMotions)},
            {u"audio"_s, StoredPath(s.audioPath, folder)},
            {u"audioEnd"_s, WordOf(s.audioEnd, kAudioEnds)}};
}

ConversionSettings ChoicesFrom(const QJsonObject& o, const QString& folder) {
    const ConversionSettings defaults;
    ConversionSettings s;
    s.durationMs = NumberIn(o[u"imageDurationMs"], 1, kLongestDurationMs, defaults.durationMs);
    s.formatText = FormatTexts().first();
    for (const QString& format : FormatTexts())
        if (format.compare(o[u"format"].toString(), Qt::CaseInsensitive) == 0)
            s.formatText = format;
    s.resolutionIndex =
        NumberIn(o[u"resolution"], 0, int(ResolutionTexts().size()) - 1, defaults.resolutionIndex);
    s.encoder = ValueOf(o[u"encoder"], kEncoders);
    s.fit = ValueOf(o[u"fit"], kFits);
    s.smoothScaling = o[u"smoothScaling"].toBool(defaults.smoothScaling);
    s.gifQuality = ValueOf(o[u"gifQuality"], kGifQualities);
    s.transition = ValueOf(o[u"transition"], kTransitions);
    s.transitionMs = NumberIn(o[u"transitionMs"], 1, kLongestDurationMs, defaults.transitionMs);
    s.motion = ValueOf(o[u"motion"], kMotions);
    s.audioPath = ResolvedPath(o[u"audio"].toString(), folder);
    s.audioEnd = ValueOf(o[u"audioEnd"], kAudioEnds);
    return s;
}

// Why a file that is not a project can't be opened.
base::Failure NotAProject(const QString& fileName, QString reason = {}) {
    return {u"\"%1\" is not an Imagoreel project."_s.arg(fileName), std::move(reason), {}};
}

base::Failure Damaged(const QString& fileName, QString reason) {
    return {u"\"%1\" is a damaged Imagoreel project and can't be opened."_s.arg(fileName),
            std::move(reason),
            {}};
}

// Text that isn't JSON: a project cut short or garbled when it still begins
// as one, anything else when not.
base::Failure Unparsable(const QByteArray& bytes, const QJsonParseError& error,
                         const QString& fileName) {
    if (bytes.trimmed().isEmpty()) return Damaged(fileName, u"The file is empty."_s);
    if (!bytes.contains(kMarker.toUtf8())) return NotAProject(fileName);
    if (error.offset >= bytes.trimmed().size())
        return Damaged(fileName, u"The file ends too early: it was not saved completely."_s);
    return Damaged(
        fileName,
        u"Its text is broken at byte %1 (%2)."_s.arg(error.offset).arg(error.errorString()));
}

base::Result<std::vector<Entry>> EntriesFrom(const QJsonValue& images, const QString& folder,
                                             const QString& fileName) {
    if (!images.isArray()) return Damaged(fileName, u"Its list of images is missing."_s);
    std::vector<Entry> entries;
    const QJsonArray array = images.toArray();
    entries.reserve(size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject image = array.at(i).toObject();
        const QString path = image[u"path"].toString();
        if (path.isEmpty())
            return Damaged(fileName, u"Image %1 of its list has no file name."_s.arg(i + 1));
        if (path.contains(QChar(0)))
            return Damaged(fileName,
                           u"Image %1 of its list has a file name with a NUL "
                           u"character, which no file name can hold."_s.arg(i + 1));
        entries.push_back(
            {ResolvedPath(path, folder), NumberIn(image[u"durationMs"], 1, kLongestDurationMs, 0)});
    }
    return entries;
}

}  // namespace

QByteArray ProjectBytes(const Project& project, const QString& projectFolder) {
    QJsonArray images;
    for (const Entry& entry : project.entries) {
        QJsonObject image{{u"path"_s, StoredPath(entry.path, projectFolder)}};
        if (entry.durationMs > 0) image.insert(u"durationMs"_s, entry.durationMs);
        images.append(image);
    }
    const QJsonObject root{{u"format"_s, kMarker},
                           {u"version"_s, kFormatVersion},
                           {u"images"_s, images},
                           {u"show"_s, ChoicesObject(project.choices, projectFolder)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

base::Result<Project> ProjectFromBytes(const QByteArray& bytes, const QString& projectFolder,
                                       const QString& fileName) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) return Unparsable(bytes, error, fileName);
    const QJsonObject root = document.object();
    if (root[u"format"].toString() != kMarker) return NotAProject(fileName);

    // Any whole number: a version far beyond this one's is still newer.
    const double number = root[u"version"].toDouble(0);
    if (number < 1 || number != std::floor(number))
        return Damaged(fileName, u"Its format version is missing or not a whole number."_s);
    if (number > kFormatVersion)
        return base::Failure{
            u"\"%1\" was made by a newer version of Imagoreel and can't be opened with this one."_s
                .arg(fileName),
            u"It has project format %1; this version opens format %2 and older."_s
                .arg(number < 1e15 ? QString::number(qint64(number)) : QString::number(number))
                .arg(kFormatVersion),
            {}};

    base::Result<std::vector<Entry>> entries =
        EntriesFrom(root[u"images"], projectFolder, fileName);
    if (!entries) return entries.Error();
    if (root[u"show"][u"audio"].toString().contains(QChar(0)))
        return Damaged(fileName,
                       u"Its audio file name has a NUL character, which no file name "
                       u"can hold."_s);
    return Project{std::move(*entries), ChoicesFrom(root[u"show"].toObject(), projectFolder)};
}

}  // namespace project
