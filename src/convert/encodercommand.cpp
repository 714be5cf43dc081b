#include "convert/encodercommand.h"

#include <QDir>

#include <algorithm>

#include "base/text.h"
#include "platform/encoderprogram.h"
#include "show/showtimeline.h"

namespace {

// The frame rate and pixel format every video gets, then the frame count
// that makes each image last its duration: the last image is staged twice,
// and without a limit its copy would add one more duration.
QString FilterChain(qint64 frameCount) {
    return QStringLiteral("fps=%1,format=yuv420p,trim=end_frame=%2")
        .arg(kVideoFramesPerSecond)
        .arg(frameCount);
}

// A high-quality GIF gets one palette made from all its images instead of the
// encoder's fixed 256 colours. The palette is made before the frame rate filter
// repeats each image, so every image counts once and the split holds one frame
// per image (not per video frame) until the palette is known at the end. One
// palette for the whole GIF, not one per image: the GIF encoder stores every
// frame whose palette differs from the first one whole, so each repeated frame
// would be a full picture again (some 60 times the file). Ordered (Bayer)
// dither at scale 3: error diffusion scatters noise that compresses badly and
// costs fidelity, no dither at all bands smooth gradients such as a sky; the
// fine regular pattern keeps gradients smooth and compresses well. No yuv420p
// step: the staged frames' full-range colours go to the palette as they are
// (squeezed into the video range first, photos lose about 0.7 dB).
QString HighQualityGifFilterChain(qint64 frameCount) {
    return QStringLiteral(
               "split[a][b];[a]palettegen=stats_mode=full[p];"
               "[b][p]paletteuse=dither=bayer:bayer_scale=3,fps=%1,trim=end_frame=%2")
        .arg(kVideoFramesPerSecond)
        .arg(frameCount);
}

// The audio cut where the last frame ends and faded out over the video's last
// second (over the whole video when that is shorter). A shorter track ends on
// its own; only what of it falls within that last second fades.
QString AudioEndFilter(qint64 frameCount) {
    const qint64 endMs = frameCount * 1000 / kVideoFramesPerSecond;
    const qint64 fadeMs = std::min<qint64>(endMs, 1000);
    return QStringLiteral("atrim=end=%1,afade=t=out:st=%2:d=%3")
        .arg(base::SecondsText(endMs), base::SecondsText(endMs - fadeMs),
             base::SecondsText(fadeMs));
}

QString Quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A file named in the command's text, as the system writes it.
QString QuotedPath(const QString& path) {
    return Quoted(QDir::toNativeSeparators(path));
}

// The pieces after the video input, the same for both kinds of input: the
// audio input, the codec, the filters (none when videoFilters is empty; given
// as a filter graph over all inputs when filterOption is "-lavfi"), the
// overwrite flag and the output.
void AppendOutput(EncoderCommand& cmd, const ShowChoices& settings, const QString& outputPath,
                  qint64 frameCount, const QString& videoFilters,
                  const QString& filterOption = QStringLiteral("-vf")) {
    const bool audio = UsesAudio(settings);
    if (audio) {
        cmd.text += QStringLiteral("-i ") + QuotedPath(settings.audioPath);
        cmd.arguments << QStringLiteral("-i") << settings.audioPath;
    }
    if (UsesOpenH264(settings)) {
        cmd.text += QStringLiteral(" -vcodec libopenh264");
        cmd.arguments << QStringLiteral("-vcodec") << QStringLiteral("libopenh264");
    }
    if (!videoFilters.isEmpty()) {
        cmd.text += QLatin1Char(' ') + filterOption + QLatin1Char(' ') + Quoted(videoFilters);
        cmd.arguments << filterOption << videoFilters;
    }
    if (audio && settings.audioEnd == AudioEnd::WithImages) {
        const QString audioFilters = AudioEndFilter(frameCount);
        cmd.text += QStringLiteral(" -af ") + Quoted(audioFilters);
        cmd.arguments << QStringLiteral("-af") << audioFilters;
    }
    cmd.text += QStringLiteral(" -y ");
    cmd.arguments << QStringLiteral("-y") << outputPath;
    cmd.text += QStringLiteral("  ") + QuotedPath(outputPath);
}

}  // namespace

