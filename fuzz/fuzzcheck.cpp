/*
 * Prints the broken property to stderr and aborts, which the fuzzer treats like any crash.
 */
#include "fuzzbodies.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void FuzzCheck(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "Property broken: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
