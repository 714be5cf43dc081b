#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The bodies of the fuzz targets: each takes one input of arbitrary bytes, feeds it to one of
// the readers of outside bytes and checks what must hold for every input. The fuzz targets
// (fuzzmain.cpp) and the replay test (tests/fuzz) both call them.
namespace fuzzing {

using FuzzBody = void (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    std::string_view name;  // also the folder name under fuzz/corpus and fuzz/regressions
    FuzzBody body;
};

// The settings file reader: reads the input as a settings file, writes it out, reads that
// back; every key of the input reads the same from both, and a second write is unchanged.
void FuzzSettingsStore(const std::uint8_t* data, std::size_t size);
// The update check's reply parser and the tag extraction it uses.
void FuzzCheckReply(const std::uint8_t* data, std::size_t size);
// The version resource walker on arbitrary bytes, with a path taken from the input.
void FuzzVersionQuery(const std::uint8_t* data, std::size_t size);
// Image probing and frame staging of an arbitrary file, the first byte choosing its type: the
// image is refused with a reason, or it gives frames of the asked size.
void FuzzImageStaging(const std::uint8_t* data, std::size_t size);
// The EXIF orientation reader on an arbitrary APP1 segment.
void FuzzExifOrientation(const std::uint8_t* data, std::size_t size);
// The encoder program's YUV4MPEG2 frame stream reader.
void FuzzY4mReader(const std::uint8_t* data, std::size_t size);
// The encoder program's command splitter, on arguments separated by zero bytes.
void FuzzEncoderCommand(const std::uint8_t* data, std::size_t size);
// The encoder program's reader of the H.264 headers in OpenH264's stream and the skipped frames
// and renumbered slices it writes on them.
void FuzzSkipFrameWriter(const std::uint8_t* data, std::size_t size);

// The console output decoder, fed in chunks of arbitrary sizes: the same text whatever the split.
void FuzzConsoleText(const std::uint8_t* data, std::size_t size);
// The project file reader: a project read from the input writes out and reads back the same.
void FuzzProjectFormat(const std::uint8_t* data, std::size_t size);

// Every target, in the order scripts/fuzz runs them.
inline constexpr FuzzTarget kFuzzTargets[] = {
    {"settingsstore", FuzzSettingsStore},     {"checkreply", FuzzCheckReply},
    {"versionquery", FuzzVersionQuery},       {"imagestaging", FuzzImageStaging},
    {"exiforientation", FuzzExifOrientation}, {"y4mreader", FuzzY4mReader},
    {"encodercommand", FuzzEncoderCommand},   {"skipframewriter", FuzzSkipFrameWriter},
    {"consoletext", FuzzConsoleText},         {"projectformat", FuzzProjectFormat},
};

// Stops the run with `what` on stderr when `holds` is false: a broken property is a finding
// like a crash.
void FuzzCheck(bool holds, const char* what);

}  // namespace fuzzing
