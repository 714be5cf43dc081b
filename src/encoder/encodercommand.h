#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace encoder {

// The parts of an ffmpeg command line that this program needs to tell apart: the inputs (each
// with the options in front of it), the output file named last with its options, and the
// requested video codec. Options that take no value are known by name; every other token that
// starts with '-' takes the next token as its value.
struct EncoderCommand {
    // Each input: its options followed by "-i" and the input name, in the given order.
    std::vector<std::vector<std::string>> inputs;
    // Options between the last input and the output, without the video codec option, the
    // options that shape the video frames and -y / -n.
    std::vector<std::string> outputOptions;
    // Options that shape the video frames (filters, frame rate, size), in the given order.
    std::vector<std::string> videoOptions;
    // Options that apply to the whole run (log level, banner, stdin left alone).
    std::vector<std::string> globalOptions;
    // "-y", "-n" or empty, as given (the last one wins, as with ffmpeg).
    std::string overwrite;
    // The value of the last -vcodec / -c:v / -codec:v option among the output options.
    std::string videoCodec;
    std::string output;
};

struct ParseResult {
    std::optional<EncoderCommand> command;
    std::string error;  // set when command is empty
};

// Splits the arguments (without the program name).
ParseResult ParseEncoderCommand(const std::vector<std::string>& args);

// True when the command asks for the OpenH264 video encoder.
bool WantsOpenH264(const std::vector<std::string>& args);

// True when the first input is a YUV4MPEG2 stream on this program's stdin ("-f yuv4mpegpipe"
// and "pipe:0", "pipe:" or "-") and no option shapes the frames: they arrive as OpenH264 takes
// them, and no ffmpeg is needed to read them.
bool ReadsRawFramesFromStdin(const EncoderCommand& command);

// Arguments (without the program name) for the ffmpeg that reads the first input exactly as
// given, applies the video options and writes raw yuv420p frames as YUV4MPEG2 to its stdout.
std::vector<std::string> DecoderArguments(const EncoderCommand& command);

// Arguments (without the program name) for the ffmpeg that reads an H.264 elementary stream
// from its stdin at the given frame rate ("25" or "30000/1001"), adds the further inputs
// (audio) and writes the output file, choosing the container from its name.
std::vector<std::string> MuxerArguments(const EncoderCommand& command,
                                        const std::string& frameRate);

// True when the output goes into an MPEG program stream (".mpeg", ".mpg" in any letter case).
bool WritesProgramStream(const EncoderCommand& command);

// Pads one encoded access unit (Annex B) with a filler-data NAL unit to at least minBytes.
// An MPEG program stream puts a timestamp only on the first picture that starts in each of its
// packets, and H.264 carries no frame rate that a reader could count on between them; when
// every picture fills at least one packet, every picture starts a packet of its own and gets
// its timestamp.
void PadAccessUnit(std::vector<std::uint8_t>& accessUnit, std::size_t minBytes);

// The packet size of ffmpeg's MPEG program stream muxer: a picture of this size or more
// always starts a packet of its own.
constexpr std::size_t kProgramStreamPacketBytes = 2048;

}  // namespace encoder
