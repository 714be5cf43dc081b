#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoder/h264headers.h"
#include "encoder/nalunits.h"

namespace encoder {

// Writes frames that repeat the picture before them exactly: a P picture of one slice whose
// macroblocks are all skipped. A skipped macroblock copies the co-located block of the first
// reference picture; with no motion anywhere its predicted motion is zero, so the whole picture
// is copied. The slice is built on the parameter sets of the encoder's own stream, which the
// writer learns from every access unit the encoder produces.
//
// A skipped frame is a reference picture numbered like the encoder's P pictures: frame_num one
// more than the picture before (modulo MaxFrameNum) and, with picture order count type 0, a
// count two more (modulo its own maximum). With one reference frame (max_num_ref_frames 1, as
// the encoder writes) the sliding window keeps just the picture before, so a run of any length
// stays valid and wraps both numbers the standard way. The encoder does not know about these
// frames: its next pictures are renumbered to follow them (until its next IDR picture). They
// refer to the picture before them, which is a skipped frame now, yet it holds exactly the
// picture the encoder refers to.
class SkipFrameWriter {
public:
    // Takes the access unit (Annex B) that the encoder appended to stream at start: renumbers
    // its slices to follow the skipped frames written since the encoder's last IDR picture, and
    // learns its parameter sets and numbering.
    void Follow(std::vector<std::uint8_t>& stream, std::size_t start);

    // True when a skipped frame can follow the picture last taken or written; when not,
    // Problem() says why.
    bool CanWrite() const { return last_.has_value() && problem_.empty(); }
    const std::string& Problem() const { return problem_; }
    // The quantiser of the picture the encoder made last, when its slice header tells.
    std::optional<int> EncoderQp() const { return encoderQp_; }

    // Appends one access unit (Annex B) that repeats the picture before it. Only when CanWrite().
    void Write(std::vector<std::uint8_t>& stream);

private:
    // Why no skipped frame can follow the last picture, or empty when one can.
    std::string CheckLast() const;
    // The slice as the encoder numbered it, or renumbered, appended to accessUnit.
    std::optional<SliceStart> TakeSlice(const NalUnit& unit, std::vector<std::uint8_t>& accessUnit);

    ParameterSets sets_;
    std::optional<SliceStart> last_;
    std::optional<int> encoderQp_;
    std::string problem_ = "no picture yet";
    // Frames written here since the encoder's last IDR picture: the encoder's own numbering lags
    // behind by as many frames.
    std::uint32_t skippedSinceIdr_ = 0;
};

}  // namespace encoder
