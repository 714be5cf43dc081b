#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace encoder {

// The muxer's standard error, passed on to ours as it comes by a thread of its own, and watched
// for ffmpeg's report that it could not finish the output file: ffmpeg 5 still exits with
// status 0 when writing the end of the file (its index, the last cluster) fails, on a full disk
// say, and leaves a file that looks whole.
class MuxerLog {
public:
    MuxerLog() = default;
    MuxerLog(const MuxerLog&) = delete;
    MuxerLog& operator=(const MuxerLog&) = delete;
    // Waits for the thread, which ends when the child's end of the pipe closes: the child must
    // have ended or be ending.
    ~MuxerLog();

    // Makes the pipe; false with error when it can't.
    bool Open(std::string& error);
    // The end for the child's standard error.
    int ChildEnd() const { return fds_[1]; }
    // Once the child has its end: closes ours and starts passing on what comes.
    void Start();
    // Waits until the child's end is closed and everything is passed on.
    void Finish();
    // True when ffmpeg reported that it could not finish the output file.
    bool OutputUnfinished() const { return unfinished_; }

private:
    void PassOn();

    int fds_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> unfinished_{false};
};

}  // namespace encoder
