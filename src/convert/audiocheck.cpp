#include "convert/audiocheck.h"

#include <QDir>
#include <QProcess>
#include <QStringDecoder>

#include "platform/filestatus.h"
#include "platform/regularfile.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPollMs = 100;
// Decoding a track's first frame takes far less on any machine; a decoder
// that hangs (a stalled network folder) is ended then. Measuring decodes the
// whole track, which takes as long as it takes: a cancel ends it.
constexpr int kFirstFrameLimitMs = 60000;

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
// folder, and ends it when a cancel is asked for or after timeLimitMs (none
// when 0).
ProbeRun RunProbe(const QString& encoderProgram, const QStringList& arguments,
                  const QString& workingFolder, const std::function<bool()>& cancelRequested,
                  int timeLimitMs) {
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
        run.timedOut = timeLimitMs > 0 && waited >= timeLimitMs;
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
    // Only a regular file is opened, and without blocking: a named pipe
    // would hold the check beyond any cancel. Its first piece shows that it
    // can be read and is not empty (ffmpeg words an empty file as a failed
    // seek).
    const QString file = QDir(workingFolder).filePath(audioPath);
    bool empty = true;
    const platform::FileRead read = platform::ReadRegularFileInPieces(file, [&](QByteArrayView) {
        empty = false;
        return false;
    });
    switch (read.status) {
        case platform::FileReadStatus::Read:
        case platform::FileReadStatus::TooLarge:
            break;
        case platform::FileReadStatus::NotRegular:
            return refused(u" is "_s + read.reason + u", not an audio file."_s);
        case platform::FileReadStatus::Failed:
            if (!platform::StatusOf(file).exists) return refused(u" does not exist."_s);
            return refused(u" can't be read: "_s + read.reason + u'.');
    }
    if (empty) return refused(u" is empty."_s);

    const ProbeRun run = RunProbe(encoderProgram, ProbeArguments(audioPath), workingFolder,
                                  cancelRequested, kFirstFrameLimitMs);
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
        RunProbe(encoderProgram, LengthArguments(audioPath), workingFolder, cancelRequested, 0);
    if (run.cancelled) return base::Failure{};
    if (!run.started)
        return base::Failure{
            named + u" could not be measured: "_s + run.error + u'.', {}, audioPath};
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
