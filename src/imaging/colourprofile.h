#pragma once

#include <QByteArrayView>
#include <QImage>
#include <cstddef>
#include <memory>

// Turns pixels that a file describes with an ICC profile, or with PNG's
// chromaticities and gamma, into sRGB with Little CMS (lcms2). A picture
// without a profile, or whose profile is sRGB (judged by what it does to a
// grid of colours, not by its name), gets no transform, so its pixels stay
// exactly as decoded. A profile that lcms2 can't read, that doesn't fit the
// pixels (an RGB profile on CMYK data, say), that is larger than
// kMaxProfileBytes, that chains more floating-point processing elements than
// a real profile holds, or whose transform lcms2 refuses is ignored the same
// way: the picture is then read as sRGB.
class ColourTransform {
public:
    // Profiles larger than this are ignored.
    static constexpr std::size_t kMaxProfileBytes = std::size_t(4) * 1024 * 1024;

    // How the pixels handed to Apply are laid out, and what comes out. RGB
    // and RGBA layouts are transformed in place (alpha stays as it is); a
    // grey profile reads the first channel and writes all three. CMYK
    // (inverted: 0 is full ink, as files with Adobe's marker store it) comes
    // out as RGB, 3 bytes a pixel.
    enum class Pixels { Rgb8, Rgba8, Rgba16, Cmyk8, InvertedCmyk8 };

    // The chromaticities (CIE x, y) and file gamma of a PNG's cHRM and gAMA
    // chunks; a gamma of 0, or no chromaticities, means the chunk is absent.
    struct Chromaticities {
        double whiteX, whiteY, redX, redY, greenX, greenY, blueX, blueY;
    };

    // No transform: Apply must not be called.
    ColourTransform() = default;

    // From an embedded ICC profile; none for an empty, sRGB or unusable one.
    static ColourTransform FromIccProfile(QByteArrayView profile, Pixels pixels);
    // From PNG's cHRM and gAMA chunks (either may be absent); none when
    // both are, or when they describe sRGB (a gamma of about 1/2.2 on sRGB's
    // primaries is taken for it, as browsers and libpng do).
    static ColourTransform FromPngChunks(const Chromaticities* chromaticities, double fileGamma,
                                         Pixels pixels);

    explicit operator bool() const { return transform_ || matrixShaper_; }

    // Transforms count pixels from in to out (which may be in itself for the
    // layouts that stay the same size).
    void Apply(const void* in, void* out, std::size_t count) const;

    // Transforms every row of an image in place; its format must hold the
    // layout (Format_RGB888 for Rgb8, Format_RGBA8888, Format_RGBA64).
    void ApplyToImage(QImage& image) const;

private:
    // From an open lcms2 profile (a cmsHPROFILE).
    static ColourTransform FromProfile(void* profile, Pixels pixels);

    struct MatrixShaper;

    std::shared_ptr<void> transform_;
    // For 8-bit RGB pixels and a matrix-and-curves profile, in place of
    // transform_.
    std::shared_ptr<const MatrixShaper> matrixShaper_;
    int stride_ = 3;  // bytes a pixel for matrixShaper_
};