EncoderCommand BuildEncoderCommand(const ShowChoices& settings, const QString& outputPath,
                                   qint64 frameCount) {
    const QString seconds = base::SecondsText(settings.durationMs);
    EncoderCommand cmd;
    cmd.program = platform::EncoderProgramName();
    cmd.arguments = {
        QStringLiteral("-r"), QStringLiteral("1/") + seconds, QStringLiteral("-start_number"),
        QStringLiteral("0"),  QStringLiteral("-i"),           QStringLiteral("%d.jpg")};
    cmd.text = cmd.program + QStringLiteral(" -r 1/") + seconds +
               QStringLiteral(" -start_number 0 -i %d.jpg ");
    AppendOutput(
        cmd, settings, outputPath, frameCount,
        HighQualityGif(settings) ? HighQualityGifFilterChain(frameCount) : FilterChain(frameCount));
    return cmd;
}

EncoderCommand BuildStreamCommand(const ShowChoices& settings, const QString& outputPath,
                                  qint64 frameCount, const QString& palettePath) {
    EncoderCommand cmd;
    cmd.program = platform::EncoderProgramName();
    cmd.arguments = {QStringLiteral("-f"), QStringLiteral("yuv4mpegpipe"), QStringLiteral("-i"),
                     QStringLiteral("pipe:0")};
    cmd.text = cmd.program + QStringLiteral(" -f yuv4mpegpipe -i pipe:0 ");
    // The frames come at the video's rate, size and pixel format already;
    // a high-quality GIF takes its palette, made beforehand, as a second input.
    if (!HighQualityGif(settings)) {
        AppendOutput(cmd, settings, outputPath, frameCount, QString());
        return cmd;
    }
    cmd.text += QStringLiteral("-i ") + QuotedPath(palettePath);
    cmd.arguments << QStringLiteral("-i") << palettePath;
    AppendOutput(cmd, settings, outputPath, frameCount,
                 QStringLiteral("[0:v][1:v]paletteuse=dither=bayer:bayer_scale=3"),
                 QStringLiteral("-lavfi"));
    return cmd;
}

EncoderCommand BuildPaletteCommand(const QString& palettePath) {
    EncoderCommand cmd;
    cmd.program = platform::EncoderProgramName();
    cmd.arguments = {QStringLiteral("-f"),  QStringLiteral("yuv4mpegpipe"),
                     QStringLiteral("-i"),  QStringLiteral("pipe:0"),
                     QStringLiteral("-vf"), QStringLiteral("palettegen=stats_mode=full"),
                     QStringLiteral("-y"),  palettePath};
    cmd.text =
        cmd.program +
        QStringLiteral(" -f yuv4mpegpipe -i pipe:0 -vf \"palettegen=stats_mode=full\" -y  ") +
        QuotedPath(palettePath);
    return cmd;
}

EncoderCommand BuildAudioEndCommand(const ShowChoices& settings, const QString& videoPath,
                                    const QString& outputPath, qint64 frameCount) {
    const QString audioFilters = AudioEndFilter(frameCount);
    EncoderCommand cmd;
    cmd.program = platform::EncoderProgramName();
    // The first stream of each kind, as the stream command's inputs had them.
    cmd.arguments = {QStringLiteral("-i"),   videoPath,
                     QStringLiteral("-i"),   settings.audioPath,
                     QStringLiteral("-map"), QStringLiteral("0:v:0"),
                     QStringLiteral("-map"), QStringLiteral("1:a:0"),
                     QStringLiteral("-c:v"), QStringLiteral("copy"),
                     QStringLiteral("-af"),  audioFilters,
                     QStringLiteral("-y"),   outputPath};
    cmd.text = cmd.program + QStringLiteral(" -i ") + QuotedPath(videoPath) +
               QStringLiteral(" -i ") + QuotedPath(settings.audioPath) +
               QStringLiteral(" -map 0:v:0 -map 1:a:0 -c:v copy -af ") + Quoted(audioFilters) +
               QStringLiteral(" -y  ") + QuotedPath(outputPath);
    return cmd;
}
