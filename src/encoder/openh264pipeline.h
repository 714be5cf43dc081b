#pragma once

#include <string>

#include "encoder/encodercommand.h"

namespace encoder {

// Runs the command with OpenH264 as video encoder: one system ffmpeg reads the first input as
// given and hands over raw frames through a pipe, OpenH264 encodes them, and a second system
// ffmpeg muxes the H.264 stream (through a pipe) with the further inputs into the output.
// Returns 0 only when the output is complete. On failure both children are ended, an output
// that this run started is removed, and one line on stderr names the stage that failed.
int RunOpenH264Pipeline(const std::string& ffmpeg, const EncoderCommand& command);

}  // namespace encoder
