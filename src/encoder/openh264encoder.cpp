/*
 * Wraps libopenh264 for this program. Open checks the frame size, creates the encoder and
 * configures one spatial and one temporal layer in quality rate control, with the quantiser held
 * between kMinQp and kMaxQp. Encode then takes one I420 frame at a time and appends the encoder's
 * NAL bytes to the caller's stream. Open must succeed before Encode, because the width_, height_
 * and framesPerSecond_ it stores give Encode the plane layout and the timestamps. The destructor
 * releases the encoder whenever Open got as far as creating one.
 */
#include "encoder/openh264encoder.h"

#include <wels/codec_api.h>

#include "convert/openh264limits.h"

#include <algorithm>
#include <thread>

namespace encoder {

namespace {

// The library's rate control takes at most this input rate.
constexpr double kMaxFrameRate = 60.0;

// Rate control: quality mode with the quantiser held between kMinQp and kMaxQp. The target
// bitrate hardly matters inside that range.
constexpr int kTargetBitrate = 12'000'000;

}  // namespace

OpenH264Encoder::~OpenH264Encoder() {
    if (encoder_) {
        encoder_->Uninitialize();
        WelsDestroySVCEncoder(encoder_);
    }
}

// The checks run in order and the first failing one gives the message, so 0x1080 reports an
// invalid size and 1921x1080 reports the odd width.
std::optional<std::string> OpenH264Encoder::CheckFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) return "invalid frame size";
    if (width % 2 != 0 || height % 2 != 0) {
        return "frame size " + std::to_string(width) + "x" + std::to_string(height) +
               " is not even in both directions, which H.264 with 4:2:0 colour requires";
    }
    if (!openh264::WithinMacroblockLimit(width, height)) {
        return "frame size " + std::to_string(width) + "x" + std::to_string(height) +
               " is beyond what OpenH264 encodes (at most 36864 macroblocks of 16x16 pixels, "
               "e.g. 4096x2304 or 3072x3072)";
    }
    return std::nullopt;
}

bool OpenH264Encoder::Open(int width, int height, double framesPerSecond, std::string& error,
                           Entropy entropy) {
    if (auto sizeError = CheckFrameSize(width, height)) {
        error = *sizeError;
        return false;
    }
    // If a later step fails, encoder_ stays set and the destructor uninitializes and destroys it.
    if (WelsCreateSVCEncoder(&encoder_) != 0 || !encoder_) {
        error = "could not create the OpenH264 encoder";
        return false;
    }
    int traceLevel = WELS_LOG_ERROR;
    encoder_->SetOption(ENCODER_OPTION_TRACE_LEVEL, &traceLevel);

    width_ = width;
    height_ = height;
    framesPerSecond_ = framesPerSecond;
    // Only rate control sees the clamped rate. At 120 fps the library gets 60, while
    // framesPerSecond_ keeps 120 for the timestamps in Encode.
    const float rate = static_cast<float>(std::min(framesPerSecond, kMaxFrameRate));
    // hardware_concurrency may return 0, so the thread count is clamped to 1..4, which gives 1 for
    // 0 and 4 for 16. The same number sets the slice count below.
    const unsigned cores = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));

    SEncParamExt params;
    encoder_->GetDefaultParams(&params);
    params.iUsageType = CAMERA_VIDEO_REAL_TIME;
    params.iPicWidth = width;
    params.iPicHeight = height;
    params.fMaxFrameRate = rate;
    params.iRCMode = RC_QUALITY_MODE;
    params.iTargetBitrate = kTargetBitrate;
    params.iMaxBitrate = UNSPECIFIED_BIT_RATE;
    params.iMinQp = kMinQp;
    params.iMaxQp = kMaxQp;
    params.bEnableFrameSkip = false;
    // The caller places the IDR pictures (uiIntraPeriod 0: none but the first).
    params.uiIntraPeriod = 0;
    params.iEntropyCodingModeFlag = entropy == Entropy::Cabac ? 1 : 0;
    // Every IDR picture repeats the same parameter sets under the same ids, so the one copy a
    // container keeps in its header describes the whole stream.
    params.eSpsPpsIdStrategy = CONSTANT_ID;
    params.bEnableSceneChangeDetect = true;
    params.bEnableBackgroundDetection = true;
    params.bEnableAdaptiveQuant = true;
    params.bEnableDenoise = false;
    params.iMultipleThreadIdc = static_cast<unsigned short>(cores);
    params.iSpatialLayerNum = 1;
    params.iTemporalLayerNum = 1;
    SSpatialLayerConfig& layer = params.sSpatialLayers[0];
    layer.iVideoWidth = width;
    layer.iVideoHeight = height;
    layer.fFrameRate = rate;
    layer.iSpatialBitrate = kTargetBitrate;
    layer.iMaxSpatialBitrate = UNSPECIFIED_BIT_RATE;
    layer.uiProfileIdc = PRO_HIGH;
    layer.uiLevelIdc = LEVEL_UNKNOWN;
    layer.sSliceArgument.uiSliceMode = SM_FIXEDSLCNUM_SLICE;
    layer.sSliceArgument.uiSliceNum = cores;

    if (encoder_->InitializeExt(&params) != cmResultSuccess) {
        error = "OpenH264 refused the settings for " + std::to_string(width) + "x" +
                std::to_string(height);
        return false;
    }
    int videoFormat = videoFormatI420;
    encoder_->SetOption(ENCODER_OPTION_DATAFORMAT, &videoFormat);
    return true;
}

