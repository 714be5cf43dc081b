/*
 * Splits an ffmpeg argument list into its inputs, global options, output options, frame-shaping
 * options and output name. From that split it builds the arguments of two ffmpeg runs: one decodes
 * the first input to YUV4MPEG2 on its stdout, the other wraps an H.264 stream read from its stdin,
 * together with the further inputs, into the output file. The parser makes one pass that gathers
 * options until an "-i" closes an input or a plain token names the output. A second pass then
 * sorts the options that came before that name. The other helpers let a caller choose a path, and
 * PadAccessUnit pads pictures for program stream output.
 */
#include "encoder/encodercommand.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <string_view>

namespace encoder {

namespace {

// Every option that is not listed here takes the next token as its value, so an unlisted flag
// would swallow the argument after it.
constexpr std::array kFlagsWithoutValue = {
    std::string_view("-y"),
    std::string_view("-n"),
    std::string_view("-hide_banner"),
    std::string_view("-nostdin"),
    std::string_view("-stdin"),
    std::string_view("-nostats"),
    std::string_view("-stats"),
    std::string_view("-shortest"),
    std::string_view("-an"),
    std::string_view("-vn"),
    std::string_view("-sn"),
    std::string_view("-dn"),
    std::string_view("-re"),
    std::string_view("-copyts"),
    std::string_view("-start_at_zero"),
    std::string_view("-benchmark"),
    std::string_view("-report"),
};
constexpr std::array kVideoCodecOptions = {std::string_view("-vcodec"), std::string_view("-c:v"),
                                           std::string_view("-codec:v")};
// Output options that change the frames themselves; they belong to the reading ffmpeg.
constexpr std::array kVideoShapingOptions = {
    std::string_view("-vf"),      std::string_view("-filter:v"), std::string_view("-r"),
    std::string_view("-s"),       std::string_view("-pix_fmt"),  std::string_view("-vframes"),
    std::string_view("-frames:v")};
// -hide_banner and -nostdin are also in kFlagsWithoutValue, so they are copied alone, while
// -loglevel and -v bring their value along.
constexpr std::array kGlobalOptions = {std::string_view("-hide_banner"),
                                       std::string_view("-nostdin"), std::string_view("-loglevel"),
                                       std::string_view("-v")};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A lone "-" is not an option; it is taken as a name, such as a pipe.
bool IsOption(const std::string& token) {
    return token.size() > 1 && token.front() == '-';
}

}  // namespace

ParseResult ParseEncoderCommand(const std::vector<std::string>& args) {
    EncoderCommand command;
    // Options seen since the last input or output; they belong to what comes next.
    std::vector<std::string> pending;
    std::vector<std::string> outputs;
    std::vector<std::string> outputPending;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& token = args[i];
        // A plain token closes the output options: everything pending so far moves to
        // outputPending. A second such token is rejected after the loop as a second output.
        if (!IsOption(token)) {
            outputs.push_back(token);
            outputPending = std::move(pending);
            // A moved-from vector is only valid, not guaranteed empty, so it is cleared before
            // reuse.
            pending.clear();
            continue;
        }
        // -y and -n are kept apart from the pending options, so their position does not matter;
        // the last one seen wins.
        if (token == "-y" || token == "-n") {
            command.overwrite = token;
            continue;
        }
        const bool takesValue = !Contains(kFlagsWithoutValue, token);
        // For example, a list that ends with "-c:v" fails here, since the option has no token left
        // to take as its value.
        if (takesValue && i + 1 >= args.size()) {
            return {std::nullopt, "option " + token + " has no value"};
        }
        // Global options are recognised anywhere, even among the options of an input, and are
        // taken out of that input.
        if (Contains(kGlobalOptions, token)) {
            command.globalOptions.push_back(token);
            if (takesValue) command.globalOptions.push_back(args[++i]);
            continue;
        }
        if (token == "-i") {
            if (!outputs.empty()) return {std::nullopt, "an input follows the output file"};
            pending.push_back(token);
            pending.push_back(args[++i]);
            // For example, "-f yuv4mpegpipe -i pipe:0" becomes one input {"-f", "yuv4mpegpipe",
            // "-i", "pipe:0"}.
            command.inputs.push_back(std::move(pending));
            pending.clear();
            continue;
        }
        pending.push_back(token);
        if (takesValue) pending.push_back(args[++i]);
    }

    if (command.inputs.empty()) return {std::nullopt, "no input given (-i)"};
    if (outputs.empty()) return {std::nullopt, "no output file given"};
    if (outputs.size() > 1) return {std::nullopt, "more than one output file given"};
    // The options that are still pending here came after the output name.
    if (!pending.empty()) return {std::nullopt, "options after the output file: " + pending[0]};
    command.output = outputs.back();

