/*
 * Wraps the ffprobe and ffmpeg programs to inspect media files the tests produce. ProbeMedia
 * parses ffprobe's JSON into MediaInfo. FrameAt decodes one frame through a PNG pipe. MeanVolume
 * reads volumedetect's result from ffmpeg's error log. Each call runs its program to the end,
 * waits at most two minutes, and reports failure as a default MediaInfo, a null image or NaN.
 */
#include "support/mediaprobe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cmath>

namespace testsupport {

namespace {

// Turns ffprobe's "num/den" into a number: "30000/1001" gives about 29.97. Anything not of that
// form, or a zero denominator, gives 0.
double Rate(const QString& fraction) {
    const QStringList parts = fraction.split(QLatin1Char('/'));
    if (parts.size() != 2 || parts.at(1).toDouble() == 0) return 0;
    return parts.at(0).toDouble() / parts.at(1).toDouble();
}

}  // namespace

MediaInfo ProbeMedia(const QString& path, bool countFrames) {
    QStringList args = {
        QStringLiteral("-v"),           QStringLiteral("error"), QStringLiteral("-show_streams"),
        QStringLiteral("-show_format"), QStringLiteral("-of"),   QStringLiteral("json")};
    if (countFrames) args << QStringLiteral("-count_frames");
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), args << path);
    MediaInfo info;
    // On a timeout or nonzero exit, ok stays false and every field keeps its default.
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0) return info;

    const QJsonObject root = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    info.container = format.value(QStringLiteral("format_name")).toString();
    // ffprobe gives durations as strings; a missing one reads as 0.
    info.duration = format.value(QStringLiteral("duration")).toString().toDouble();
    for (const QJsonValue& v : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        const QString type = s.value(QStringLiteral("codec_type")).toString();
        // Each audio stream overwrites the audio fields, so the last one's values remain. The
        // video fields stop changing once a video stream with a codec name has been read.
        if (type == QLatin1String("audio")) {
            info.hasAudio = true;
            info.audioCodec = s.value(QStringLiteral("codec_name")).toString();
            const QString d = s.value(QStringLiteral("duration")).toString();
            info.audioDuration = d.isEmpty() ? info.duration : d.toDouble();
        } else if (type == QLatin1String("video") && info.videoCodec.isEmpty()) {
            info.videoCodec = s.value(QStringLiteral("codec_name")).toString();
            info.pixelFormat = s.value(QStringLiteral("pix_fmt")).toString();
            info.width = s.value(QStringLiteral("width")).toInt();
            info.height = s.value(QStringLiteral("height")).toInt();
            info.frameRate = Rate(s.value(QStringLiteral("r_frame_rate")).toString());
            const QString frames = s.value(QStringLiteral("nb_read_frames")).toString();
            // nb_read_frames only appears with -count_frames, so frameCount otherwise stays -1.
            if (!frames.isEmpty()) info.frameCount = frames.toLongLong();
            const QString d = s.value(QStringLiteral("duration")).toString();
            info.videoDuration = d.isEmpty() ? info.duration : d.toDouble();
        }
    }
    info.ok = true;
    return info;
}

QImage FrameAt(const QString& path, double seconds) {
    QProcess ffmpeg;
    // -ss after -i seeks by decoding up to the time; a single frame is written as PNG to stdout.
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
         QStringLiteral("-ss"), QString::number(seconds, 'f', 3), QStringLiteral("-frames:v"),
         QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("image2pipe"),
         QStringLiteral("-vcodec"), QStringLiteral("png"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) return {};
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG");
}

double MeanVolume(const QString& path, double fromSeconds, double toSeconds) {
    QProcess ffmpeg;
    // -nostdin keeps ffmpeg from reading input. -map 0:a:0 takes the first audio stream, atrim
    // cuts the window, and the null muxer discards the output, leaving only the log.
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-nostdin"), QStringLiteral("-i"), path, QStringLiteral("-map"),
         QStringLiteral("0:a:0"), QStringLiteral("-af"),
         QStringLiteral("atrim=start=%1:end=%2,volumedetect")
             .arg(QString::number(fromSeconds, 'f', 3), QString::number(toSeconds, 'f', 3)),
         QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) return std::nan("");
    // "[Parsed_volumedetect_1 @ 0x...] mean_volume: -21.1 dB"
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());
    const QLatin1String key("mean_volume: ");
    const qsizetype at = log.indexOf(key);
    if (at < 0) return std::nan("");
    // The value runs from after "mean_volume: " up to the next space; any text that is not a
    // number gives NaN.
    const QString value = log.mid(at + key.size()).section(QLatin1Char(' '), 0, 0);
    if (value == QLatin1String("-inf")) return -HUGE_VAL;  // digital silence
    bool ok = false;
    const double dB = value.toDouble(&ok);
    return ok ? dB : std::nan("");
}

}  // namespace testsupport
