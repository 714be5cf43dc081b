/*
 * Parses the converter's command line into CliOptions. The settings start from the given
 * ShowChoices and the current folder. Each argument is then read as one of three things: a path,
 * made absolute through PathsFrom and filed by AddPath as an image path or the one project; a
 * flag; or a value option, which SetValueOption handles together with the argument after it. Every
 * error comes back as a base::Failure inside a Result, never as an exception. Rules that involve
 * several arguments are checked only after the whole list is read. CliUsage builds the format and
 * frame-size lists of its help text from the choice word lists.
 */
#include "cli/clioptions.h"

#include <QDir>
#include <algorithm>
#include <iterator>
#include <utility>

#include "project/project.h"
#include "show/choicenames.h"

using namespace Qt::StringLiterals;

namespace {

// A usage error carries only a message, with an empty reason and item, so MessageWithReason shows
// the message alone.
base::Failure UsageError(QString reason) {
    return {std::move(reason), {}, {}};
}

// toLongLong fails on fractions, letters and empty text, so "1.5" and "" are rejected. The range 1
// to 999999999 fits in an int, so the cast can't overflow. For example, "1500" sets 1500 and "0"
// returns false. On failure *ms is left as it was.
bool ParseDuration(const QString& text, int* ms) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 1 || value > 999999999) return false;
    *ms = int(value);
    return true;
}

// Sets *resolution from a place in the list of frame sizes or a size's name,
// in any letter case.
bool ParseResolution(const QString& text, Resolution* resolution) {
    // A text that reads as an int is taken only as an index, never as a name, and ResolutionAt
    // decides which indexes exist. Only names are trimmed before lookup.
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    const std::optional<Resolution> parsed =
        isNumber ? ResolutionAt(number) : FromFileWord<Resolution>(text.trimmed());
    if (!parsed) return false;
    *resolution = *parsed;
    return true;
}

// Sets *choice to the value whose name matches text in any letter case.
template <typename T, std::size_t N>
bool ParseChoice(const QString& text, const std::pair<const char*, T> (&names)[N], T* choice) {
    // Scans the table in order and stops at the first name that matches. When nothing matches,
    // *choice is left unchanged.
    for (const auto& [name, value] : names)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            *choice = value;
            return true;
        }
    return false;
}

// The words --sort accepts. The usage error in SetValueOption repeats them by hand, so the two
// must be changed together.
const std::pair<const char*, SortKey> kSortKeys[] = {{"name", SortKey::Name},
                                                     {"taken", SortKey::Taken},
                                                     {"modified", SortKey::Modified},
                                                     {"reverse", SortKey::Reverse},
                                                     {"shuffle", SortKey::Shuffle}};

// Sets *choice to the value whose file word is text, in any letter case; a
// usage error naming the option and its words when there is none.
template <typename T>
base::Result<void> SetChoice(const QString& option, const QString& text, T* choice) {
    // On failure the message lists every word, putting "or" before the last: for the words a, b
    // and c it reads "--fit takes a, b or c".
    if (const std::optional<T> value = FromFileWord<T>(text)) {
        *choice = *value;
        return base::Done();
    }
    QStringList words = FileWords<T>();
    const QString last = words.takeLast();
    return UsageError(option + QStringLiteral(" takes ") + words.join(QLatin1String(", ")) +
                      QStringLiteral(" or ") + last);
}

// The options that take a value: the argument after them.
const QLatin1String kValueOptions[] = {
    QLatin1String("--duration"),      QLatin1String("--format"),
    QLatin1String("--resolution"),    QLatin1String("--encoder"),
    QLatin1String("--fit"),           QLatin1String("--audio"),
    QLatin1String("--gif-quality"),   QLatin1String("--audio-end"),
    QLatin1String("--dest"),          QLatin1String("--transition"),
    QLatin1String("--transition-ms"), QLatin1String("--motion"),
    QLatin1String("--sort"),          QLatin1String("--seed"),
    QLatin1String("--save-project"),
};

// Paths as given on the command line, made absolute from the current folder.
class PathsFrom {
public:
    // Keeps a reference, not a copy, so the Result passed in must outlive this object.
    // ParseCliOptions creates both for the length of one call.
    explicit PathsFrom(const base::Result<QString>& currentFolder) : here_(currentFolder) {}

