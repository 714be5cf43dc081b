// The encoder program placed beside Imagoreel under the name "ffmpeg". Commands that don't ask
// for libopenh264 (or a system ffmpeg that has it) go to the system ffmpeg unchanged; commands
// that do are run by the OpenH264 pipeline.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "encoder/encodercommand.h"
#include "encoder/openh264pipeline.h"
#include "encoder/stopsignals.h"
#include "encoder/systemffmpeg.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include "encoder/childprocess.h"
#include "encoder/windowstext.h"
#endif

namespace {

// Set for everything this program starts; seeing it at start means that the "system ffmpeg"
// led back to a copy of this program, which would otherwise repeat without end.
constexpr const char* kGuardVariable = "IMAGOREEL_ENCODER_PROGRAM";

int Fail(const std::string& message) {
    std::fprintf(stderr, "OpenH264 encoder: %s\n", message.c_str());
    return 1;
}

#ifdef _WIN32
// The arguments as the user gave them: argv holds them in the ANSI code page, which can't
// name every file.
std::vector<std::string> Arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i) args.push_back(encoder::Utf8FromWide(wide[i]));
    LocalFree(wide);
    return args;
}

// Windows can't replace a process with another: the bundled ffmpeg runs as a child on our
// standard streams, and its exit status becomes ours.
int HandOver(const std::string& ffmpeg, const std::vector<std::string>& args) {
    encoder::ChildProcess child;
    std::string error;
    if (!child.Start(ffmpeg, args, -1, -1, error)) return Fail("could not run " + error);
    std::string status;
    return child.Wait(status) ? 0 : 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv(kGuardVariable)) {
        return Fail("started by itself: the system ffmpeg leads back to this program");
    }
#ifdef _WIN32
    (void)argc;
    (void)argv;
    _putenv_s(kGuardVariable, "1");
    // Frames and streams pass through the standard streams byte for byte.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string ffmpeg = encoder::SystemFfmpegPath();
    if (const std::string problem = encoder::CheckSystemFfmpeg(ffmpeg); !problem.empty()) {
        return Fail(problem);
    }
    const std::vector<std::string> args = Arguments();
    if (!encoder::WantsOpenH264(args) || encoder::SystemFfmpegHasOpenH264(ffmpeg)) {
        return HandOver(ffmpeg, args);
    }
#else
    setenv(kGuardVariable, "1", 1);

    const std::string ffmpeg = encoder::SystemFfmpegPath();
    if (const std::string problem = encoder::CheckSystemFfmpeg(ffmpeg); !problem.empty()) {
        return Fail(problem);
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!encoder::WantsOpenH264(args) || encoder::SystemFfmpegHasOpenH264(ffmpeg)) {
        execv(ffmpeg.c_str(), argv);
        return Fail("could not run " + ffmpeg + ": " + std::strerror(errno));
    }
#endif

    const encoder::ParseResult parsed = encoder::ParseEncoderCommand(args);
    if (!parsed.command) return Fail("invalid command: " + parsed.error);
    encoder::InstallStopHandlers();
    return encoder::RunOpenH264Pipeline(ffmpeg, *parsed.command);
}
