#include "encoder/systemffmpeg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "encoder/childprocess.h"
#include "encoder/fdio.h"
#ifdef _WIN32
#include <windows.h>

#include "encoder/windowstext.h"
#endif

namespace encoder {

#ifdef _WIN32
// Windows has no system ffmpeg: ours lies in the program's folder under its own name. This
// program runs from a copy in the working folder, so the program tells its children where
// its folder is (IMAGOREEL_PROGRAM_FOLDER); started by hand, it looks beside itself.
std::string SystemFfmpegPath() {
    std::wstring folder;
    if (const wchar_t* announced = _wgetenv(L"IMAGOREEL_PROGRAM_FOLDER"); announced && *announced) {
        folder = announced;
        if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    } else {
        folder = OwnFolder();
    }
    return Utf8FromWide(folder) + IMAGOREEL_SYSTEM_FFMPEG;
}

std::string CheckSystemFfmpeg(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return "the bundled ffmpeg " + path + " is missing";
    }
    return {};
}
#else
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

#endif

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
    if (!MakePipe(fds)) return false;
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
