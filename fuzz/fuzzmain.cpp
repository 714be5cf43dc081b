// One libFuzzer target: IMAGOREEL_FUZZ_BODY names the body from fuzzbodies.h.
#include "fuzzbodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::IMAGOREEL_FUZZ_BODY(data, size);
    return 0;
}
