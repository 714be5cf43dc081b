#pragma once

namespace platform {

// Keeps freed blocks of up to a few frames' size in the process for the next
// picture instead of handing them back to the system each time. Staging and
// rendering allocate and free frame-sized blocks once per picture; with the
// allocator's defaults a 1920 x 1080 frame is mapped afresh for every picture
// and its pages are faulted in again, which made staging in a new process
// about half as slow again as the same work in a warmed one. Call once, first
// thing in main; does nothing where the C library has no such setting.
void ReuseFreedFrameMemory();

}  // namespace platform
