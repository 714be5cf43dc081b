#include "encoder/openh264pipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "encoder/childprocess.h"
#include "encoder/fdio.h"
#include "encoder/imagerate.h"
#include "encoder/muxerlog.h"
#include "encoder/repeatencoder.h"
#include "encoder/stopsignals.h"
#include "encoder/y4mreader.h"

namespace encoder {

namespace {

constexpr const char* kReading = "reading the frames (ffmpeg)";
constexpr const char* kEncoding = "encoding (OpenH264)";
constexpr const char* kWriting = "writing the output (ffmpeg)";

// A pipe whose ends close themselves; both ends are close-on-exec so that a child only
// holds the end it was given as stdin or stdout.
class Pipe {
public:
    Pipe() {
        if (!MakePipe(fds_)) fds_[0] = fds_[1] = -1;
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    bool Valid() const { return fds_[0] >= 0; }
    int Read() const { return fds_[0]; }
    int Write() const { return fds_[1]; }
    void CloseRead() { Close(fds_[0]); }
    void CloseWrite() { Close(fds_[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int fds_[2];
};

// The output's path: the command's text is UTF-8, which Windows' narrow file calls would read
// in the ANSI code page.
std::filesystem::path OutputPath(const std::string& output) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(output.begin(), output.end()));
#else
    return output;
#endif
}

class Stopwatch {
public:
    void Start() { started_ = std::chrono::steady_clock::now(); }
    void Stop() { total_ += std::chrono::steady_clock::now() - started_; }
    double Seconds() const { return std::chrono::duration<double>(total_).count(); }

private:
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::duration total_{};
};

int Fail(const char* stage, const std::string& reason) {
    std::fprintf(stderr, "OpenH264 encoder: %s failed: %s\n", stage, reason.c_str());
    return 1;
}

}  // namespace

int RunOpenH264Pipeline(const std::string& ffmpeg, const EncoderCommand& command) {
    Pipe frames;
    Pipe stream;
    if (!frames.Valid() || !stream.Valid()) return Fail(kReading, "could not create a pipe");
    EnlargePipe(frames.Write());
    EnlargePipe(stream.Write());

    // Still pictures shown for a while are read once each and repeated here, when the command
    // has the form whose repeats this program reproduces exactly.
    const std::optional<ImageRate> imageRate = ImageRate::Of(command);
    // Frames rendered by the caller come straight from our stdin; otherwise an ffmpeg reads them.
    const bool rawFrames = ReadsRawFramesFromStdin(command);
    std::string error;
    ChildProcess reader;
    if (!rawFrames &&
        !reader.Start(ffmpeg,
                      imageRate ? imageRate->DecoderArguments(command) : DecoderArguments(command),
                      -1, frames.Write(), error)) {
        return Fail(kReading, error);
    }
    frames.CloseWrite();

    Y4mReader y4m(rawFrames ? STDIN_FILENO : frames.Read());
    if (!y4m.ReadHeader(error)) {
        std::string status;
        if (!rawFrames && !reader.Wait(status)) error = "ffmpeg " + status;
        return Fail(kReading, error);
    }
    RepeatEncoder h264;
    const double framesPerSecond = imageRate ? imageRate->FramesPerSecond() : y4m.FramesPerSecond();
    bool opened = false;
    {
        const StopSignalsBlocked onlyTheMainThreadIsStopped;
        opened = h264.Open(y4m.Width(), y4m.Height(), framesPerSecond, error);
    }
    if (!opened) return Fail(kEncoding, error);

    // -y truncates an existing output as soon as the muxer starts; without it the muxer leaves
    // an existing file alone, and so must the clean-up.
    std::error_code ignored;
    const std::filesystem::path outputPath = OutputPath(command.output);
    const bool outputExisted = std::filesystem::exists(outputPath, ignored);
    const bool removeOnFailure = command.overwrite == "-y" || !outputExisted;
    // Declared before the muxer: on the way out the muxer is ended first, which ends the log.
    MuxerLog muxerLog;
    if (!muxerLog.Open(error)) return Fail(kWriting, error);
    ChildProcess muxer;
    const std::string frameRate = imageRate ? imageRate->FrameRate() : y4m.FrameRate();
    if (!muxer.Start(ffmpeg, MuxerArguments(command, frameRate), stream.Read(), -1, error,
                     muxerLog.ChildEnd())) {
        return Fail(kWriting, error);
    }
    stream.CloseRead();
    {
        const StopSignalsBlocked onlyTheMainThreadIsStopped;
        muxerLog.Start();
    }

    const auto fail = [&](const char* stage, const std::string& reason) {
        reader.Kill();
        muxer.Kill();
        std::string status;
        reader.Wait(status);
        muxer.Wait(status);
        muxerLog.Finish();  // the muxer's last words before ours
        // Only a file is ever the unfinished output; a folder or link of that name is not ours.
        if (removeOnFailure && std::filesystem::is_regular_file(
                                   std::filesystem::symlink_status(outputPath, ignored))) {
            std::filesystem::remove(outputPath, ignored);
        }
        return Fail(stage, reason);
    };

    // The frame read last and the one before it, compared to find repeats.
    std::vector<std::uint8_t> frame;
    std::vector<std::uint8_t> previous;
    std::vector<std::uint8_t> encoded;
    const bool programStream = WritesProgramStream(command);
    long long picture = 0;
    // Where the time goes, for the closing line: waiting for frames, encoding, handing over.
    Stopwatch waiting;
    Stopwatch encoding;
    Stopwatch handing;
    for (;; ++picture) {
        // A stop signal that arrived outside a blocking call has not interrupted anything.
        if (StopRequested()) return fail(kEncoding, "stopped by a signal");
        waiting.Start();
        const Y4mReader::Result result = y4m.ReadFrame(frame, error);
        waiting.Stop();
        if (result == Y4mReader::Result::End) break;
        if (result == Y4mReader::Result::Failed) return fail(kReading, error);
        const bool sameAsBefore = !previous.empty() && frame == previous;
        const long long copies =
            imageRate ? imageRate->FramesOf(picture, y4m.RateNumerator(), y4m.RateDenominator())
                      : 1;
        for (long long copy = 0; copy < copies; ++copy) {
            if (StopRequested()) return fail(kEncoding, "stopped by a signal");
            // While a picture is repeated nothing is read, so a reader that failed meanwhile is
            // noticed here rather than after the repeats.
            std::string status;
            if (copy > 0 && reader.EndedInFailure(status)) {
                return fail(kReading, "ffmpeg " + status);
            }
            encoded.clear();
            encoding.Start();
            bool encodedOk = false;
            {
                // OpenH264 waits for its slice threads here, and a wait a signal cut short
                // would let it return while they still work on the picture. A stop signal
                // stays pending until the picture is done and is seen on the next turn.
                const StopSignalsBlocked encodingIsNotInterrupted;
                encodedOk = h264.Encode(frame.data(), sameAsBefore || copy > 0, encoded, error);
            }
            encoding.Stop();
            if (!encodedOk) return fail(kEncoding, error);
            if (programStream) PadAccessUnit(encoded, kProgramStreamPacketBytes);
            handing.Start();
            const IoResult written =
                WriteFully(stream.Write(), encoded.data(), encoded.size(), error);
            handing.Stop();
            if (written != IoResult::Done) {
                // Usually the muxer has ended (EPIPE): its exit status tells more than the pipe.
                const bool muxerGone = errno == EPIPE;
                reader.Kill();
                stream.CloseWrite();
                if (muxerGone && !muxer.Wait(status)) error = "ffmpeg " + status;
                return fail(kWriting, error);
            }
        }
        // A picture the fps filter drops is not the picture before the next one.
        if (copies > 0) std::swap(frame, previous);
    }

    std::string status;
    if (!rawFrames && !reader.Wait(status)) return fail(kReading, "ffmpeg " + status);
    if (h264.Frames() == 0) return fail(kReading, "no frames arrived");
    stream.CloseWrite();
    if (!muxer.Wait(status)) return fail(kWriting, "ffmpeg " + status);
    muxerLog.Finish();
    if (muxerLog.OutputUnfinished()) {
        return fail(kWriting, "ffmpeg could not finish the output file");
    }
    std::fprintf(stderr,
                 "OpenH264 encoder: %lld frames encoded, %lld of them repeats written as skipped "
                 "frames (%.2f s encoding, %.2f s waiting for frames, %.2f s writing to the "
                 "muxer)\n",
                 h264.Frames(), h264.SkippedFrames(), encoding.Seconds(), waiting.Seconds(),
                 handing.Seconds());
    return 0;
}

}  // namespace encoder
