#include "imaging/colourprofile.h"

#include <lcms2.h>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// One lcms2 context for the process. Its error handler says nothing: a
// profile lcms2 can't read is ignored, never reported.
cmsContext Context() {
    static const cmsContext context = [] {
        const cmsContext created = cmsCreateContext(nullptr, nullptr);
        cmsSetLogErrorHandlerTHR(created, [](cmsContext, cmsUInt32Number, const char*) {});
        return created;
    }();
    return context;
}

struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileClose>;

void DeleteTransform(void* transform) {
    cmsDeleteTransform(transform);
}

// The floating-point tags of real camera, display and scanner profiles
// (D2Bx, B2Dx) chain a few processing elements: curves, a matrix, a table.
// lcms2 links a chain in quadratic time, so a crafted chain of thousands
// costs minutes and gigabytes for one picture; a profile that holds a longer
// one is taken for no profile.
constexpr quint32 kMaxProcessingElements = 16;

// Whether a tag of the profile is a chain of processing elements ('mpet')
// longer than kMaxProcessingElements. Read from the tag table before lcms2
// reads anything; what lies outside the data is left to lcms2 to refuse.
bool HoldsLongElementChain(QByteArrayView profile) {
    const auto word = [&profile](qint64 at) -> quint32 {
        if (at < 0 || at + 4 > profile.size()) return 0;
        return qFromBigEndian<quint32>(profile.data() + at);
    };
    constexpr qint64 kTagTable = 128;  // after the header: a count, then 12 bytes a tag
    constexpr quint32 kMpet = 0x6D706574;
    const qint64 tags = word(kTagTable);
    for (qint64 i = 0; i < tags && kTagTable + 4 + 12 * (i + 1) <= profile.size(); ++i) {
        const qint64 offset = word(kTagTable + 4 + 12 * i + 4);
        // Type, 4 reserved bytes, input and output channels, element count.
        if (word(offset) == kMpet && word(offset + 12) > kMaxProcessingElements) return true;
    }
    return false;
}

// The colour space a profile's header names, as a number: a damaged profile
// can name any value, which lcms2's enumeration of the known ones can't hold.
cmsUInt32Number ColourSpace(void* profile) {
    return cmsUInt32Number(cmsGetColorSpace(profile));
}

// The formats lcms2 reads and writes for a layout and the profile's colour
// space; false when the profile doesn't describe such pixels.
bool Formats(ColourTransform::Pixels pixels, cmsUInt32Number space, cmsUInt32Number& in,
             cmsUInt32Number& out) {
    using Pixels = ColourTransform::Pixels;
    const bool grey = space == cmsSigGrayData;
    switch (pixels) {
        case Pixels::Rgb8:
        case Pixels::Rgba8:
        case Pixels::Rgba16: {
            if (!grey && space != cmsSigRgbData) return false;
            const int bytes = pixels == Pixels::Rgba16 ? 2 : 1;
            const int extra = pixels == Pixels::Rgb8 ? 0 : 1;
            out = COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3) | BYTES_SH(bytes) | EXTRA_SH(extra);
            // A grey profile reads the first of the pixel's channels.
            in = grey ? COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(bytes) |
                            EXTRA_SH(2 + extra)
                      : out;
            return true;
        }
        case Pixels::Cmyk8:
        case Pixels::InvertedCmyk8:
            if (space != cmsSigCmykData) return false;
            in = pixels == Pixels::Cmyk8 ? TYPE_CMYK_8 : TYPE_CMYK_8_REV;
            out = TYPE_RGB_8;
            return true;
    }
    return false;
}

// Perceptual where the profile has a table for it, relative colorimetric
// otherwise. A matrix-and-curves profile (Display P3, Adobe RGB, Rec.2020,
// linear light) renders all intents alike, and lcms2 takes its fastest path
// for it only when asked colorimetrically.
cmsUInt32Number Intent(void* profile) {
    return cmsIsCLUT(profile, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT) ? INTENT_PERCEPTUAL
                                                                     : INTENT_RELATIVE_COLORIMETRIC;
}

