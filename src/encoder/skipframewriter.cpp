#include "encoder/skipframewriter.h"

#include "encoder/bitwriter.h"
#include "encoder/cabacwriter.h"
#include "encoder/nalunits.h"
#include "encoder/openh264limits.h"

namespace encoder {

namespace {

// A slice header and its parameter sets are read from at most this many bytes of a NAL unit.
constexpr std::size_t kHeaderBytes = 256;

constexpr std::uint32_t kSliceTypeP = 0;
// mb_skip_flag in P slices with cabac_init_idc 0: ctxIdx 11, the one context it uses when no
// neighbour is coded (Table 9-13).
constexpr int kSkipFlagM = 23;
constexpr int kSkipFlagN = 33;

// Why a skipped frame can't follow this picture, or empty when it can.
std::string Unsupported(const SequenceParameters& sps, const PictureParameters& pps,
                        const SliceStart& slice) {
    if (sps.pocType == 1) return "picture order count type 1";
    if (!sps.frameMbsOnly) return "field coding";
    if (sps.separateColourPlanes) return "separate colour planes";
    if (sps.maxNumRefFrames < 1) return "no reference frames";
    if (sps.MacroblocksPerPicture() > kMaxMacroblocks) return "a picture beyond the size limit";
    if (pps.sliceGroups > 1) return "slice groups";
    if (pps.weightedPrediction) return "weighted prediction";
    if (pps.bottomFieldPicOrderPresent) return "a bottom field order count";
    if (pps.redundantPicCountPresent) return "redundant pictures";
    if (slice.refIdc == 0) return "a picture that is not a reference";
    return {};
}

}  // namespace

void SkipFrameWriter::Observe(const std::uint8_t* data, std::size_t size) {
    bool picture = false;
    for (const NalUnit& unit : SplitNalUnits(data, size)) {
        const int type = unit.Type();
        if (type == kNalSequenceParameters) {
            if (auto sps = ReadSequenceParameters(ReadRbsp(unit, kHeaderBytes))) {
                sets_.sequences[sps->id] = *sps;
            }
        } else if (type == kNalPictureParameters) {
            if (auto pps = ReadPictureParameters(ReadRbsp(unit, kHeaderBytes))) {
                sets_.pictures[pps->id] = *pps;
            }
        } else if ((type == kNalSlice || type == kNalIdrSlice) && !picture) {
            // The first slice numbers the picture; the others repeat it.
            picture = true;
            last_ = ReadSliceStart(ReadRbsp(unit, kHeaderBytes), unit.RefIdc(),
                                   type == kNalIdrSlice, sets_);
            if (!last_) {
                problem_ = "an unreadable slice header";
                continue;
            }
            problem_ = Unsupported(*sets_.SequenceOfPicture(last_->pictureParametersId),
                                   *sets_.Picture(last_->pictureParametersId), *last_);
        }
    }
}

void SkipFrameWriter::Write(std::vector<std::uint8_t>& stream) {
    const PictureParameters& pps = *sets_.Picture(last_->pictureParametersId);
    const SequenceParameters& sps = *sets_.SequenceOfPicture(last_->pictureParametersId);
    SliceStart next = *last_;
    next.idr = false;
    next.firstMb = 0;
    next.sliceType = kSliceTypeP;
    next.frameNum = (last_->frameNum + 1) & ((1u << sps.log2MaxFrameNum) - 1);
    next.pocLsb = (last_->pocLsb + 2) & ((1u << sps.log2MaxPocLsb) - 1);

    BitWriter bits;
    bits.Ue(next.firstMb);
    bits.Ue(next.sliceType);
    bits.Ue(static_cast<std::uint32_t>(pps.id));
    bits.Bits(next.frameNum, sps.log2MaxFrameNum);
    if (sps.pocType == 0) bits.Bits(next.pocLsb, sps.log2MaxPocLsb);
    bits.Flag(true);            // num_ref_idx_active_override_flag
    bits.Ue(0);                 // num_ref_idx_l0_active_minus1: one reference, the picture before
    bits.Flag(false);           // ref_pic_list_modification_flag_l0
    bits.Flag(false);           // adaptive_ref_pic_marking_mode_flag: the sliding window
    if (pps.cabac) bits.Ue(0);  // cabac_init_idc
    bits.Se(0);                 // slice_qp_delta
    if (pps.deblockingControlPresent) bits.Ue(1);  // disable_deblocking_filter_idc: off

    const auto macroblocks = static_cast<std::uint32_t>(sps.MacroblocksPerPicture());
    if (pps.cabac) {
        while (!bits.ByteAligned()) bits.Flag(true);  // cabac_alignment_one_bit
        CabacContext skipFlag = CabacContext::Initial(kSkipFlagM, kSkipFlagN, pps.initialQp);
        CabacWriter cabac(bits);
        for (std::uint32_t mb = 0; mb < macroblocks; ++mb) {
            cabac.EncodeDecision(skipFlag, 1);             // mb_skip_flag
            cabac.EncodeTerminate(mb + 1 == macroblocks);  // end_of_slice_flag
        }
        bits.AlignWithZeros();  // the flush wrote the stop bit
    } else {
        bits.Ue(macroblocks);  // mb_skip_run
        bits.TrailingBits();
    }
    AppendNalUnit(stream, next.refIdc, kNalSlice, bits.Bytes());
    last_ = next;
}

}  // namespace encoder
