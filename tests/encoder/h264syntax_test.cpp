// The bit-level pieces under the skipped frames: Exp-Golomb codes written and read back, and
// RBSPs put into NAL units (emulation prevention) and taken out again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "encoder/bitreader.h"
#include "encoder/bitwriter.h"
#include "encoder/nalunits.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ExpGolomb, ValuesComeBackAsWritten) {
    const std::vector<std::uint32_t> unsignedValues = {0, 1, 2, 3, 7, 8, 255, 65535, 0xFFFFFFFEu};
    const std::vector<std::int32_t> signedValues = {0,    1,     -1,         2,          -2,
                                                    1000, -1000, 2147483647, -2147483647};
    encoder::BitWriter writer;
    for (const std::uint32_t value : unsignedValues) writer.Ue(value);
    for (const std::int32_t value : signedValues) writer.Se(value);
    writer.Bits(0x2A, 6);
    writer.TrailingBits();

    const Bytes& bytes = writer.Bytes();
    encoder::BitReader reader(bytes.data(), bytes.size());
    for (const std::uint32_t value : unsignedValues) EXPECT_EQ(reader.Ue(), value);
    for (const std::int32_t value : signedValues) EXPECT_EQ(reader.Se(), value);
    EXPECT_EQ(reader.Bits(6), 0x2Au);
    EXPECT_TRUE(reader.Flag());  // the stop bit, then zeros to the end of the last byte
    const int padding = static_cast<int>((8 - reader.Position() % 8) % 8);
    EXPECT_EQ(reader.Bits(padding), 0u);
    EXPECT_EQ(reader.Position(), bytes.size() * 8);
    EXPECT_FALSE(reader.Failed());
}

TEST(ExpGolomb, ReadingPastTheEndFails) {
    const Bytes cases[] = {{}, {0x00}, {0x00, 0x00, 0x00, 0x00, 0x00}};  // only leading zeros
    for (const Bytes& bytes : cases) {
        encoder::BitReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(reader.Ue(), 0u);
        EXPECT_TRUE(reader.Failed());
        EXPECT_EQ(reader.Bits(1), 0u);  // and stays failed
    }
}

// Patterns that look like start codes or escapes get a 3 between, and read back as they were;
// so does an RBSP that ends in zero bytes (cabac_zero_word).
TEST(NalUnits, RbspComesBackThroughEmulationPrevention) {
    const std::vector<Bytes> cases = {
        {0x11, 0x22},
        {0x00, 0x00, 0x00, 0x80},
        {0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x03, 0x80},
        {0x00, 0x00, 0x04, 0x00, 0x00},
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x80, 0x00, 0x00},
    };
    Bytes stream;
    for (const Bytes& rbsp : cases) encoder::AppendNalUnit(stream, 3, encoder::kNalSlice, rbsp);
    const std::vector<encoder::NalUnit> units =
        encoder::SplitNalUnits(stream.data(), stream.size());
    ASSERT_EQ(units.size(), std::size(cases));
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i].RefIdc(), 3);
        EXPECT_EQ(units[i].Type(), encoder::kNalSlice);
        EXPECT_EQ(encoder::ReadRbsp(units[i], 1000), cases[i]) << "case " << i;
        // No start code inside a unit.
        for (std::size_t at = 0; at + 2 < units[i].size; ++at) {
            EXPECT_FALSE(units[i].data[at] == 0 && units[i].data[at + 1] == 0 &&
                         units[i].data[at + 2] <= 2)
                << "case " << i << " at " << at;
        }
    }
}

TEST(NalUnits, SplitsThreeAndFourByteStartCodes) {
    const Bytes stream = {0x00, 0x00, 0x00, 0x01, 0x67, 0xAA, 0x00, 0x00, 0x01, 0x68,
                          0xBB, 0x00, 0x00, 0x00, 0x00, 0x01, 0x65, 0xCC, 0x00};
    const std::vector<encoder::NalUnit> units =
        encoder::SplitNalUnits(stream.data(), stream.size());
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].Type(), encoder::kNalSequenceParameters);
    EXPECT_EQ(units[1].Type(), encoder::kNalPictureParameters);
    EXPECT_EQ(units[2].Type(), encoder::kNalIdrSlice);
    for (const auto& unit : units) EXPECT_EQ(unit.size, 2u);  // trailing zeros are not theirs
}

}  // namespace