    // The path, absolute; a relative one fails when the current folder can't
    // be read (Qt would take it from the root folder then).
    base::Result<QString> Absolute(const QString& path) const {
        // Absolute paths pass through unchanged even when the current folder is unreadable. Only
        // relative paths depend on it.
        if (QDir::isAbsolutePath(path)) return path;
        // The failure keeps the reason the folder couldn't be read and names the offending path as
        // its item.
        if (!here_)
            return base::Failure{
                u"\"%1\" is a relative path, and the current folder can't be "
                u"read: give it as an absolute path."_s.arg(path),
                here_.Error().reason, path};
        return QDir(*here_).absoluteFilePath(path);
    }

private:
    const base::Result<QString>& here_;
};

// Sets the option `name` (one of kValueOptions) to `value`.
base::Result<void> SetValueOption(const QString& name, const QString& value, const PathsFrom& here,
                                  CliOptions& options) {
    ConversionSettings& s = options.settings;
    // The names are compared one after another. A name from kValueOptions without a branch here
    // falls through to Done and is silently ignored, so each new value option needs its own
    // branch.
    if (name == QLatin1String("--duration")) {
        // durationMs changes only when the text is valid.
        if (!ParseDuration(value, &s.durationMs))
            return UsageError(
                QStringLiteral("--duration takes whole milliseconds from 1 to 999999999"));
    } else if (name == QLatin1String("--format")) {
        const std::optional<VideoFormat> format = FromFileWord<VideoFormat>(value);
        if (!format)
            return UsageError(QStringLiteral("--format takes one of ") +
                              FileWords<VideoFormat>().join(QLatin1String(", ")));
        s.format = *format;
    } else if (name == QLatin1String("--resolution")) {
        // The highest index in the message is the word count minus one: with six resolution words
        // it reads "from 0 to 5".
        if (!ParseResolution(value, &s.resolution))
            return UsageError(
                QStringLiteral("--resolution takes an index from 0 to %1 or an item text")
                    .arg(WordsOf<Resolution>().size() - 1));
    } else if (name == QLatin1String("--encoder")) {
        // The SetChoice branches return its result directly, so they skip the Done at the end.
        return SetChoice(name, value, &s.encoder);
    } else if (name == QLatin1String("--fit")) {
        return SetChoice(name, value, &s.fit);
    } else if (name == QLatin1String("--audio")) {
        // The encoder runs in its own folder: a relative name must become absolute.
        if (value.trimmed().isEmpty()) {
            s.audioPath = value;
        } else {
            const base::Result<QString> audio = here.Absolute(value);
            if (!audio) return audio.Error();
            s.audioPath = *audio;
        }
    } else if (name == QLatin1String("--gif-quality")) {
        return SetChoice(name, value, &s.gifQuality);
    } else if (name == QLatin1String("--audio-end")) {
        return SetChoice(name, value, &s.audioEnd);
    } else if (name == QLatin1String("--dest")) {
        const base::Result<QString> destination = here.Absolute(value);
        if (!destination) return destination.Error();
        s.destinationFolder = *destination;
    } else if (name == QLatin1String("--transition")) {
        return SetChoice(name, value, &s.transition);
    } else if (name == QLatin1String("--transition-ms")) {
        if (!ParseDuration(value, &s.transitionMs))
            return UsageError(
                QStringLiteral("--transition-ms takes whole milliseconds from 1 to 999999999"));
    } else if (name == QLatin1String("--motion")) {
        return SetChoice(name, value, &s.motion);
    } else if (name == QLatin1String("--sort")) {
        // Name is only a placeholder; options.sort is set only after the word has parsed.
        SortKey key = SortKey::Name;
        if (!ParseChoice(value, kSortKeys, &key))
            return UsageError(
                QStringLiteral("--sort takes name, taken, modified, reverse or shuffle"));
        options.sort = key;
    } else if (name == QLatin1String("--seed")) {
        bool ok = false;
        // toUInt sets ok to false for text that is not a whole number in the unsigned int range,
        // which is what the message promises.
        const uint seed = value.toUInt(&ok);
        if (!ok)
            return UsageError(QStringLiteral("--seed takes a whole number from 0 to 4294967295"));
        options.seed = seed;
    } else if (name == QLatin1String("--save-project")) {
        // The name is checked before the path is made absolute, so a wrong ending is reported as a
        // usage error even when the current folder is unreadable.
        if (!project::IsProjectFileName(value))
            return UsageError(
                QStringLiteral("--save-project takes a file name ending in .imagoreel"));
        const base::Result<QString> project = here.Absolute(value);
        if (!project) return project.Error();
        options.saveProjectPath = *project;
    }
    return base::Done();
}

