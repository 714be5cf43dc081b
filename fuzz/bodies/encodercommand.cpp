/*
 * Splits the input at zero bytes into arguments and runs the encoder program's command parser and
 * argument builders on them. A refused command must carry a reason; the other calls only have to
 * run without crashing.
 */
#include "encoder/encodercommand.h"
#include "fuzzbodies.h"

namespace fuzzing {

void FuzzEncoderCommand(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string current;
    // Each zero byte ends an argument, so "a\0\0b" gives "a", "", "b"; a final piece with no zero
    // after it is kept only if it is non-empty.
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty()) args.push_back(current);

    encoder::WantsOpenH264(args);
    const encoder::ParseResult result = encoder::ParseEncoderCommand(args);
    if (!result.command) {
        FuzzCheck(!result.error.empty(), "a refused command without a reason");
        return;
    }
    const encoder::EncoderCommand& command = *result.command;
    encoder::DecoderArguments(command);
    encoder::MuxerArguments(command, "25");
    encoder::WritesProgramStream(command);
}

}  // namespace fuzzing
