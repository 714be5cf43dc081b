#pragma once

#include <QString>

namespace platform {

// File name of the encoder program that lies beside the executable and is
// copied into the working folder: "ffmpeg" here, "ffmpeg.exe" on Windows.
inline QString EncoderProgramName() {
#ifdef _WIN32
    return QStringLiteral("ffmpeg.exe");
#else
    return QStringLiteral("ffmpeg");
#endif
}

}  // namespace platform