// The options that decide how long an image and its transition last.
const QLatin1String kTimingOptions[] = {QLatin1String("--duration"), QLatin1String("--transition"),
                                        QLatin1String("--transition-ms")};

// A path among the arguments: an image file, a folder, or the one project.
base::Result<void> AddPath(const QString& path, CliOptions& options) {
    // Image paths keep the order of the arguments. A second project is refused here, but mixing a
    // project with image paths is checked after the loop, because either may be given first.
    if (!project::IsProjectFileName(path)) {
        options.paths << path;
        return base::Done();
    }
    if (!options.projectPath.isEmpty())
        return UsageError(QStringLiteral("only one project can be given"));
    options.projectPath = path;
    return base::Done();
}

}  // namespace

// Looks only at the arguments before the first "--". indexOf returns -1 when there is none, and
// then the whole list is searched. For example, with {"a", "--", "--help"} the flag "--help" is
// not found.
bool HasOption(const QStringList& arguments, QLatin1String flag) {
    const qsizetype end = arguments.indexOf(QLatin1String("--"));
    return arguments.mid(0, end < 0 ? arguments.size() : end).contains(flag);
}

base::Result<CliOptions> ParseCliOptions(const QStringList& args,
                                         const base::Result<QString>& currentFolder,
                                         const ShowChoices& base) {
    const PathsFrom here(currentFolder);
    CliOptions options;
    // The settings start from the given choices and the current folder, which is an empty string
    // when the folder can't be read.
    options.settings = {base, currentFolder.ValueOr(QString())};
    // Becomes true after a bare "--". From then on every argument is a path, even one that starts
    // with "--".
    bool onlyPaths = false;
    // Records whether any of kTimingOptions appeared. Without one, the half-duration check below
    // is skipped.
    bool timingGiven = false;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Any argument that doesn't start with "--", including one like "-x", is treated as a
        // path.
        if (onlyPaths || !arg.startsWith(QLatin1String("--"))) {
            const base::Result<QString> path = here.Absolute(arg);
            if (!path) return path.Error();
            const base::Result<void> added = AddPath(*path, options);
            if (!added) return added.Error();
        } else if (arg == QLatin1String("--")) {
            onlyPaths = true;
        } else if (arg == QLatin1String("--yes")) {
            options.assumeYes = true;
        } else if (arg == QLatin1String("--verbose")) {
            options.verbose = true;
        } else if (arg == QLatin1String("--smooth")) {
            options.settings.smoothScaling = true;
        } else if (std::ranges::find(kValueOptions, arg) != std::end(kValueOptions)) {
            // The next argument is always taken as the value, even if it starts with "--": in
            // "--dest --yes" the folder is "--yes".
            if (i + 1 >= args.size())
                return UsageError(QStringLiteral("%1 needs a value").arg(arg));
            timingGiven =
                timingGiven || std::ranges::find(kTimingOptions, arg) != std::end(kTimingOptions);
            // The pre-increment makes the loop skip the value, so it isn't read again as a path or
            // option.
            const base::Result<void> set = SetValueOption(arg, args.at(++i), here, options);
            if (!set) return set.Error();
        } else {
            return UsageError(QStringLiteral("unknown option ") + arg);
        }
    }
    // These checks need the whole argument list, so they run after the loop.
    if (options.paths.isEmpty() && options.projectPath.isEmpty())
        return UsageError(QStringLiteral("no image files or folders given"));
    if (!options.paths.isEmpty() && !options.projectPath.isEmpty())
        return UsageError(QStringLiteral("a project can't be given with image files or folders"));
    // Only the output video needs a folder. Saving a project alone, or giving --dest, makes an
    // unreadable current folder harmless.
    if (!currentFolder && options.settings.destinationFolder.isEmpty() &&
        options.saveProjectPath.isEmpty())
        return base::Failure{
            u"The current folder can't be read, so the video has no folder to "
            u"go to: give one with --dest."_s,
            currentFolder.Error().reason,
            {}};
    // Every image is shown whole between two transitions. A project's own
    // longer transition is cut to half the duration, as in the window.
    const ConversionSettings& s = options.settings;
    // The half is computed with integer division. With a 1000 ms duration, 600 ms fails with "(500
    // ms)" and 500 passes; with 999 ms the limit is 499.
    if (timingGiven && s.transition != Transition::None && s.transitionMs > s.durationMs / 2)
        return UsageError(QStringLiteral("--transition-ms is at most half of the duration (%1 ms)")
                              .arg(s.durationMs / 2));
    return options;
}

