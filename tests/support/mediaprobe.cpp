#include "support/mediaprobe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace testsupport {

namespace {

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
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0) return info;

    const QJsonObject root = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    info.container = format.value(QStringLiteral("format_name")).toString();
    info.duration = format.value(QStringLiteral("duration")).toString().toDouble();
    for (const QJsonValue& v : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        const QString type = s.value(QStringLiteral("codec_type")).toString();
        if (type == QLatin1String("audio")) {
            info.hasAudio = true;
            info.audioCodec = s.value(QStringLiteral("codec_name")).toString();
        } else if (type == QLatin1String("video") && info.videoCodec.isEmpty()) {
            info.videoCodec = s.value(QStringLiteral("codec_name")).toString();
            info.pixelFormat = s.value(QStringLiteral("pix_fmt")).toString();
            info.width = s.value(QStringLiteral("width")).toInt();
            info.height = s.value(QStringLiteral("height")).toInt();
            info.frameRate = Rate(s.value(QStringLiteral("r_frame_rate")).toString());
            const QString frames = s.value(QStringLiteral("nb_read_frames")).toString();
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
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
         QStringLiteral("-ss"), QString::number(seconds, 'f', 3), QStringLiteral("-frames:v"),
         QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("image2pipe"),
         QStringLiteral("-vcodec"), QStringLiteral("png"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) return {};
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG");
}

}  // namespace testsupport
