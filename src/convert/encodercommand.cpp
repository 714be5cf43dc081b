#include "convert/encodercommand.h"

#include "platform/encoderprogram.h"

namespace {

// The frame rate and pixel format every video gets, then the frame count
// that makes each image last its duration: the last image is staged twice,
// and without a limit its copy would add one more duration.
QString FilterChain(qint64 frameCount) {
    return QStringLiteral("fps=%1,format=yuv420p,trim=end_frame=%2")
        .arg(kVideoFramesPerSecond)
        .arg(frameCount);
}

QString Quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace

QString SecondsText(int durationMs) {
    // 'g' with 15 significant digits drops trailing zeros and the point of
    // whole values; durations up to 999999999 ms never reach an exponent.
    return QString::number(durationMs / 1000.0, 'g', 15);
}

qint64 VideoFrameCount(qint64 images, int durationMs) {
    constexpr qint64 kMsPerSecond = 1000;
    return (images * durationMs * kVideoFramesPerSecond + kMsPerSecond / 2) / kMsPerSecond;
}

bool IsGifFormat(const QString& formatText) {
    return formatText.compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
}

bool UsesAudio(const ConversionSettings& settings) {
    if (IsGifFormat(settings.formatText)) return false;
    for (QChar c : settings.audioPath)
        if (c.unicode() > 32) return true;
    return false;
}

bool UsesOpenH264(const ConversionSettings& settings) {
    return !IsGifFormat(settings.formatText) && settings.encoder == EncoderChoice::OpenH264;
}

EncoderCommand BuildEncoderCommand(const ConversionSettings& settings, const QString& outputPath,
                                   qint64 frameCount) {
    const bool audio = UsesAudio(settings);
    const bool openH264 = UsesOpenH264(settings);
    const QString seconds = SecondsText(settings.durationMs);

    EncoderCommand cmd;
    cmd.program = platform::EncoderProgramName();
    cmd.arguments = {
        QStringLiteral("-r"), QStringLiteral("1/") + seconds, QStringLiteral("-start_number"),
        QStringLiteral("0"),  QStringLiteral("-i"),           QStringLiteral("%d.jpg")};

    cmd.text = cmd.program + QStringLiteral(" -r 1/") + seconds +
               QStringLiteral(" -start_number 0 -i %d.jpg ");
    if (audio) {
        cmd.text += QStringLiteral("-i ") + Quoted(settings.audioPath);
        cmd.arguments << QStringLiteral("-i") << settings.audioPath;
    }
    if (openH264) {
        cmd.text += QStringLiteral(" -vcodec libopenh264");
        cmd.arguments << QStringLiteral("-vcodec") << QStringLiteral("libopenh264");
    }
    const QString filters = FilterChain(frameCount);
    cmd.text += QStringLiteral(" -vf ") + Quoted(filters) + QStringLiteral(" -y ");
    cmd.arguments << QStringLiteral("-vf") << filters << QStringLiteral("-y") << outputPath;
    cmd.text += QStringLiteral("  ") + Quoted(outputPath);
    return cmd;
}
