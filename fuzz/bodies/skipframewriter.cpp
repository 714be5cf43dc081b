#include "encoder/skipframewriter.h"
#include "encoder/nalunits.h"
#include "fuzzbodies.h"

namespace fuzzing {

void FuzzSkipFrameWriter(const std::uint8_t* data, std::size_t size) {
    // The input taken as the encoder's access unit twice, with a skipped frame between when the
    // writer can make one: the second time its slices are renumbered.
    encoder::SkipFrameWriter writer;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::uint8_t> stream(data, data + size);
        const std::size_t units = encoder::SplitNalUnits(stream.data(), stream.size()).size();
        writer.Follow(stream, 0);
        FuzzCheck(encoder::SplitNalUnits(stream.data(), stream.size()).size() == units,
                  "an access unit that lost or gained NAL units");
        if (!writer.CanWrite()) {
            FuzzCheck(!writer.Problem().empty(), "no skipped frame and no reason");
            continue;
        }
        std::vector<std::uint8_t> skipped;
        writer.Write(skipped);
        const auto written = encoder::SplitNalUnits(skipped.data(), skipped.size());
        FuzzCheck(written.size() == 1 && written[0].Type() == encoder::kNalSlice &&
                      written[0].RefIdc() != 0,
                  "a skipped frame that is not one reference slice");
    }
}

}  // namespace fuzzing
