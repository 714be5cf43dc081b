#pragma once

#include <cstdint>

#include "encoder/bitwriter.h"

namespace encoder {

// The probability state of one CABAC context: a state index (0 to 62) and the more probable
// bin value.
struct CabacContext {
    std::uint8_t state = 0;
    std::uint8_t mostProbable = 0;

    // The initial state for a context with the initialisation values m and n (Tables 9-12 to
    // 9-33 of H.264) in a slice of the given quantiser.
    static CabacContext Initial(int m, int n, int sliceQp);
};

// The arithmetic encoder of H.264's CABAC (clause 9.3.4), writing into a BitWriter that stands
// at a byte boundary of the slice data. Only what a slice of skipped macroblocks needs: context
// coded bins and the terminating bin.
class CabacWriter {
public:
    explicit CabacWriter(BitWriter& bits) : bits_(bits) {}

    void EncodeDecision(CabacContext& context, int bin);
    // end_of_slice_flag: 1 ends the slice and writes the last bits, the final one of which is
    // the RBSP stop bit; only zero bits to the byte boundary may follow.
    void EncodeTerminate(int bin);

private:
    void Renormalize();
    void PutBit(int bit);

    BitWriter& bits_;
    std::uint32_t low_ = 0;
    std::uint32_t range_ = 510;
    bool firstBit_ = true;
    std::uint32_t outstandingBits_ = 0;
};

}  // namespace encoder
