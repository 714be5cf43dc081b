#include "encoder/h264headers.h"

#include "encoder/bitreader.h"

namespace encoder {

namespace {

// Profiles whose sequence parameters carry the chroma format, bit depths and scaling lists.
bool HasChromaFormat(std::uint32_t profile) {
    // These are the profile_idc values whose sequence parameter set syntax includes
    // chroma_format_idc. Any other profile goes straight on to log2_max_frame_num_minus4.
    for (std::uint32_t high :
         {100u, 110u, 122u, 244u, 44u, 83u, 86u, 118u, 128u, 138u, 139u, 134u, 135u}) {
        if (profile == high) return true;
    }
    return false;
}

// scaling_list(): read only to get past it. A delta beyond the range of a
// valid one (-128 to 127) is taken modulo 256 all the same.
void SkipScalingList(BitReader& bits, int size) {
    // Once next reaches 0, the rest of the list repeats last and no more deltas are read. For
    // example, with last at 8, a delta of -8 gives 0. The double modulo keeps negative sums in
    // 0..255: 8 + (-10) gives 254.
    std::int64_t last = 8;
    std::int64_t next = 8;
    for (int j = 0; j < size && !bits.Failed(); ++j) {
        if (next != 0) next = ((last + bits.Se()) % 256 + 256) % 256;
        if (next != 0) last = next;
    }
}

// The rest of a slice header up to slice_qp_delta, from the field after pic_order_cnt_lsb on;
// nothing for a header it does not read (B and switching slices, weighted prediction, picture
// order count type 1, field pictures).
std::optional<int> ReadSliceQp(BitReader& bits, const SliceStart& slice,
                               const SequenceParameters& sps, const PictureParameters& pps) {
    // slice_type values 5 to 9 mean the same types as 0 to 4, so taking the value modulo 5 merges
    // them.
    const std::uint32_t type = slice.sliceType % 5;
    if ((type != kSliceTypeP && type != kSliceTypeI) || sps.pocType == 1 || !sps.frameMbsOnly ||
        pps.sliceGroups > 1 || (type == kSliceTypeP && pps.weightedPrediction)) {
        return std::nullopt;
    }
    if (sps.pocType == 0 && pps.bottomFieldPicOrderPresent)
        bits.Se();                                // delta_pic_order_cnt_bottom
    if (pps.redundantPicCountPresent) bits.Ue();  // redundant_pic_cnt
    if (type == kSliceTypeP) {
        if (bits.Flag()) bits.Ue();  // num_ref_idx_l0_active_minus1
        // ref_pic_list_modification(): pairs up to modification_of_pic_nums_idc 3; at most one
        // per reference and the end.
        if (bits.Flag()) {
            std::uint32_t idc = 0;
            // The bound of 33 ends a list that never sends 3. A loop that stops for that reason,
            // or on a read failure, leaves idc other than 3, and the header is given up.
            for (int i = 0; i < 33 && (idc = bits.Ue()) != 3 && !bits.Failed(); ++i) bits.Ue();
            if (idc != 3) return std::nullopt;
        }
    }
    if (slice.refIdc != 0) {  // dec_ref_pic_marking()
        if (slice.idr) {
            // An IDR slice has these two flags and no list of operations.
            bits.Bits(2);  // no_output_of_prior_pics_flag, long_term_reference_flag
        } else if (bits.Flag()) {
            std::uint32_t operation = 0;
            // A memory_management_control_operation of 0 ends the list; the bound of 66 ends a
            // list that never sends 0.
            for (int i = 0; i < 66 && (operation = bits.Ue()) != 0 && !bits.Failed(); ++i) {
                // Operations above 6 are invalid.
                if (operation > 6) return std::nullopt;
                if (operation != 5) bits.Ue();  // the operation's value (5 has none)
                if (operation == 3) bits.Ue();  // and long_term_frame_idx
            }
            if (operation != 0) return std::nullopt;
        }
    }
    if (pps.cabac && type != kSliceTypeI) bits.Ue();  // cabac_init_idc
    const std::int32_t qpDelta = bits.Se();
    if (bits.Failed()) return std::nullopt;
    // For example, an initialQp of 26 and a delta of -4 give a QP of 22.
    return pps.initialQp + qpDelta;
}

}  // namespace

std::optional<SequenceParameters> ReadSequenceParameters(const std::vector<std::uint8_t>& rbsp) {
    BitReader bits(rbsp.data(), rbsp.size());
    SequenceParameters sps;
    const std::uint32_t profile = bits.Bits(8);
    bits.Bits(16);  // constraint flags, level
    const std::uint32_t id = bits.Ue();
    // A sequence parameter set id lies in 0..31.
    if (id > 31) return std::nullopt;
    sps.id = static_cast<int>(id);
    if (HasChromaFormat(profile)) {
        const std::uint32_t chromaFormat = bits.Ue();
        if (chromaFormat > 3) return std::nullopt;
        // Separate colour planes exist only with chroma format 3 (4:4:4).
        if (chromaFormat == 3) sps.separateColourPlanes = bits.Flag();
        bits.Ue();    // bit_depth_luma_minus8
        bits.Ue();    // bit_depth_chroma_minus8
        bits.Flag();  // qpprime_y_zero_transform_bypass_flag
        if (bits.Flag()) {
            // 4:4:4 has 12 scaling lists, other formats 8. The first six lists are 4x4 (16
            // values), the rest 8x8 (64 values).
            const int lists = chromaFormat == 3 ? 12 : 8;
            for (int i = 0; i < lists; ++i) {
                if (bits.Flag()) SkipScalingList(bits, i < 6 ? 16 : 64);
            }
        }
    }
    const std::uint32_t log2MaxFrameNumMinus4 = bits.Ue();
    // log2_max_frame_num lies in 4..16, so frame_num is at most 16 bits wide.
    if (log2MaxFrameNumMinus4 > 12) return std::nullopt;
    sps.log2MaxFrameNum = static_cast<int>(log2MaxFrameNumMinus4) + 4;
    const std::uint32_t pocType = bits.Ue();
    if (pocType > 2) return std::nullopt;
    sps.pocType = static_cast<int>(pocType);
    if (pocType == 0) {
        const std::uint32_t log2MaxPocLsbMinus4 = bits.Ue();
        if (log2MaxPocLsbMinus4 > 12) return std::nullopt;
        sps.log2MaxPocLsb = static_cast<int>(log2MaxPocLsbMinus4) + 4;
    } else if (pocType == 1) {
        bits.Flag();  // delta_pic_order_always_zero_flag
        bits.Se();    // offset_for_non_ref_pic
        bits.Se();    // offset_for_top_to_bottom_field
        const std::uint32_t cycle = bits.Ue();
        if (cycle > 255) return std::nullopt;
        // One offset_for_ref_frame entry is read per frame in the cycle.
        for (std::uint32_t i = 0; i < cycle; ++i) bits.Se();
    }
    sps.maxNumRefFrames = static_cast<int>(bits.Ue());
    bits.Flag();  // gaps_in_frame_num_value_allowed_flag
    const std::uint32_t widthMinus1 = bits.Ue();
    const std::uint32_t heightMinus1 = bits.Ue();
    sps.frameMbsOnly = bits.Flag();
    // Far beyond any level's picture size; keeps the products below in range.
    constexpr std::uint32_t kMaxMbsPerSide = 1 << 12;
    // With each side below 4096 macroblocks, MacroblocksPerPicture stays below 2^25.
    if (bits.Failed() || widthMinus1 >= kMaxMbsPerSide || heightMinus1 >= kMaxMbsPerSide) {
        return std::nullopt;
    }
    sps.widthInMbs = static_cast<int>(widthMinus1) + 1;
    // Without frame_mbs_only, the coded height counts map units of two macroblock rows; for
    // example, heightMinus1 of 33 gives 68 rows.
    sps.heightInMbs = (static_cast<int>(heightMinus1) + 1) * (sps.frameMbsOnly ? 1 : 2);
    return sps;
}

std::optional<PictureParameters> ReadPictureParameters(const std::vector<std::uint8_t>& rbsp) {
    BitReader bits(rbsp.data(), rbsp.size());
    PictureParameters pps;
    const std::uint32_t id = bits.Ue();
    const std::uint32_t sequenceId = bits.Ue();
    if (id > 255 || sequenceId > 31) return std::nullopt;
    pps.id = static_cast<int>(id);
    pps.sequenceId = static_cast<int>(sequenceId);
    pps.cabac = bits.Flag();
    pps.bottomFieldPicOrderPresent = bits.Flag();
    const std::uint32_t sliceGroupsMinus1 = bits.Ue();
    if (sliceGroupsMinus1 > 7) return std::nullopt;
    pps.sliceGroups = static_cast<int>(sliceGroupsMinus1) + 1;
    // The slice group map syntax that follows is not parsed, so only the fields read so far are
    // valid. ReadSliceQp gives up on such pictures.
    if (pps.sliceGroups > 1) return bits.Failed() ? std::nullopt : std::optional(pps);
    bits.Ue();  // num_ref_idx_l0_default_active_minus1
    bits.Ue();  // num_ref_idx_l1_default_active_minus1
    pps.weightedPrediction = bits.Flag();
    // weighted_bipred_idc is two bits.
    bits.Bits(2);  // weighted_bipred_idc
    const std::int32_t initialQpMinus26 = bits.Se();
    // -(26 + 36) with the greatest bit depth, 14.
    if (initialQpMinus26 < -62 || initialQpMinus26 > 25) return std::nullopt;
    // initialQp thus lies in -36..51.
    pps.initialQp = 26 + initialQpMinus26;
    bits.Se();  // pic_init_qs_minus26
    bits.Se();  // chroma_qp_index_offset
    pps.deblockingControlPresent = bits.Flag();
    bits.Flag();  // constrained_intra_pred_flag
    pps.redundantPicCountPresent = bits.Flag();
    if (bits.Failed()) return std::nullopt;
    return pps;
}

const PictureParameters* ParameterSets::Picture(int id) const {
    const auto found = pictures.find(id);
    return found == pictures.end() ? nullptr : &found->second;
}

// Both lookups must succeed: picture parameters that name an unknown sequence id give null.
const SequenceParameters* ParameterSets::SequenceOfPicture(int pictureId) const {
    const PictureParameters* pps = Picture(pictureId);
    if (!pps) return nullptr;
    const auto found = sequences.find(pps->sequenceId);
    return found == sequences.end() ? nullptr : &found->second;
}

std::optional<SliceStart> ReadSliceStart(const std::vector<std::uint8_t>& rbsp, int refIdc,
                                         bool idr, const ParameterSets& sets) {
    BitReader bits(rbsp.data(), rbsp.size());
    SliceStart slice;
    slice.refIdc = refIdc;
    slice.idr = idr;
    slice.firstMb = bits.Ue();
    slice.sliceType = bits.Ue();
    const std::uint32_t ppsId = bits.Ue();
    if (ppsId > 255) return std::nullopt;
    slice.pictureParametersId = static_cast<int>(ppsId);
    const SequenceParameters* sps = sets.SequenceOfPicture(slice.pictureParametersId);
    // A non-null sequence implies that the picture parameters were found, which the dereference
    // below relies on.
    if (!sps) return std::nullopt;
    if (sps->separateColourPlanes) bits.Bits(2);  // colour_plane_id
    // Each position is taken before its field is read and counts bits from the start of the RBSP.
    slice.frameNumBit = bits.Position();
    slice.frameNum = bits.Bits(sps->log2MaxFrameNum);
    // field_pic_flag comes first; bottom_field_flag follows only when field_pic_flag is set.
    if (!sps->frameMbsOnly && bits.Flag()) bits.Flag();  // field_pic_flag, bottom_field_flag
    if (idr) bits.Ue();                                  // idr_pic_id
    slice.pocLsbBit = bits.Position();
    // With pocType 1 or 2, pocLsb stays 0, while pocLsbBit still marks where the field would lie.
    if (sps->pocType == 0) slice.pocLsb = bits.Bits(sps->log2MaxPocLsb);
    if (bits.Failed()) return std::nullopt;
    // A QP that cannot be read does not reject the slice; the slice is returned with qp empty.
    slice.qp = ReadSliceQp(bits, slice, *sps, *sets.Picture(slice.pictureParametersId));
    return slice;
}

}  // namespace encoder
