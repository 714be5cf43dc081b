/*
 * Turns a Show into indented JSON text and back. Writing stores the marker, the format version,
 * each image's path and optional duration, and the choices as words or numbers. Reading checks the
 * marker and the version first, then rebuilds the entries and the choices. Unknown or out-of-range
 * choice values fall back to defaults rather than failing, while a missing image list, an image
 * without a usable path or a bad version fails the whole load. Paths pass through StoredPath on
 * writing and ResolvedPath on reading, both against the project's folder.
 */
#include "project/projectformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <utility>

#include "project/projectpaths.h"
#include "show/choicenames.h"

using namespace Qt::StringLiterals;

namespace project {

namespace {

const QString kMarker = u"imagoreel-project"_s;

// A stored word's value, or the choice's default for a word of no value.
template <typename T>
T ValueOf(const QJsonValue& stored) {
    // An unknown word, and a missing value (read as empty text), give the first entry of the
    // choice's word list.
    return FromFileWord<T>(stored.toString()).value_or(WordsOf<T>().front().value);
}

// A whole number from first to last, or fallback.
int NumberIn(const QJsonValue& stored, int first, int last, int fallback) {
    // A missing or non-number value reads as -1, below every range used here, so it takes the
    // fallback; 2.5 fails the whole-number test, and 1e12 fails the range test before the int
    // conversion is reached.
    const double value = stored.toDouble(-1.0);
    if (value < first || value > last || value != double(int(value))) return fallback;
    return int(value);
}

QJsonObject ChoicesObject(const ShowChoices& s, const QString& folder) {
    // The resolution is stored by its index, not by a word.
    return {{u"imageDurationMs"_s, s.durationMs},
            {u"format"_s, FileWord(s.format)},
            {u"resolution"_s, ResolutionIndex(s.resolution)},
            {u"encoder"_s, FileWord(s.encoder)},
            {u"fit"_s, FileWord(s.fit)},
            {u"smoothScaling"_s, s.smoothScaling},
            {u"gifQuality"_s, FileWord(s.gifQuality)},
            {u"transition"_s, FileWord(s.transition)},
            {u"transitionMs"_s, s.transitionMs},
            {u"motion"_s, FileWord(s.motion)},
            {u"audio"_s, StoredPath(s.audioPath, folder)},
            {u"audioEnd"_s, FileWord(s.audioEnd)}};
}

ShowChoices ChoicesFrom(const QJsonObject& o, const QString& folder) {
    const ShowChoices defaults;
    ShowChoices s;
    s.durationMs = NumberIn(o[u"imageDurationMs"], 1, kLongestDurationMs, defaults.durationMs);
    s.format = ValueOf<VideoFormat>(o[u"format"]);
    // An index outside the list takes 0 from NumberIn; an empty result from ResolutionAt then
    // falls to the default resolution.
    s.resolution =
        ResolutionAt(NumberIn(o[u"resolution"], 0, int(WordsOf<Resolution>().size()) - 1, 0))
            .value_or(defaults.resolution);
    s.encoder = ValueOf<EncoderChoice>(o[u"encoder"]);
    s.fit = ValueOf<ImageFit>(o[u"fit"]);
    s.smoothScaling = o[u"smoothScaling"].toBool(defaults.smoothScaling);
    s.gifQuality = ValueOf<GifQuality>(o[u"gifQuality"]);
    s.transition = ValueOf<Transition>(o[u"transition"]);
    s.transitionMs = NumberIn(o[u"transitionMs"], 1, kLongestDurationMs, defaults.transitionMs);
    s.motion = ValueOf<Motion>(o[u"motion"]);
    s.audioPath = ResolvedPath(o[u"audio"].toString(), folder);
    s.audioEnd = ValueOf<AudioEnd>(o[u"audioEnd"]);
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
    // The order matters: emptiness first, then the marker anywhere in the bytes, so that only text
    // that looks like a project is called damaged.
    if (bytes.trimmed().isEmpty()) return Damaged(fileName, u"The file is empty."_s);
    if (!bytes.contains(kMarker.toUtf8())) return NotAProject(fileName);
    // An error at or past the end of the trimmed text means the parser ran out of input, as with a
    // file cut off mid-write.
    if (error.offset >= bytes.trimmed().size())
        return Damaged(fileName, u"The file ends too early: it was not saved completely."_s);
    return Damaged(
        fileName,
        u"Its text is broken at byte %1 (%2)."_s.arg(error.offset).arg(error.errorString()));
}

base::Result<std::vector<ShowEntry>> EntriesFrom(const QJsonValue& images, const QString& folder,
                                                 const QString& fileName) {
    if (!images.isArray()) return Damaged(fileName, u"Its list of images is missing."_s);
    std::vector<ShowEntry> entries;
    const QJsonArray array = images.toArray();
    entries.reserve(size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        // An element that is not an object reads as an empty object and so fails below as having
        // no file name; the messages count images from 1.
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

QByteArray ProjectBytes(const Show& project, const QString& projectFolder) {
    QJsonArray images;
    for (const ShowEntry& entry : project.entries) {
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

base::Result<Show> ProjectFromBytes(const QByteArray& bytes, const QString& projectFolder,
                                    const QString& fileName) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) return Unparsable(bytes, error, fileName);
    const QJsonObject root = document.object();
    if (root[u"format"].toString() != kMarker) return NotAProject(fileName);

    // Any whole number: a version far beyond this one's is still newer.
    const double number = root[u"version"].toDouble(0);
    // A missing version reads as 0 and fails here, as does 1.5.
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

    base::Result<std::vector<ShowEntry>> entries =
        EntriesFrom(root[u"images"], projectFolder, fileName);
    if (!entries) return entries.Error();
    // Checked on the raw text before ChoicesFrom resolves it, so a NUL in the audio name fails the
    // load instead of reaching a path.
    if (root[u"show"][u"audio"].toString().contains(QChar(0)))
        return Damaged(fileName,
                       u"Its audio file name has a NUL character, which no file name "
                       u"can hold."_s);
    return Show{std::move(*entries), ChoicesFrom(root[u"show"].toObject(), projectFolder)};
}

}  // namespace project