// True when the profile leaves every colour of a grid of RGB (or grey)
// values where it is, within half a step of 8 bits: it is sRGB, whatever it
// calls itself, and its pixels need nothing.
bool ActsAsSrgb(void* profile, void* srgb, cmsUInt32Number intent) {
    const bool grey = ColourSpace(profile) == cmsSigGrayData;
    // Not optimised: for a few hundred colours lcms2's tables would cost far
    // more than they save.
    void* probe =
        cmsCreateTransformTHR(Context(), profile, grey ? TYPE_GRAY_16 : TYPE_RGB_16, srgb,
                              TYPE_RGB_16, intent, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    if (!probe) return false;
    constexpr int kSteps = 9;
    std::vector<cmsUInt16Number> in;
    for (int r = 0; r < kSteps; ++r)
        for (int g = 0; g < kSteps; ++g)
            for (int b = 0; b < kSteps; ++b)
                for (const int v : {r, g, b})
                    in.push_back(cmsUInt16Number(v * 65535 / (kSteps - 1)));
    const std::size_t count = in.size() / 3;
    std::vector<cmsUInt16Number> out(in.size());
    // A grey profile reads the first value of each triple, so hand it those.
    std::vector<cmsUInt16Number> greys;
    if (grey)
        for (std::size_t i = 0; i < count; ++i) greys.push_back(in[3 * i]);
    cmsDoTransform(probe, grey ? greys.data() : in.data(), out.data(), cmsUInt32Number(count));
    cmsDeleteTransform(probe);
    constexpr int kHalfStep = 128;  // of 65535, half of 257
    for (std::size_t i = 0; i < in.size(); ++i) {
        const int expected = grey ? in[i / 3 * 3] : in[i];
        if (std::abs(int(out[i]) - expected) > kHalfStep) return false;
    }
    return true;
}

// Fixed point of the linear values between the tables and the matrix: 1.0 is
// 1 << kLinearBits, as in lcms2's own 8-bit matrix-shaper path.
constexpr int kLinearBits = 14;
constexpr int kLinearOne = 1 << kLinearBits;

// sRGB's curve from linear light, evaluated by lcms2 (its inverse
// parametric sRGB curve), for every linear value of kLinearBits.
const std::array<unsigned char, kLinearOne + 1>& SrgbEncoding() {
    static const std::array<unsigned char, kLinearOne + 1> table = [] {
        std::array<unsigned char, kLinearOne + 1> made{};
        const double srgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        cmsToneCurve* encode = cmsBuildParametricToneCurve(Context(), -4, srgbCurve);
        for (int i = 0; i <= kLinearOne; ++i) {
            const double v = cmsEvalToneCurveFloat(encode, cmsFloat32Number(i) / kLinearOne);
            made[std::size_t(i)] = (unsigned char)std::lround(std::clamp(v, 0.0, 1.0) * 255);
        }
        cmsFreeToneCurve(encode);
        return made;
    }();
    return table;
}

}  // namespace

// A matrix-and-curves RGB profile's transform to sRGB for 8-bit pixels: the
// profile's three curves as tables to linear light, one 3 x 3 matrix to
// sRGB's linear light, and sRGB's curve as a table. lcms2 evaluates the
// curves and the matrix; per pixel this is six lookups and nine integer
// multiplications, where lcms2's own transform unpacks every pixel to 16
// bits, runs its stages through function pointers and packs it again (twice
// the time: imaging_bench colour).
struct ColourTransform::MatrixShaper {
    std::array<std::array<std::int32_t, 256>, 3> linear;
    std::array<std::array<std::int32_t, 3>, 3> matrix;

    static std::shared_ptr<const MatrixShaper> FromProfile(void* profile, void* linearSrgb,
                                                           cmsUInt32Number intent);
    void Apply(const unsigned char* in, unsigned char* out, std::size_t count, int stride) const;
};

