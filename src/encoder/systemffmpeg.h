#pragma once

#include <string>
#include <string_view>

namespace encoder {

// The system's ffmpeg: the path that the build found (find_program, outside the build tree).
// It is fixed at build time rather than searched in PATH, so this program, which is itself
// named ffmpeg and may be on PATH, can never find and run itself or a copy of itself.
std::string SystemFfmpegPath();

// Empty when path can be run as the system ffmpeg; otherwise why not (missing, or this very
// program).
std::string CheckSystemFfmpeg(const std::string& path);

// True when the text of "ffmpeg -encoders" lists a libopenh264 encoder.
bool EncoderListHasOpenH264(std::string_view encoderList);

// Runs "<path> -hide_banner -encoders" and looks for libopenh264 in what it prints.
bool SystemFfmpegHasOpenH264(const std::string& path);

}  // namespace encoder
