/*
 * Supplies the fixed texts the format and resolution lists show, and maps a resolution index to a
 * frame size. kFixedSizes lines up index for index with the first six resolution texts, so the
 * seventh, "Custom", falls past its end.
 */
#include "convert/conversionchoices.h"

#include <array>

namespace {

// Must keep the order of ResolutionTexts, because an item's index selects its size here.
constexpr std::array<FrameSize, 6> kFixedSizes = {
    {{640, 480}, {1280, 720}, {1920, 1080}, {2560, 1440}, {2048, 1080}, {3840, 2160}}};

}  // namespace

const QStringList& FormatTexts() {
    static const QStringList texts = {
        QStringLiteral("MP4"),  QStringLiteral("WEBM"), QStringLiteral("MKV"),
        QStringLiteral("FLV"),  QStringLiteral("MOV"),  QStringLiteral("AVI"),
        QStringLiteral("MPEG"), QStringLiteral("WMV"),  QStringLiteral("GIF")};
    return texts;
}

const QStringList& ResolutionTexts() {
    static const QStringList texts = {QStringLiteral("640 x 480 (SD)"),
                                      QStringLiteral("1280 x 720 (HD)"),
                                      QStringLiteral("1920 x 1080 (Full HD)"),
                                      QStringLiteral("2560 x 1440 (QHD)"),
                                      QStringLiteral("2048 x 1080 (2K)"),
                                      QStringLiteral("3840 x 2160 (4K)"),
                                      QStringLiteral("Custom")};
    return texts;
}

FrameSize FrameSizeForResolution(int resolutionIndex, FrameSize largest) {
    // Index 2 gives 1920 x 1080; index 6 ("Custom"), -1 or any other index outside 0 to 5 gives
    // largest.
    if (resolutionIndex >= 0 && resolutionIndex < int(kFixedSizes.size()))
        return kFixedSizes[size_t(resolutionIndex)];
    return largest;
}
