#include "encoder/skipframewriter.h"

#include <limits>

#include "convert/openh264limits.h"
#include "encoder/bitwriter.h"
#include "encoder/cabacwriter.h"
#include "encoder/nalunits.h"

namespace encoder {

namespace {

// A slice header and the parameter sets are read from at most this many bytes of a NAL unit.
constexpr std::size_t kHeaderBytes = 256;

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
    // With more, the encoder's next picture could refer to one of its older pictures, which the
    // skipped frames have pushed out.
    if (sps.maxNumRefFrames != 1) return "not exactly one reference frame";
    if (sps.MacroblocksPerPicture() > openh264::kMaxMacroblocks)
        return "a picture beyond the size limit";
    if (pps.sliceGroups > 1) return "slice groups";
    if (pps.weightedPrediction) return "weighted prediction";
    if (pps.bottomFieldPicOrderPresent) return "a bottom field order count";
    if (pps.redundantPicCountPresent) return "redundant pictures";
    if (slice.refIdc == 0) return "a picture that is not a reference";
    return {};
}

std::uint32_t Modulo(std::uint32_t value, int log2Max) {
    return value & ((1u << log2Max) - 1);
}

void AppendAsStored(const NalUnit& unit, std::vector<std::uint8_t>& accessUnit) {
    const std::uint8_t startCode[] = {0, 0, 0, 1};
    accessUnit.insert(accessUnit.end(), std::begin(startCode), std::end(startCode));
    accessUnit.insert(accessUnit.end(), unit.data, unit.data + unit.size);
}

}  // namespace

std::optional<SliceStart> SkipFrameWriter::TakeSlice(const NalUnit& unit,
                                                     std::vector<std::uint8_t>& accessUnit) {
    const bool idr = unit.Type() == kNalIdrSlice;
    if (idr || skippedSinceIdr_ == 0) {
        AppendAsStored(unit, accessUnit);
        return ReadSliceStart(ReadRbsp(unit, kHeaderBytes), unit.RefIdc(), idr, sets_);
    }
    std::vector<std::uint8_t> rbsp = ReadRbsp(unit, std::numeric_limits<std::size_t>::max());
    std::optional<SliceStart> slice = ReadSliceStart(rbsp, unit.RefIdc(), idr, sets_);
    if (!slice) {
        AppendAsStored(unit, accessUnit);
        return slice;
    }
    // Both fields have a fixed width: the rest of the slice stays where it is.
    const SequenceParameters& sps = *sets_.SequenceOfPicture(slice->pictureParametersId);
    slice->frameNum = Modulo(slice->frameNum + skippedSinceIdr_, sps.log2MaxFrameNum);
    OverwriteBits(rbsp, slice->frameNumBit, slice->frameNum, sps.log2MaxFrameNum);
    if (sps.pocType == 0) {
        slice->pocLsb = Modulo(slice->pocLsb + 2 * skippedSinceIdr_, sps.log2MaxPocLsb);
        OverwriteBits(rbsp, slice->pocLsbBit, slice->pocLsb, sps.log2MaxPocLsb);
    }
    AppendNalUnit(accessUnit, unit.RefIdc(), unit.Type(), rbsp);
    return slice;
}

std::string SkipFrameWriter::CheckLast() const {
    if (!last_) return "no picture yet";
    const PictureParameters* pps = sets_.Picture(last_->pictureParametersId);
    const SequenceParameters* sps = sets_.SequenceOfPicture(last_->pictureParametersId);
    if (!pps || !sps) return "parameter sets that are not known";
    return Unsupported(*sps, *pps, *last_);
}

void SkipFrameWriter::Follow(std::vector<std::uint8_t>& stream, std::size_t start) {
    const std::vector<NalUnit> units = SplitNalUnits(stream.data() + start, stream.size() - start);
    for (const NalUnit& unit : units) {
        if (unit.Type() == kNalIdrSlice) skippedSinceIdr_ = 0;
    }
    std::vector<std::uint8_t> accessUnit;
    bool picture = false;
    for (const NalUnit& unit : units) {
        const int type = unit.Type();
        if (type != kNalSlice && type != kNalIdrSlice) {
            AppendAsStored(unit, accessUnit);
            if (type == kNalSequenceParameters) {
                if (auto sps = ReadSequenceParameters(ReadRbsp(unit, kHeaderBytes))) {
                    sets_.sequences[sps->id] = *sps;
                }
            } else if (type == kNalPictureParameters) {
                if (auto pps = ReadPictureParameters(ReadRbsp(unit, kHeaderBytes))) {
                    sets_.pictures[pps->id] = *pps;
                }
            }
            continue;
        }
        const std::optional<SliceStart> slice = TakeSlice(unit, accessUnit);
        // The first slice numbers the picture; the others repeat it.
        if (picture) continue;
        picture = true;
        last_ = slice;
        encoderQp_ = slice ? slice->qp : std::nullopt;
    }
    // Checked on the parameter sets as they stand after the whole access unit, which the
    // skipped frames will refer to.
    problem_ = picture && !last_ ? "an unreadable slice header" : CheckLast();
    stream.resize(start);
    stream.insert(stream.end(), accessUnit.begin(), accessUnit.end());
}

void SkipFrameWriter::Write(std::vector<std::uint8_t>& stream) {
    const PictureParameters& pps = *sets_.Picture(last_->pictureParametersId);
    const SequenceParameters& sps = *sets_.SequenceOfPicture(last_->pictureParametersId);
    SliceStart next = *last_;
    next.idr = false;
    next.firstMb = 0;
    next.sliceType = kSliceTypeP;
    next.frameNum = Modulo(last_->frameNum + 1, sps.log2MaxFrameNum);
    next.pocLsb = Modulo(last_->pocLsb + 2, sps.log2MaxPocLsb);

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
    ++skippedSinceIdr_;
}

}  // namespace encoder