// Each resolution line shows an index and then a name, indented to the column of the option
// descriptions.
QString CliUsage() {
    const QString formats = FileWords<VideoFormat>().join(QLatin1String(", "));
    QString resolutions;
    for (const ChoiceWord<Resolution>& r : WordsOf<Resolution>())
        resolutions += QStringLiteral("                     %1  %2\n")
                           .arg(ResolutionIndex(r.value))
                           .arg(ResolutionName(r.value));
    // The template's %1 takes the formats and %2 the resolution lines, which bring their own line
    // breaks.
    return QStringLiteral(
               "Usage: imagoreel-cli [options] PATH...\n"
               "       imagoreel-cli [options] PROJECT.imagoreel\n"
               "Turns image files into one video. PATHs are image files and folders, taken in\n"
               "the order given; a folder adds the PNG, JPEG, GIF, BMP and TIFF files directly\n"
               "inside it, in name order. A file that can't be decoded is reported and left out.\n"
               "A project (a path ending in .imagoreel, saved by the window or --save-project)\n"
               "gives the images, each with its own duration, and the choices; an option given\n"
               "replaces the project's choice. A project is given alone, without other PATHs.\n"
               "\n"
               "Options:\n"
               "  --duration MS      how long each image stays on screen, 1 to 999999999 ms\n"
               "                     (default 1000)\n"
               "  --format FORMAT    %1 (any letter case; default MP4)\n"
               "  --resolution R     frame size, by index or item text (default 0):\n"
               "%2"
               "                     Custom takes the largest width and height of the images\n"
               "  --encoder E        openh264 (default) or software (the encoder's own default)\n"
               "  --fit F            how a picture of another shape fills the frame: stretch\n"
               "                     (default), fit (whole, on black bars) or fill (cropped)\n"
               "  --smooth           resample pictures smoothly instead of picking the nearest\n"
               "                     pixel (finer, no moire)\n"
               "  --audio FILE       audio track (MP3 or WAV); not used for GIF\n"
               "  --audio-end E      audio (default): a longer track plays to its end on the\n"
               "                     last image; images: the video ends with the last image\n"
               "                     and the audio fades out over its last second; fit: the\n"
               "                     images share the track's length, so the video ends\n"
               "                     with it\n"
               "  --gif-quality Q    default (the fixed palette) or high (a palette made from\n"
               "                     the images: truer colours, a somewhat larger file)\n"
               "  --transition T     how one image gives way to the next: none (default),\n"
               "                     crossfade, fade-black, slide or wipe\n"
               "  --transition-ms MS how long a transition takes, at most half of the\n"
               "                     duration (default 500)\n"
               "  --motion M         none (default) or pan-zoom: each image slightly enlarged,\n"
               "                     panning slowly while it zooms in or out\n"
               "  --sort KEY         put the images in another order once they are added:\n"
               "                     name (natural order), taken (when the photo was taken,\n"
               "                     by its EXIF data, else its modification time),\n"
               "                     modified, reverse or shuffle\n"
               "  --seed N           the same shuffle for the same N and images\n"
               "  --dest DIR         folder for the video (default: the current folder); the\n"
               "                     file is named Imagoreel.<format>, never overwriting a file\n"
               "  --save-project FILE  save the images (after --sort) and the choices as a\n"
               "                     project FILE ending in .imagoreel, then exit without\n"
               "                     converting; image paths in or below FILE's folder are\n"
               "                     stored relative to it\n"
               "  --yes              answer Yes when the images differ in size, and when a\n"
               "                     project is saved without images of it that could not\n"
               "                     be added; otherwise a terminal is asked and no\n"
               "                     terminal means No\n"
               "  --verbose          print the conversion log (the encoder command and all\n"
               "                     the encoder prints) on standard error as it grows\n"
               "  --version          print the program's title and version\n"
               "  --help             print this text\n"
               "\n"
               "On success prints \"Filename: <path of the video>\" and exits with 0. Errors go\n"
               "to standard error and the exit status is 1 (2 for a wrong command line); when\n"
               "the encoder fails, its last lines follow the message. A\n"
               "progress line is shown on a terminal; Ctrl+C cancels cleanly, removes the\n"
               "partial video and exits with 130.\n")
        .arg(formats, resolutions);
}