std::shared_ptr<const ColourTransform::MatrixShaper> ColourTransform::MatrixShaper::FromProfile(
    void* profile, void* linearSrgb, cmsUInt32Number intent) {
    if (ColourSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile) ||
        cmsIsCLUT(profile, intent, LCMS_USED_AS_INPUT)) {
        return nullptr;
    }
    auto made = std::make_shared<MatrixShaper>();
    const cmsTagSignature curveTags[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    std::array<double, 3> full{};  // each curve at 1.0
    for (int c = 0; c < 3; ++c) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, curveTags[c]));
        if (!curve) return nullptr;
        // Black must stay black for the matrix below to be read from pure
        // primaries; curves that lift it are left to lcms2.
        if (cmsEvalToneCurveFloat(curve, 0) != 0) return nullptr;
        full[std::size_t(c)] = cmsEvalToneCurveFloat(curve, 1);
        if (full[std::size_t(c)] <= 0) return nullptr;
        for (int v = 0; v < 256; ++v) {
            const double value = cmsEvalToneCurveFloat(curve, cmsFloat32Number(v) / 255);
            made->linear[std::size_t(c)][std::size_t(v)] =
                std::int32_t(std::lround(std::clamp(value, 0.0, 1.0) * kLinearOne));
        }
    }
    // The matrix's columns are where lcms2 takes pure red, green and blue
    // in sRGB's linear light, unclipped.
    void* toLinear =
        cmsCreateTransformTHR(Context(), profile, TYPE_RGB_DBL, linearSrgb, TYPE_RGB_DBL, intent,
                              cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    if (!toLinear) return nullptr;
    const double primaries[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double columns[9] = {};
    cmsDoTransform(toLinear, primaries, columns, 3);
    cmsDeleteTransform(toLinear);
    double rowSum = 0;
    for (int row = 0; row < 3; ++row) {
        double sum = 0;
        for (int column = 0; column < 3; ++column) {
            const double m = columns[column * 3 + row] / full[std::size_t(column)];
            sum += std::abs(m);
            made->matrix[std::size_t(row)][std::size_t(column)] =
                std::int32_t(std::lround(m * kLinearOne));
        }
        rowSum = std::max(rowSum, sum);
    }
    // Products are held in 32 bits: 1.0 * 1.0 is 1 << 28.
    if (!(rowSum < 7)) return nullptr;
    return made;
}

void ColourTransform::MatrixShaper::Apply(const unsigned char* in, unsigned char* out,
                                          std::size_t count, int stride) const {
    const std::array<unsigned char, kLinearOne + 1>& encode = SrgbEncoding();
    for (std::size_t i = 0; i < count; ++i, in += stride, out += stride) {
        const std::int32_t r = linear[0][in[0]];
        const std::int32_t g = linear[1][in[1]];
        const std::int32_t b = linear[2][in[2]];
        for (std::size_t c = 0; c < 3; ++c) {
            const std::array<std::int32_t, 3>& m = matrix[c];
            const std::int32_t value =
                (m[0] * r + m[1] * g + m[2] * b + kLinearOne / 2) >> kLinearBits;
            out[c] = encode[std::size_t(std::clamp(value, 0, kLinearOne))];
        }
        if (stride == 4 && out != in) out[3] = in[3];
    }
}

ColourTransform ColourTransform::FromIccProfile(QByteArrayView data, Pixels pixels) {
    if (data.isEmpty() || std::size_t(data.size()) > kMaxProfileBytes ||
        HoldsLongElementChain(data))
        return {};
    const Profile profile(
        cmsOpenProfileFromMemTHR(Context(), data.data(), cmsUInt32Number(data.size())));
    return profile ? FromProfile(profile.get(), pixels) : ColourTransform();
}

ColourTransform ColourTransform::FromProfile(void* profile, Pixels pixels) {
    cmsUInt32Number in = 0, out = 0;
    if (!Formats(pixels, ColourSpace(profile), in, out)) return {};
    const Profile srgb(cmsCreate_sRGBProfileTHR(Context()));
    if (!srgb) return {};
    const cmsUInt32Number intent = Intent(profile);
    const bool cmyk = pixels == Pixels::Cmyk8 || pixels == Pixels::InvertedCmyk8;
    if (!cmyk && ActsAsSrgb(profile, srgb.get(), intent)) return {};
    if (pixels == Pixels::Rgb8 || pixels == Pixels::Rgba8) {
        // sRGB's primaries and white with straight-line curves.
        const cmsCIExyY d65{0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE rec709{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve* straight = cmsBuildGamma(Context(), 1.0);
        cmsToneCurve* straights[3] = {straight, straight, straight};
        const Profile linearSrgb(cmsCreateRGBProfileTHR(Context(), &d65, &rec709, straights));
        cmsFreeToneCurve(straight);
        if (linearSrgb) {
            if (auto table = MatrixShaper::FromProfile(profile, linearSrgb.get(), intent)) {
                ColourTransform made;
                made.matrixShaper_ = std::move(table);
                made.stride_ = pixels == Pixels::Rgb8 ? 3 : 4;
                return made;
            }
        }
    }
    // No cache: it holds the last pixel, which rows of a photo seldom repeat.
    // A grey profile is made into a table of lcms2's usual few points, whose
    // straight lines between them would flatten the shadows of a linear
    // profile; it gets the most points lcms2 allows.
    const bool grey = ColourSpace(profile) == cmsSigGrayData;
    void* transform =
        cmsCreateTransformTHR(Context(), profile, in, srgb.get(), out, intent,
                              cmsFLAGS_NOCACHE | (grey ? cmsFLAGS_GRIDPOINTS(255) : 0));
    if (!transform) return {};
    ColourTransform made;
    made.transform_ = std::shared_ptr<void>(transform, DeleteTransform);
    return made;
}

ColourTransform ColourTransform::FromPngChunks(const Chromaticities* chromaticities,
                                               double fileGamma, Pixels pixels) {
    constexpr Chromaticities kSrgb{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    const bool hasGamma = fileGamma > 0;
    if (!chromaticities && !hasGamma) return {};
    const Chromaticities& c = chromaticities ? *chromaticities : kSrgb;
    // Written by countless programs that meant sRGB; libpng's own tolerance.
    const auto near = [](double a, double b, double tolerance) {
        return std::abs(a - b) <= tolerance;
    };
    const bool srgbPrimaries =
        near(c.whiteX, kSrgb.whiteX, 0.001) && near(c.whiteY, kSrgb.whiteY, 0.001) &&
        near(c.redX, kSrgb.redX, 0.001) && near(c.redY, kSrgb.redY, 0.001) &&
        near(c.greenX, kSrgb.greenX, 0.001) && near(c.greenY, kSrgb.greenY, 0.001) &&
        near(c.blueX, kSrgb.blueX, 0.001) && near(c.blueY, kSrgb.blueY, 0.001);
    if (srgbPrimaries && (!hasGamma || near(fileGamma, 1 / 2.2, 0.005))) return {};

    const cmsCIExyY white{c.whiteX, c.whiteY, 1.0};
    const cmsCIExyYTRIPLE primaries{
        {c.redX, c.redY, 1.0}, {c.greenX, c.greenY, 1.0}, {c.blueX, c.blueY, 1.0}};
    // Without gAMA the values are taken to follow sRGB's curve.
    const double srgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = hasGamma ? cmsBuildGamma(Context(), 1 / fileGamma)
                                   : cmsBuildParametricToneCurve(Context(), 4, srgbCurve);
    if (!curve) return {};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const Profile profile(cmsCreateRGBProfileTHR(Context(), &white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return profile ? FromProfile(profile.get(), pixels) : ColourTransform();
}

void ColourTransform::Apply(const void* in, void* out, std::size_t count) const {
    if (matrixShaper_) {
        matrixShaper_->Apply(static_cast<const unsigned char*>(in),
                             static_cast<unsigned char*>(out), count, stride_);
        return;
    }
    cmsDoTransform(transform_.get(), in, out, cmsUInt32Number(count));
}

void ColourTransform::ApplyToImage(QImage& image) const {
    for (int y = 0; y < image.height(); ++y) {
        unsigned char* row = image.scanLine(y);
        Apply(row, row, std::size_t(image.width()));
    }
}
