#include "imaging/pngcodec.h"

#include "imaging/colourprofile.h"
#include "imaging/decodelimits.h"

#include <png.h>

#include <QSysInfo>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct PngSource {
    QByteArrayView data;
    qsizetype at = 0;
    char message[256] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp text) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", text);
    png_longjmp(png, 1);
}

// Warnings are about ancillary data that libpng drops; the picture is whole.
void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (qsizetype(length) > source->data.size() - source->at) {
        png_error(png, "Premature end of PNG file");
    }
    std::memcpy(out, source->data.data() + source->at, length);
    source->at += qsizetype(length);
}

// Runs one step of libpng calls; false when the library reported an error.
// No C++ object with a destructor lives in the frames that the jump leaves.
template <typename Call>
bool Guarded(png_structp png, Call&& call) {
    if (setjmp(png_jmpbuf(png))) return false;
    call();
    return true;
}

base::Failure Refused(QString reason) {
    return {{}, std::move(reason), {}};
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// What turns the pixels into sRGB: the sRGB chunk means they are; else an
// embedded ICC profile (iCCP); else the chromaticities (cHRM) and gamma
// (gAMA). The getters never raise libpng errors.
ColourTransform ColourToSrgb(png_structp png, png_infop info, ColourTransform::Pixels pixels) {
    if (png_get_valid(png, info, PNG_INFO_sRGB)) return {};
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &length) == PNG_INFO_iCCP) {
        return ColourTransform::FromIccProfile(
            QByteArrayView(reinterpret_cast<const char*>(profile), qsizetype(length)), pixels);
    }
    ColourTransform::Chromaticities c{};
    const bool hasChromaticities =
        png_get_cHRM(png, info, &c.whiteX, &c.whiteY, &c.redX, &c.redY, &c.greenX, &c.greenY,
                     &c.blueX, &c.blueY) == PNG_INFO_cHRM;
    double gamma = 0;
    if (png_get_gAMA(png, info, &gamma) != PNG_INFO_gAMA) gamma = 0;
    return ColourTransform::FromPngChunks(hasChromaticities ? &c : nullptr, gamma, pixels);
}

}  // namespace

bool IsPngData(QByteArrayView data) {
    return data.size() >= 8 &&
           png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8) == 0;
}

base::Result<QImage> DecodePng(QByteArrayView data) {
    PngSource source{data};
    PngReader r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) return Refused(u"Not enough memory to decode the PNG image"_s);
    png_set_read_fn(r.png, &source, OnRead);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool sixteenBits = false;
    if (!Guarded(r.png, [&] {
            png_read_info(r.png, r.info);
            width = png_get_image_width(r.png, r.info);
            height = png_get_image_height(r.png, r.info);
            sixteenBits = png_get_bit_depth(r.png, r.info) == 16;
        }))
        return Refused(QString::fromUtf8(source.message));
    // 16-bit pictures are transformed at 16 bits and only then cut to 8,
    // when the limits allow 16 bits.
    const bool wide = sixteenBits && decodelimits::FitsLimits(width, height, 8);
    const ColourTransform toSrgb = ColourToSrgb(
        r.png, r.info, wide ? ColourTransform::Pixels::Rgba16 : ColourTransform::Pixels::Rgba8);
    const bool keep16 = wide && toSrgb;
    const bool headerRead = Guarded(r.png, [&] {
        // Every kind of PNG becomes RGBA: palettes and low bit depths
        // expanded, transparency made alpha, grey made RGB, 16 bits cut
        // unless they are to be transformed first.
        png_set_expand(r.png);
        if (keep16) {
            if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) png_set_swap(r.png);
        } else {
            png_set_strip_16(r.png);
        }
        png_set_gray_to_rgb(r.png);
        png_set_filler(r.png, keep16 ? 0xffff : 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling(r.png);
        png_read_update_info(r.png, r.info);
    });
    if (!headerRead) return Refused(QString::fromUtf8(source.message));
    if (!decodelimits::FitsLimits(width, height, 4))
        return Refused(
            u"The image is too large to decode (%1 x %2 pixels)"_s.arg(width).arg(height));
    QImage image(int(width), int(height), keep16 ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    if (image.isNull()) return Refused(u"Not enough memory to decode the PNG image"_s);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.scanLine(int(y));
    const bool decoded = Guarded(r.png, [&] {
        png_read_image(r.png, rows.data());
        png_read_end(r.png, nullptr);
    });
    if (!decoded) return Refused(QString::fromUtf8(source.message));
    if (!toSrgb) return image;
    toSrgb.ApplyToImage(image);
    return keep16 ? image.convertToFormat(QImage::Format_RGBA8888) : image;
}
