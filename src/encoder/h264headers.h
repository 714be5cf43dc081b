#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace encoder {

// slice_type modulo 5.
constexpr std::uint32_t kSliceTypeP = 0;
constexpr std::uint32_t kSliceTypeI = 2;

// The fields of a sequence parameter set that a P slice header depends on.
struct SequenceParameters {
    int id = 0;
    bool separateColourPlanes = false;
    int log2MaxFrameNum = 4;
    int pocType = 0;
    int log2MaxPocLsb = 4;  // with pocType 0
    int maxNumRefFrames = 0;
    bool frameMbsOnly = true;
    int widthInMbs = 0;
    int heightInMbs = 0;  // in macroblocks of a frame

    long MacroblocksPerPicture() const { return static_cast<long>(widthInMbs) * heightInMbs; }
};

// The fields of a picture parameter set that a P slice header and its data depend on. With
// more than one slice group the fields after sliceGroups are not read.
struct PictureParameters {
    int id = 0;
    int sequenceId = 0;
    bool cabac = false;  // entropy_coding_mode_flag
    bool bottomFieldPicOrderPresent = false;
    int sliceGroups = 1;
    bool weightedPrediction = false;
    int initialQp = 26;  // 26 + pic_init_qp_minus26
    bool deblockingControlPresent = false;
    bool redundantPicCountPresent = false;
};

// The start of a slice header, up to its quantiser, and its NAL unit's fields.
struct SliceStart {
    int refIdc = 0;
    bool idr = false;
    std::uint32_t firstMb = 0;
    std::uint32_t sliceType = 0;
    int pictureParametersId = 0;
    std::uint32_t frameNum = 0;
    std::uint32_t pocLsb = 0;  // with pocType 0
    // Where frame_num and pic_order_cnt_lsb lie in the RBSP, in bits.
    std::size_t frameNumBit = 0;
    std::size_t pocLsbBit = 0;
    // SliceQPY; only for I and P slices without weighted prediction and with picture order count
    // type 0 or 2.
    std::optional<int> qp;
};

// Each of these reads an RBSP without its NAL header byte; nothing when it is cut short or holds
// a value out of its range.
std::optional<SequenceParameters> ReadSequenceParameters(const std::vector<std::uint8_t>& rbsp);
std::optional<PictureParameters> ReadPictureParameters(const std::vector<std::uint8_t>& rbsp);

// The parameter sets of a stream by their ids, the latest of each id.
struct ParameterSets {
    std::map<int, SequenceParameters> sequences;
    std::map<int, PictureParameters> pictures;

    const PictureParameters* Picture(int id) const;
    // The sequence parameters that the picture parameters of that id refer to.
    const SequenceParameters* SequenceOfPicture(int pictureId) const;
};

// The start of a slice header whose NAL unit has refIdc and is an IDR slice or not; nothing when
// its parameter sets are unknown or it is cut short.
std::optional<SliceStart> ReadSliceStart(const std::vector<std::uint8_t>& rbsp, int refIdc,
                                         bool idr, const ParameterSets& sets);

}  // namespace encoder