bool OpenH264Encoder::Encode(const std::uint8_t* frame, long long frameIndex, bool idr,
                             std::vector<std::uint8_t>& stream, std::string& error) {
    // CheckFrameSize allows only even sizes, so this is exactly half. For 1920x1080, Y takes
    // 2073600 bytes and U and V take 960x540 = 518400 bytes each, which makes the frame buffer
    // 3110400 bytes.
    const int chromaWidth = (width_ + 1) / 2;
    const int chromaHeight = (height_ + 1) / 2;
    // SSourcePicture holds non-const plane pointers.
    auto* planes = const_cast<unsigned char*>(frame);

    SSourcePicture picture = {};
    picture.iColorFormat = videoFormatI420;
    picture.iPicWidth = width_;
    picture.iPicHeight = height_;
    picture.iStride[0] = width_;
    picture.iStride[1] = chromaWidth;
    picture.iStride[2] = chromaWidth;
    picture.pData[0] = planes;
    picture.pData[1] = planes + static_cast<std::size_t>(width_) * height_;
    picture.pData[2] = picture.pData[1] + static_cast<std::size_t>(chromaWidth) * chromaHeight;
    // The timestamp is in milliseconds, truncated. Frame 50 at 25 fps gives 2000, and frame 1 at
    // 30 fps gives 33.
    picture.uiTimeStamp = static_cast<long long>(frameIndex * 1000.0 / framesPerSecond_);

    // Forcing the frame before EncodeFrame makes this very picture the IDR.
    if (idr) encoder_->ForceIntraFrame(true);
    SFrameBSInfo info = {};
    if (encoder_->EncodeFrame(&picture, &info) != cmResultSuccess) {
        error = "OpenH264 failed on frame " + std::to_string(frameIndex);
        return false;
    }
    // Frame skipping is off, so the caller counts on output for every frame, and a skipped or
    // invalid frame type is reported as a failure.
    if (info.eFrameType == videoFrameTypeSkip || info.eFrameType == videoFrameTypeInvalid) {
        error = "OpenH264 produced no picture for frame " + std::to_string(frameIndex);
        return false;
    }
    // This follows the frame type the encoder reports, so the flag is also set for an IDR picture
    // that was not asked for.
    lastWasIdr_ = info.eFrameType == videoFrameTypeIDR;
    for (int layerIndex = 0; layerIndex < info.iLayerNum; ++layerIndex) {
        const SLayerBSInfo& layer = info.sLayerInfo[layerIndex];
        std::size_t bytes = 0;
        // The NAL units of a layer lie one after another from pBsBuf, so the sum of their lengths
        // lets a single insert copy them all.
        for (int nal = 0; nal < layer.iNalCount; ++nal) {
            bytes += static_cast<std::size_t>(layer.pNalLengthInByte[nal]);
        }
        // Bytes are appended and stream is never cleared here, so clearing it between frames is
        // left to the caller.
        stream.insert(stream.end(), layer.pBsBuf, layer.pBsBuf + bytes);
    }
    return true;
}

}  // namespace encoder
