#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoder/h264headers.h"

namespace encoder {

// Writes frames that repeat the picture before them exactly: a P picture of one slice whose
// macroblocks are all skipped. A skipped macroblock copies the co-located block of the first
// reference picture; with no motion anywhere its predicted motion is zero, so the whole picture
// is copied. The slice is built on the parameter sets of the encoder's own stream, which the
// writer learns by observing every access unit the encoder produces.
//
// A skipped frame is a reference picture numbered like the encoder's P pictures: frame_num one
// more than the picture before (modulo MaxFrameNum) and, with picture order count type 0, a
// count two more (modulo its own maximum). Each one then becomes the only short-term reference
// that the next one needs and the sliding window drops the older ones, so a run of any length
// stays within max_num_ref_frames and wraps both numbers the standard way. The encoder's own
// numbering does not know about these frames: the encoder's next picture must be an IDR picture.
class SkipFrameWriter {
public:
    // Learns the parameter sets and the numbering of the picture from one access unit of the
    // encoder's stream (Annex B).
    void Observe(const std::uint8_t* data, std::size_t size);

    // True when a skipped frame can follow the picture last observed or written; when not,
    // Problem() says why.
    bool CanWrite() const { return last_.has_value() && problem_.empty(); }
    const std::string& Problem() const { return problem_; }

    // Appends one access unit (Annex B) that repeats the picture before it. Only when CanWrite().
    void Write(std::vector<std::uint8_t>& stream);

private:
    ParameterSets sets_;
    std::optional<SliceStart> last_;
    std::string problem_ = "no picture yet";
};

}  // namespace encoder
