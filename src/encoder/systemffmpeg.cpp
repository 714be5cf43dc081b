#include "encoder/systemffmpeg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "encoder/childprocess.h"

namespace encoder {

std::string SystemFfmpegPath() {
    return IMAGOREEL_SYSTEM_FFMPEG;
}

std::string CheckSystemFfmpeg(const std::string& path) {
    struct stat target = {};
    struct stat self = {};
    if (stat(path.c_str(), &target) != 0 || access(path.c_str(), X_OK) != 0) {
        return "the system ffmpeg " + path + " is missing or not executable";
    }
    if (stat("/proc/self/exe", &self) == 0 && self.st_dev == target.st_dev &&
        self.st_ino == target.st_ino) {
        return "the system ffmpeg " + path + " is this program itself";
    }
    return {};
}

bool EncoderListHasOpenH264(std::string_view encoderList) {
    // Lines read " V....D libx264   description"; the name is the second field.
    std::istringstream lines{std::string(encoderList)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string flags;
        std::string name;
        if (fields >> flags >> name && flags.size() == 6 && flags[0] == 'V' &&
            name == "libopenh264") {
            return true;
        }
    }
    return false;
}

bool SystemFfmpegHasOpenH264(const std::string& path) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    ChildProcess child;
    std::string error;
    const bool started =
        child.Start(path, {"-nostdin", "-hide_banner", "-encoders"}, -1, fds[1], error);
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while (started &&
           ((n = read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))) {
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (!started) return false;
    std::string status;
    return child.Wait(status) && EncoderListHasOpenH264(text);
}

}  // namespace encoder
