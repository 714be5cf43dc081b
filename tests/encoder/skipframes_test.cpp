// Repeated frames written as skipped frames: the streams are decoded by ffmpeg's H.264 decoder
// and by OpenH264's own, and every repeat must come out bit for bit as the picture before it.
#include <gtest/gtest.h>
#include <wels/codec_api.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "encoder/openh264encoder.h"
#include "encoder/repeatencoder.h"
#include "encoder/skipframewriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Entropy = encoder::OpenH264Encoder::Entropy;

std::size_t FrameBytes(int width, int height) {
    return static_cast<std::size_t>(width) * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
}

// A photo-like I420 frame: a gradient that depends on the seed, with grain.
Bytes Picture(int width, int height, int seed) {
    Bytes frame(FrameBytes(width, height));
    std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(seed + 1);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const auto column = static_cast<int>(i % static_cast<std::size_t>(width));
        frame[i] = static_cast<std::uint8_t>((column * 3 + seed * 40 + (state >> 29)) & 0xFF);
    }
    return frame;
}

double Psnr(const Bytes& a, const Bytes& b) {
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) squares += (a[i] - b[i]) * (a[i] - b[i]);
    return squares == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * a.size() / squares);
}

// The stream decoded by ffmpeg's H.264 decoder, every picture as it comes (no frame rate
// conversion); empty with a failure when ffmpeg reports any error.
std::vector<Bytes> DecodeWithFfmpeg(const std::vector<Bytes>& accessUnits, int width, int height) {
    QTemporaryDir dir;
    QFile input(dir.filePath(QStringLiteral("in.h264")));
    if (!input.open(QIODevice::WriteOnly)) return {};
    for (const Bytes& unit : accessUnits) {
        input.write(reinterpret_cast<const char*>(unit.data()), qint64(unit.size()));
    }
    input.close();
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                  QStringLiteral("-f"), QStringLiteral("h264"), QStringLiteral("-i"),
                  input.fileName(), QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                  QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"), QStringLiteral("pipe:1")});
    ffmpeg.waitForFinished(120000);
    const QByteArray errors = ffmpeg.readAllStandardError();
    const QByteArray raw = ffmpeg.readAllStandardOutput();
    EXPECT_EQ(ffmpeg.exitCode(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    std::vector<Bytes> frames;
    const std::size_t size = FrameBytes(width, height);
    for (std::size_t at = 0; at + size <= std::size_t(raw.size()); at += size) {
        frames.emplace_back(raw.begin() + qsizetype(at), raw.begin() + qsizetype(at + size));
    }
    return frames;
}

// A picture that OpenH264's decoder handed out, its planes one after another.
Bytes DecodedPicture(unsigned char* const planes[3], const SBufferInfo& info) {
    const SSysMEMBuffer& buffer = info.UsrData.sSystemBuffer;
    Bytes frame;
    for (int plane = 0; plane < 3; ++plane) {
        const int width = plane == 0 ? buffer.iWidth : (buffer.iWidth + 1) / 2;
        const int height = plane == 0 ? buffer.iHeight : (buffer.iHeight + 1) / 2;
        const int stride = buffer.iStride[plane == 0 ? 0 : 1];
        for (int row = 0; row < height; ++row) {
            const unsigned char* line = planes[plane] + std::ptrdiff_t(row) * stride;
            frame.insert(frame.end(), line, line + width);
        }
    }
    return frame;
}

// The stream decoded by OpenH264's decoder, one access unit at a time, then the pictures it
// still holds back for reordering (it does for High profile).
std::vector<Bytes> DecodeWithOpenH264(const std::vector<Bytes>& accessUnits) {
    ISVCDecoder* decoder = nullptr;
    if (WelsCreateDecoder(&decoder) != 0) return {};
    SDecodingParam param = {};
    param.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_AVC;
    std::vector<Bytes> frames;
    if (decoder->Initialize(&param) == 0) {
        for (const Bytes& unit : accessUnits) {
            unsigned char* planes[3] = {};
            SBufferInfo info = {};
            const DECODING_STATE state = decoder->DecodeFrameNoDelay(
                unit.data(), static_cast<int>(unit.size()), planes, &info);
            EXPECT_EQ(state, dsErrorFree) << "at access unit " << &unit - accessUnits.data();
            if (info.iBufferStatus == 1) frames.push_back(DecodedPicture(planes, info));
        }
        int remaining = 0;
        decoder->GetOption(DECODER_OPTION_NUM_OF_FRAMES_REMAINING_IN_BUFFER, &remaining);
        for (int i = 0; i < remaining; ++i) {
            unsigned char* planes[3] = {};
            SBufferInfo info = {};
            decoder->FlushFrame(planes, &info);
            if (info.iBufferStatus == 1) frames.push_back(DecodedPicture(planes, info));
        }
        decoder->Uninitialize();
    }
    WelsDestroyDecoder(decoder);
    return frames;
}

// Checks what both decoders make of the stream: the frame count, every skipped frame equal to
// the picture before it, every other frame near its source, and the two decoders bit for bit
// alike.
void ExpectDecodesToTheSources(const std::vector<Bytes>& accessUnits,
                               const std::vector<Bytes>& sources, const std::vector<bool>& skipped,
                               int width, int height) {
    const std::vector<Bytes> byFfmpeg = DecodeWithFfmpeg(accessUnits, width, height);
    const std::vector<Bytes> byOpenH264 = DecodeWithOpenH264(accessUnits);
    ASSERT_EQ(byFfmpeg.size(), sources.size());
    ASSERT_EQ(byOpenH264.size(), sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        ASSERT_TRUE(byFfmpeg[i] == byOpenH264[i]) << "the decoders differ at frame " << i;
        if (skipped[i]) {
            ASSERT_TRUE(byFfmpeg[i] == byFfmpeg[i - 1]) << "frame " << i << " is no exact repeat";
        } else {
            EXPECT_GT(Psnr(byFfmpeg[i], sources[i]), 30.0) << "frame " << i;
        }
    }
}

struct Run {
    const char* name;
    // One letter per frame; the same letter as the frame before is a repeat of it.
    const char* frames;
};

// Runs through the encoder as the product uses it (the first repeats still go to OpenH264) and
// with every repeat skipped, which puts a new picture right after skipped frames.
class RepeatRuns : public ::testing::TestWithParam<std::tuple<Run, bool, Entropy>> {};

TEST_P(RepeatRuns, DecodeToExactRepeats) {
    const auto& [run, allSkipped, entropy] = GetParam();
    constexpr int kWidth = 96;
    constexpr int kHeight = 64;
    encoder::RepeatEncoder h264(allSkipped ? 0 : encoder::RepeatEncoder::kMaxEncodedRepeats);
    std::string error;
    ASSERT_TRUE(h264.Open(kWidth, kHeight, 25.0, error, entropy)) << error;

    const std::string letters = run.frames;
    std::vector<Bytes> accessUnits;
    std::vector<Bytes> sources;
    std::vector<bool> skipped;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const bool repeat = i > 0 && letters[i] == letters[i - 1];
        sources.push_back(Picture(kWidth, kHeight, letters[i]));
        accessUnits.emplace_back();
        ASSERT_TRUE(h264.Encode(sources.back().data(), repeat, accessUnits.back(), error)) << error;
        skipped.push_back(h264.LastSkipped());
        EXPECT_TRUE(repeat || !skipped.back()) << "frame " << i;
        EXPECT_TRUE(!allSkipped || skipped.back() == repeat) << "frame " << i;
    }
    EXPECT_EQ(h264.Frames(), static_cast<long long>(letters.size()));
    EXPECT_EQ(h264.SkippedFrames(), std::count(skipped.begin(), skipped.end(), true));
    ExpectDecodesToTheSources(accessUnits, sources, skipped, kWidth, kHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RepeatRuns,
    ::testing::Combine(::testing::Values(Run{"SingleFrame", "A"}, Run{"OneRepeat", "AA"},
                                         Run{"TwoRepeats", "AAA"}, Run{"SevenRepeats", "AAAAAAAA"},
                                         Run{"RunAtTheEnd", "ABCDDDDDD"},
                                         Run{"RunsBetweenChanges", "AABBBCDDDDDE"},
                                         Run{"NoRepeats", "ABAB"}),
                       ::testing::Bool(), ::testing::Values(Entropy::Cabac, Entropy::Cavlc)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "AllSkipped" : "") +
               (std::get<2>(info.param) == Entropy::Cabac ? "Cabac" : "Cavlc");
    });

// A repeat that would hold the picture for a whole intra period is encoded as an IDR picture,
// so a player can still start anywhere within ten seconds.
TEST(RepeatEncoder, KeepsAnIdrPictureEveryIntraPeriod) {
    constexpr long long kPeriod = encoder::RepeatEncoder::kIntraPeriod;
    encoder::RepeatEncoder h264;
    std::string error;
    ASSERT_TRUE(h264.Open(32, 32, 25.0, error)) << error;
    const Bytes picture = Picture(32, 32, 1);
    std::vector<long long> idrFrames;
    for (long long i = 0; i < 2 * kPeriod + 1; ++i) {
        Bytes unit;
        ASSERT_TRUE(h264.Encode(picture.data(), i > 0, unit, error)) << error;
        // An IDR access unit starts with its parameter sets (NAL type 7).
        if ((unit[4] & 0x1F) == 7) idrFrames.push_back(i);
    }
    EXPECT_EQ(idrFrames, (std::vector<long long>{0, kPeriod, 2 * kPeriod}));
    // After each IDR picture OpenH264 sees a few repeats again, until its quantiser settles.
    EXPECT_GE(h264.SkippedFrames(), 2 * (kPeriod - 1 - encoder::RepeatEncoder::kMaxEncodedRepeats));
}

struct Variant {
    const char* name;
    int width;
    int height;
    Entropy entropy;
    int repeats;
};

class SkipFrameVariants : public ::testing::TestWithParam<Variant> {};

// The writer on the parameter sets OpenH264 writes for other frame sizes (one macroblock, a
// cropped picture, several slices) and entropy coders: a picture, a run of skipped frames, a
// new picture that OpenH264 numbers as if there were none, and two more. Runs long enough to
// wrap both the frame number and the picture order count take the renumbering round too.
TEST_P(SkipFrameVariants, DecodeToThePictureBefore) {
    const Variant& variant = GetParam();
    encoder::OpenH264Encoder h264;
    std::string error;
    ASSERT_TRUE(h264.Open(variant.width, variant.height, 25.0, error, variant.entropy)) << error;
    encoder::SkipFrameWriter skips;
    EXPECT_FALSE(skips.CanWrite());

    std::vector<Bytes> accessUnits;
    std::vector<Bytes> sources;
    std::vector<bool> skipped;
    const auto encode = [&](int seed) {
        sources.push_back(Picture(variant.width, variant.height, seed));
        accessUnits.emplace_back();
        ASSERT_TRUE(h264.Encode(sources.back().data(), static_cast<long long>(sources.size()),
                                false, accessUnits.back(), error))
            << error;
        skips.Follow(accessUnits.back(), 0);
        skipped.push_back(false);
        ASSERT_TRUE(skips.CanWrite()) << skips.Problem();
    };
    const auto skip = [&](int count) {
        for (int i = 0; i < count; ++i) {
            sources.push_back(sources.back());
            accessUnits.emplace_back();
            skips.Write(accessUnits.back());
            skipped.push_back(true);
        }
    };
    encode(7);
    skip(variant.repeats);
    encode(8);
    skip(2);
    ExpectDecodesToTheSources(accessUnits, sources, skipped, variant.width, variant.height);
}

INSTANTIATE_TEST_SUITE_P(Streams, SkipFrameVariants,
                         ::testing::Values(Variant{"OneMacroblock", 16, 16, Entropy::Cabac, 5},
                                           Variant{"Cropped", 330, 250, Entropy::Cabac, 5},
                                           Variant{"CroppedCavlc", 330, 250, Entropy::Cavlc, 5},
                                           Variant{"FullHd", 1920, 1080, Entropy::Cabac, 3},
                                           // 2^15 frame numbers and 2^16 / 2 picture order counts
                                           Variant{"NumbersWrap", 16, 16, Entropy::Cabac, 40000},
                                           Variant{"NumbersWrapCavlc", 16, 16, Entropy::Cavlc,
                                                   40000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
