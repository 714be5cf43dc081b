#include "convert/encodercommand.h"

#include "platform/encoderprogram.h"

namespace {

const QString kFilterChain = QStringLiteral("fps=25,format=yuv420p");

// The audio path counts when it holds at least one character above a blank.
bool HasAudio(const QString& audioPath) {
    for (QChar c : audioPath)
        if (c.unicode() > 32) return true;
    return false;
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

bool IsGifFormat(const QString& formatText) {
    return formatText.compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
}

EncoderCommand BuildEncoderCommand(const ConversionSettings& settings, const QString& outputPath) {
    const bool gif = IsGifFormat(settings.formatText);
    const bool audio = !gif && HasAudio(settings.audioPath);
    const bool openH264 = !gif && settings.encoder == EncoderChoice::OpenH264;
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
    cmd.text += QStringLiteral(" -vf ") + Quoted(kFilterChain) + QStringLiteral(" -y ");
    cmd.arguments << QStringLiteral("-vf") << kFilterChain << QStringLiteral("-y") << outputPath;
    cmd.text += QStringLiteral("  ") + Quoted(outputPath);
    return cmd;
}