    // The index stays in range: the first pass pushed each option that takes a value together with
    // that value.
    for (std::size_t i = 0; i < outputPending.size(); ++i) {
        const std::string& option = outputPending[i];
        const bool takesValue = !Contains(kFlagsWithoutValue, option);
        const std::string value = takesValue ? outputPending[++i] : std::string();
        // Each codec option overwrites the last one, so the last one wins and it is left out of
        // the output options.
        if (Contains(kVideoCodecOptions, option)) {
            command.videoCodec = value;
            continue;
        }
        auto& target =
            Contains(kVideoShapingOptions, option) ? command.videoOptions : command.outputOptions;
        target.push_back(option);
        if (takesValue) target.push_back(value);
    }
    return {std::move(command), {}};
}

bool WantsOpenH264(const std::vector<std::string>& args) {
    const ParseResult parsed = ParseEncoderCommand(args);
    // Once the command parses, only a codec among the output options counts; a codec given in
    // front of an input does not.
    if (parsed.command) return parsed.command->videoCodec == "libopenh264";
    // A command that can't be split still asks for OpenH264 when it names it as video codec.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (Contains(kVideoCodecOptions, args[i]) && args[i + 1] == "libopenh264") return true;
    }
    return false;
}

bool ReadsRawFramesFromStdin(const EncoderCommand& command) {
    // The parser rejects a command without inputs, so front() exists. A size of 4 allows only "-f
    // yuv4mpegpipe -i name"; for example, "-r 25" in front adds two tokens and the answer is
    // false.
    const std::vector<std::string>& input = command.inputs.front();
    if (input.size() != 4 || input[0] != "-f" || input[1] != "yuv4mpegpipe") return false;
    const std::string& name = input[3];
    return (name == "pipe:0" || name == "pipe:" || name == "-") && command.videoOptions.empty();
}

std::vector<std::string> DecoderArguments(const EncoderCommand& command) {
    // -nostdin keeps this ffmpeg from reading interactive commands from stdin.
    std::vector<std::string> args = {"-nostdin"};
    args.insert(args.end(), command.globalOptions.begin(), command.globalOptions.end());
    const auto& input = command.inputs.front();
    args.insert(args.end(), input.begin(), input.end());
    // Only the first video stream of the first input is decoded.
    args.insert(args.end(), {"-map", "0:v:0"});
    args.insert(args.end(), command.videoOptions.begin(), command.videoOptions.end());
    // OpenH264 takes yuv420p only; ffmpeg would convert to it for its own wrapper as well.
    args.insert(args.end(), {"-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", "pipe:1"});
    return args;
}

std::vector<std::string> MuxerArguments(const EncoderCommand& command,
                                        const std::string& frameRate) {
    std::vector<std::string> args = {"-nostdin", "-hide_banner"};
    args.insert(args.end(), command.globalOptions.begin(), command.globalOptions.end());
    if (!command.overwrite.empty()) args.push_back(command.overwrite);
    // Input 0 is always the encoded stream on stdin; the further inputs follow as inputs 1, 2 and
    // so on, in the order given.
    args.insert(args.end(), {"-f", "h264", "-r", frameRate, "-i", "pipe:0"});
    for (std::size_t i = 1; i < command.inputs.size(); ++i) {
        args.insert(args.end(), command.inputs[i].begin(), command.inputs[i].end());
    }
    args.insert(args.end(), {"-map", "0:v:0"});
    // The trailing "?" makes the audio map optional, so a second input without audio does not
    // fail. Only input 1's first audio stream is mapped.
    if (command.inputs.size() > 1) args.insert(args.end(), {"-map", "1:a:0?"});
    args.insert(args.end(), command.outputOptions.begin(), command.outputOptions.end());
    // The video is already encoded, so it is only copied into the container. The output name comes
    // last, after every option.
    args.insert(args.end(), {"-c:v", "copy", command.output});
    return args;
}

bool WritesProgramStream(const EncoderCommand& command) {
    const std::size_t dot = command.output.rfind('.');
    // A slash after the last dot means the dot belongs to a directory name; for example,
    // "out.d/video" has no extension here.
    if (dot == std::string::npos || command.output.find('/', dot) != std::string::npos) {
        return false;
    }
    std::string extension = command.output.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "mpeg" || extension == "mpg";
}

// For example, with minBytes 2048, a 1000-byte unit gets 5 header bytes (1005), is filled with
// 0xFF to 2047, and ends with 0x80 at 2048. The function returns unchanged when the unit plus this
// overhead would exceed minBytes.
void PadAccessUnit(std::vector<std::uint8_t>& accessUnit, std::size_t minBytes) {
    // Start code, NAL header (type 12, filler data), 0xFF bytes, the closing stop bit.
    constexpr std::uint8_t kFillerHeader[] = {0, 0, 0, 1, 0x0C};
    // The five header bytes plus the final 0x80 byte.
    constexpr std::size_t kOverhead = sizeof kFillerHeader + 1;
    if (accessUnit.size() + kOverhead > minBytes) return;
    accessUnit.insert(accessUnit.end(), std::begin(kFillerHeader), std::end(kFillerHeader));
    // 0xFF bytes can never form a zero run, so the filler never imitates a start code.
    accessUnit.resize(minBytes - 1, 0xFF);
    accessUnit.push_back(0x80);
}

}  // namespace encoder
