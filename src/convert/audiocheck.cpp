#include "convert/audiocheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPollMs = 100;
constexpr int kTimeLimitMs = 60000;

// Decodes the first audio frame of the file and throws it away; exits with 0
// only when there is one.
QStringList ProbeArguments(const QString& audioPath) {
    return {u"-nostdin"_s, u"-hide_banner"_s, u"-v"_s, u"error"_s, u"-i"_s,   audioPath, u"-map"_s,
            u"0:a:0"_s,    u"-frames:a"_s,    u"1"_s,  u"-f"_s,    u"null"_s, u"-"_s};
}

QString FirstLine(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.left(trimmed.indexOf(u'\n')).trimmed();
}

}  // namespace

base::Result<AudioChecked> CheckAudioFile(const QString& audioPath, const QString& workingFolder,
                                          const QString& encoderProgram,
                                          const std::function<bool()>& cancelRequested) {
    const QString named = u"The audio file "_s + audioPath;
    const auto refused = [&](const QString& what) {
        return base::Failure{named + what, {}, audioPath};
    };
    const QFileInfo info(QDir(workingFolder).filePath(audioPath));
    if (!info.exists()) return refused(u" does not exist."_s);
    if (info.isDir()) return refused(u" is a folder, not an audio file."_s);
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return refused(u" can't be read: "_s + file.errorString() + u'.');
    file.close();

    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.setWorkingDirectory(workingFolder);
    probe.start(encoderProgram, ProbeArguments(audioPath), QIODevice::ReadOnly);
    if (!probe.waitForStarted(-1))
        return refused(u" could not be checked: "_s + probe.errorString() + u'.');
    for (int waited = 0; !probe.waitForFinished(kPollMs); waited += kPollMs) {
        const bool cancelled = cancelRequested && cancelRequested();
        if (cancelled || waited >= kTimeLimitMs) {
            probe.kill();
            probe.waitForFinished(-1);
            if (cancelled) return AudioChecked::Cancelled;
            return refused(u" could not be read in time."_s);
        }
    }
    if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
        return AudioChecked::Usable;

    const QString output = QStringDecoder(QStringDecoder::Utf8).decode(probe.readAll());
    // ffmpeg's words for a file that it reads but finds no audio stream in.
    if (output.contains(u"matches no streams"_s)) return refused(u" holds no audio."_s);
    return refused(u" can't be read as audio: "_s + FirstLine(output));
}
