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

// Decodes the first audio stream to the end and reports the time reached as
// key=value lines on standard output ("out_time_us=...").
QStringList LengthArguments(const QString& audioPath) {
    return {u"-nostdin"_s, u"-hide_banner"_s, u"-v"_s,     u"error"_s, u"-nostats"_s,
            u"-i"_s,       audioPath,         u"-map"_s,   u"0:a:0"_s, u"-f"_s,
            u"null"_s,     u"-progress"_s,    u"pipe:1"_s, u"-"_s};
}

struct ProbeRun {
    bool started = false;
    bool cancelled = false;
    bool timedOut = false;
    bool succeeded = false;  // exited normally with 0
    QString error;           // why it could not be started
    QString output;          // standard output and error, merged
};

// Runs the encoder program with an argument vector, no shell, in the working
// folder, and ends it when a cancel is asked for or after the time limit.
ProbeRun RunProbe(const QString& encoderProgram, const QStringList& arguments,
                  const QString& workingFolder, const std::function<bool()>& cancelRequested) {
    ProbeRun run;
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.setWorkingDirectory(workingFolder);
    probe.start(encoderProgram, arguments, QIODevice::ReadOnly);
    if (!probe.waitForStarted(-1)) {
        run.error = probe.errorString();
        return run;
    }
    run.started = true;
    QByteArray output;
    for (int waited = 0; !probe.waitForFinished(kPollMs); waited += kPollMs) {
        output += probe.readAll();  // the pipe must not fill up
        run.cancelled = cancelRequested && cancelRequested();
        run.timedOut = waited >= kTimeLimitMs;
        if (run.cancelled || run.timedOut) {
            probe.kill();
            probe.waitForFinished(-1);
            return run;
        }
    }
    output += probe.readAll();
    run.output = QStringDecoder(QStringDecoder::Utf8).decode(output);
    run.succeeded = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    return run;
}

QString FirstLine(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.left(trimmed.indexOf(u'\n')).trimmed();
}

}  // namespace

base::Result<AudioChecked> CheckAudioFile(const QString& audioPath, const QString& workingFolder,
                                          const QString& encoderProgram,
                                          const std::function<bool()>& cancelRequested) {
    const QString named = u"The audio file "_s + QDir::toNativeSeparators(audioPath);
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

    const ProbeRun run =
        RunProbe(encoderProgram, ProbeArguments(audioPath), workingFolder, cancelRequested);
    if (!run.started) return refused(u" could not be checked: "_s + run.error + u'.');
    if (run.cancelled) return AudioChecked::Cancelled;
    if (run.timedOut) return refused(u" could not be read in time."_s);
    if (run.succeeded) return AudioChecked::Usable;

    // ffmpeg's words for a file that it reads but finds no audio stream in.
    if (run.output.contains(u"matches no streams"_s)) return refused(u" holds no audio."_s);
    return refused(u" can't be read as audio: "_s + FirstLine(run.output));
}

base::Result<qint64> MeasureAudioLength(const QString& audioPath, const QString& workingFolder,
                                        const QString& encoderProgram,
                                        const std::function<bool()>& cancelRequested) {
    const QString named = u"The audio file "_s + QDir::toNativeSeparators(audioPath);
    const ProbeRun run =
        RunProbe(encoderProgram, LengthArguments(audioPath), workingFolder, cancelRequested);
    if (run.cancelled) return base::Failure{};
    if (!run.started)
        return base::Failure{
            named + u" could not be measured: "_s + run.error + u'.', {}, audioPath};
    if (run.timedOut) return base::Failure{named + u" could not be read in time."_s, {}, audioPath};
    // The last report is the end of the track.
    static const QString kKey = u"out_time_us="_s;
    const qsizetype at = run.output.lastIndexOf(kKey);
    QStringView value = QStringView(run.output).mid(at < 0 ? run.output.size() : at + kKey.size());
    value = value.left(value.indexOf(u'\n'));  // the whole rest when no line break follows
    bool ok = false;
    const qint64 us = value.trimmed().toLongLong(&ok);
    if (!run.succeeded || !ok || us <= 0)
        return base::Failure{named + u" has no length that can be measured."_s, {}, audioPath};
    return (us + 500) / 1000;
}
