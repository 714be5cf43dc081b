#include "cli/clioptions.h"

#include <QDir>
#include <utility>

#include "convert/conversionchoices.h"

namespace {

bool TakeValue(const QStringList& args, qsizetype* i, QString* value, QString* error) {
    if (*i + 1 >= args.size()) {
        *error = QStringLiteral("%1 needs a value").arg(args.at(*i));
        return false;
    }
    *value = args.at(++*i);
    return true;
}

bool ParseDuration(const QString& text, int* ms) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 1 || value > 999999999) return false;
    *ms = int(value);
    return true;
}

bool ParseFormat(const QString& text, QString* format) {
    for (const QString& f : FormatTexts())
        if (f.compare(text, Qt::CaseInsensitive) == 0) {
            *format = f;
            return true;
        }
    return false;
}

bool ParseResolution(const QString& text, int* index) {
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    const QStringList& items = ResolutionTexts();
    if (isNumber) {
        if (number < 0 || number >= items.size()) return false;
        *index = number;
        return true;
    }
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
            *index = int(i);
            return true;
        }
    return false;
}

// Sets *choice to the value whose name matches text in any letter case.
template <typename T, std::size_t N>
bool ParseChoice(const QString& text, const std::pair<const char*, T> (&names)[N], T* choice) {
    for (const auto& [name, value] : names)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            *choice = value;
            return true;
        }
    return false;
}

const std::pair<const char*, EncoderChoice> kEncoders[] = {{"openh264", EncoderChoice::OpenH264},
                                                           {"software", EncoderChoice::Software}};
const std::pair<const char*, ImageFit> kFits[] = {
    {"stretch", ImageFit::Stretch}, {"fit", ImageFit::Fit}, {"fill", ImageFit::Fill}};
const std::pair<const char*, GifQuality> kGifQualities[] = {{"default", GifQuality::Default},
                                                            {"high", GifQuality::High}};
const std::pair<const char*, AudioEnd> kAudioEnds[] = {{"audio", AudioEnd::PlayToEnd},
                                                       {"images", AudioEnd::WithImages}};

}  // namespace

bool HasOption(const QStringList& arguments, QLatin1String flag) {
    const qsizetype end = arguments.indexOf(QLatin1String("--"));
    return arguments.mid(0, end < 0 ? arguments.size() : end).contains(flag);
}

bool ParseCliOptions(const QStringList& args, const QString& currentFolder, CliOptions* options,
                     QString* error) {
    const QDir here(currentFolder);
    ConversionSettings& s = options->settings;
    s = ConversionSettings{};
    s.formatText = FormatTexts().first();
    s.destinationFolder = here.absolutePath();
    bool onlyPaths = false;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        QString value;
        if (onlyPaths || !arg.startsWith(QLatin1String("--"))) {
            options->paths << here.absoluteFilePath(arg);
        } else if (arg == QLatin1String("--")) {
            onlyPaths = true;
        } else if (arg == QLatin1String("--yes")) {
            options->assumeYes = true;
        } else if (arg == QLatin1String("--verbose")) {
            options->verbose = true;
        } else if (arg == QLatin1String("--duration")) {
            if (!TakeValue(args, &i, &value, error)) return false;
            if (!ParseDuration(value, &s.durationMs)) {
                *error = QStringLiteral("--duration takes whole milliseconds from 1 to 999999999");
                return false;
            }
        } else if (arg == QLatin1String("--format")) {
            if (!TakeValue(args, &i, &value, error)) return false;
            if (!ParseFormat(value, &s.formatText)) {
                *error = QStringLiteral("--format takes one of ") +
                         FormatTexts().join(QLatin1String(", "));
                return false;
            }
        } else if (arg == QLatin1String("--resolution")) {
            if (!TakeValue(args, &i, &value, error)) return false;
            if (!ParseResolution(value, &s.resolutionIndex)) {
                *error = QStringLiteral("--resolution takes an index from 0 to %1 or an item text")
                             .arg(ResolutionTexts().size() - 1);
                return false;
            }
        } else if (arg == QLatin1String("--encoder")) {
            if (!TakeValue(args, &i, &value, error)) return false;
            if (!ParseChoice(value, kEncoders, &s.encoder)) {
                *error = QStringLiteral("--encoder takes openh264 or software");
                return false;
            }
        } else if (arg == QLatin1String("--fit")) {
            if (!TakeValue(args, &i, &value, error)) return false;
            if (!ParseChoice(value, kFits, &s.fit)) {
                *error = QStringLiteral("--fit takes stretch, fit or fill");
                return false;
            }
        } else if (arg == QLatin1String("--smooth")) {
            s.smoothScaling = true;
        } else if (arg == QLatin1String("--audio")) {
            if (!TakeValue(args, &i, &value, error)) return false;
            // The encoder runs in its own folder: a relative name must become absolute.
            s.audioPath = value.trimmed().isEmpty() ? value : here.absoluteFilePath(value);
        } else if (arg == QLatin1String("--gif-quality")) {
            if (!TakeValue(args, &i, &value, error)) return false;
            if (!ParseChoice(value, kGifQualities, &s.gifQuality)) {
                *error = QStringLiteral("--gif-quality takes default or high");
                return false;
            }
        } else if (arg == QLatin1String("--audio-end")) {
            if (!TakeValue(args, &i, &value, error)) return false;
            if (!ParseChoice(value, kAudioEnds, &s.audioEnd)) {
                *error = QStringLiteral("--audio-end takes audio or images");
                return false;
            }
        } else if (arg == QLatin1String("--dest")) {
            if (!TakeValue(args, &i, &value, error)) return false;
            s.destinationFolder = here.absoluteFilePath(value);
        } else {
            *error = QStringLiteral("unknown option ") + arg;
            return false;
        }
    }
    if (options->paths.isEmpty()) {
        *error = QStringLiteral("no image files or folders given");
        return false;
    }
    return true;
}

QString CliUsage() {
    QString formats = FormatTexts().join(QLatin1String(", "));
    QString resolutions;
    for (qsizetype i = 0; i < ResolutionTexts().size(); ++i)
        resolutions +=
            QStringLiteral("                     %1  %2\n").arg(i).arg(ResolutionTexts().at(i));
    return QStringLiteral(
               "Usage: imagoreel-cli [options] PATH...\n"
               "Turns image files into one video. PATHs are image files and folders, taken in\n"
               "the order given; a folder adds the PNG, JPEG, GIF, BMP and TIFF files directly\n"
               "inside it, in name order. A file that can't be decoded is reported and left out.\n"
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
               "                     and the audio fades out over its last second\n"
               "  --gif-quality Q    default (the fixed palette) or high (a palette made from\n"
               "                     the images: truer colours, a somewhat larger file)\n"
               "  --dest DIR         folder for the video (default: the current folder); the\n"
               "                     file is named Imagoreel.<format>, never overwriting a file\n"
               "  --yes              answer Yes when the images differ in size; otherwise a\n"
               "                     terminal is asked and no terminal means No\n"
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
