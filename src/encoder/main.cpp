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

namespace {

// Set for everything this program starts; seeing it at start means that the "system ffmpeg"
// led back to a copy of this program, which would otherwise repeat without end.
constexpr const char* kGuardVariable = "IMAGOREEL_ENCODER_PROGRAM";

int Fail(const std::string& message) {
    std::fprintf(stderr, "OpenH264 encoder: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv(kGuardVariable)) {
        return Fail("started by itself: the system ffmpeg leads back to this program");
    }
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

    const encoder::ParseResult parsed = encoder::ParseEncoderCommand(args);
    if (!parsed.command) return Fail("invalid command: " + parsed.error);
    encoder::InstallStopHandlers();
    return encoder::RunOpenH264Pipeline(ffmpeg, *parsed.command);
}
