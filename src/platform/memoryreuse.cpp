#include "platform/memoryreuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReuseFreedFrameMemory() {
#if defined(__GLIBC__)
    // Blocks under 32 MB (a 3840 x 2160 frame is 25 MB) come from the heap
    // rather than their own mappings, and up to 64 MB free at the heap's top
    // stays there. Setting either also stops glibc from moving the limits as
    // blocks are freed, which is what left a frame exactly at the limit to be
    // mapped and unmapped for every picture.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace platform
