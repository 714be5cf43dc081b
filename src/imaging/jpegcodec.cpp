#include "imaging/jpegcodec.h"

#include "imaging/colourprofile.h"
#include "imaging/decodelimits.h"
#include "imaging/exiforientation.h"

// clang-format off
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

// A progressive file can declare any number of scans, each a full pass over
// the coefficients; far more than any real encoder writes is refused.
constexpr int kMaxScans = 1000;

// libjpeg reports errors by calling error_exit, which must not return; we jump
// back to the Guarded call that started the library call. No C++ object with
// a destructor lives in the frames that the jump leaves.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void JumpWithMessage(j_common_ptr info, const char* text) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(manager->message, sizeof manager->message, "%s", text);
    std::longjmp(manager->jump, 1);
}

[[noreturn]] void OnError(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    JumpWithMessage(info, text);
}

// Level -1 is a warning. Those about corrupt data, which libjpeg steps over
// by filling in grey or guessing, refuse the image; the others (an unknown
// JFIF revision or Adobe transform, say) leave a picture that decodes
// correctly and are ignored, as are trace messages.
bool IsCorruptDataWarning(int code) {
    switch (code) {
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_EXTRANEOUS_DATA:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
            return true;
        default:
            return false;
    }
}

void OnMessage(j_common_ptr info, int level) {
    if (level < 0 && IsCorruptDataWarning(info->err->msg_code)) OnError(info);
}

// libjpeg's progress reports, with the reader's question whether to stop.
struct ProgressManager {
    jpeg_progress_mgr base;
    const std::function<bool()>* stopRequested = nullptr;
};

// Called by libjpeg many times a pass (for each row of blocks it reads in,
// and for each call that hands out rows), so a decode can be given up
// between rows, also within one of the many scans of a progressive file.
void OnProgress(j_common_ptr info) {
    if (!info->is_decompressor) return;
    const auto* progress = reinterpret_cast<const ProgressManager*>(info->progress);
    if (*progress->stopRequested && (*progress->stopRequested)()) {
        JumpWithMessage(info, "Decoding was stopped");
    }
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
        JumpWithMessage(info, "Too many scans in JPEG file");
    }
}

void InstallErrorManager(ErrorManager& manager) {
    jpeg_std_error(&manager.base);
    manager.base.error_exit = OnError;
    manager.base.emit_message = OnMessage;
}

// Runs one step of libjpeg calls; false when the library reported an error.
template <typename Call>
bool Guarded(ErrorManager& manager, Call&& call) {
    if (setjmp(manager.jump)) return false;
    call();
    return true;
}

// Four-colour pixels to RGB by the plain formula (no colour profile), which
// is what print and scanner files expect of a screen. Files with Adobe's
// marker store the inks inverted (0 is full ink), as Photoshop writes them.
void CmykToRgb(const unsigned char* cmyk, unsigned char* rgb, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int i = 0; i < 3; ++i) {
            const int ink = inverted ? cmyk[i] : 255 - cmyk[i];
            rgb[i] = static_cast<unsigned char>((ink * k + 127) / 255);
        }
    }
}

// The ICC profile carried by the APP2 "ICC_PROFILE" markers: each chunk
// holds its number (from 1) and how many there are. Empty when there is
// none, or when the chunks are out of order, repeated or incomplete, or
// together larger than a profile may be.
QByteArray IccProfile(jpeg_saved_marker_ptr markers) {
    static constexpr char kTag[] = "ICC_PROFILE";  // with its NUL
    constexpr unsigned kHeader = sizeof kTag + 2;
    QByteArray profile;
    int next = 1;
    int chunks = 0;
    for (jpeg_saved_marker_ptr marker = markers; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 2 || marker->data_length < kHeader ||
            std::memcmp(marker->data, kTag, sizeof kTag) != 0)
            continue;
        const int number = marker->data[sizeof kTag];
        const int count = marker->data[sizeof kTag + 1];
        if (number != next || count == 0 || (chunks != 0 && count != chunks)) return {};
        chunks = count;
        ++next;
        const unsigned length = marker->data_length - kHeader;
        if (std::size_t(profile.size()) + length > ColourTransform::kMaxProfileBytes) return {};
        profile.append(reinterpret_cast<const char*>(marker->data + kHeader), qsizetype(length));
    }
    return next == chunks + 1 ? profile : QByteArray();
}

QString TooLarge(qint64 width, qint64 height) {
    return QStringLiteral("The image is too large to decode (%1 x %2 pixels)")
        .arg(width)
        .arg(height);
}

}  // namespace

struct JpegReader::Context {
    QByteArrayView data;
    std::function<bool()> stopRequested;
    jpeg_decompress_struct info = {};
    ErrorManager errors;
    ProgressManager progress = {};
    bool created = false;
    bool headerRead = false;
    int orientation = 1;
    QByteArray iccProfile;
    // Made when first asked for: probing a size never needs it.
    std::optional<ColourTransform> toSrgb;

    ~Context() {
        if (created) jpeg_destroy_decompress(&info);
    }
    [[noreturn]] void Fail() { throw JpegError(errors.message); }
};

JpegReader::JpegReader(QByteArrayView data, std::function<bool()> stopRequested)
    : context_(std::make_unique<Context>()) {
    context_->data = data;
    context_->stopRequested = std::move(stopRequested);
}

JpegReader::~JpegReader() = default;

base::Result<void> JpegReader::ReadHeader() {
    Context& c = *context_;
    InstallErrorManager(c.errors);
    c.info.err = &c.errors.base;
    int result = 0;
    const bool ok = Guarded(c.errors, [&] {
        jpeg_create_decompress(&c.info);
        c.created = true;
        c.progress.base.progress_monitor = OnProgress;
        c.progress.stopRequested = &c.stopRequested;
        c.info.progress = &c.progress.base;
        jpeg_mem_src(&c.info, reinterpret_cast<const unsigned char*>(c.data.data()),
                     static_cast<unsigned long>(c.data.size()));
        jpeg_save_markers(&c.info, JPEG_APP0 + 1, 0xffff);
        jpeg_save_markers(&c.info, JPEG_APP0 + 2, 0xffff);
        result = jpeg_read_header(&c.info, TRUE);
    });
    if (!ok || result != JPEG_HEADER_OK) {
        return base::Failure{
            {},
            ok ? QStringLiteral("No image in JPEG file") : QString::fromUtf8(c.errors.message),
            {}};
    }
    for (jpeg_saved_marker_ptr marker = c.info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0) {
            c.orientation = ExifOrientationFromApp1(marker->data, marker->data_length);
            break;
        }
    }
    c.iccProfile = IccProfile(c.info.marker_list);
    c.headerRead = true;
    return base::Done();
}

int JpegReader::Width() const {
    return static_cast<int>(context_->info.image_width);
}
int JpegReader::Height() const {
    return static_cast<int>(context_->info.image_height);
}
int JpegReader::Orientation() const {
    return context_->orientation;
}

const ColourTransform& JpegReader::ColourToSrgb() {
    Context& c = *context_;
    if (!c.toSrgb) {
        // Four-colour data goes through its profile while decoding.
        const bool cmyk =
            c.info.jpeg_color_space == JCS_CMYK || c.info.jpeg_color_space == JCS_YCCK;
        c.toSrgb =
            cmyk ? ColourTransform()
                 : ColourTransform::FromIccProfile(c.iccProfile, ColourTransform::Pixels::Rgb8);
    }
    return *c.toSrgb;
}

void JpegReader::DecodeRows(const RgbRowSink& sink, int scaleDenom, bool blockyColour) {
    Context& c = *context_;
    if (!c.headerRead) throw JpegError("No JPEG header");
    // Checked on the stored size: the decoder's own buffers follow it even
    // when the output is scaled down.
    if (!decodelimits::FitsLimits(c.info.image_width, c.info.image_height, 3)) {
        throw JpegError(TooLarge(c.info.image_width, c.info.image_height).toStdString());
    }
    c.info.scale_num = 1;
    c.info.scale_denom = static_cast<unsigned int>(scaleDenom);
    c.info.do_fancy_upsampling = blockyColour ? FALSE : TRUE;
    // libjpeg turns four-colour (CMYK and YCCK) data into CMYK only; the step
    // to RGB is ours.
    const bool cmyk = c.info.jpeg_color_space == JCS_CMYK || c.info.jpeg_color_space == JCS_YCCK;
    c.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (!Guarded(c.errors, [&] { jpeg_start_decompress(&c.info); })) c.Fail();

    // A few rows at a time, so that no whole picture is ever held.
    constexpr int kBatch = 8;
    const std::size_t rgbBytes = std::size_t(c.info.output_width) * 3;
    const std::size_t decodedBytes = std::size_t(c.info.output_width) * (cmyk ? 4 : 3);
    std::vector<unsigned char> decoded(decodedBytes * kBatch);
    std::vector<unsigned char> converted(cmyk ? rgbBytes : 0);
    const ColourTransform cmykToSrgb =
        cmyk ? ColourTransform::FromIccProfile(
                   c.iccProfile, c.info.saw_Adobe_marker ? ColourTransform::Pixels::InvertedCmyk8
                                                         : ColourTransform::Pixels::Cmyk8)
             : ColourTransform();
    JSAMPROW rows[kBatch];
    for (int i = 0; i < kBatch; ++i) rows[i] = decoded.data() + decodedBytes * i;
    while (c.info.output_scanline < c.info.output_height) {
        const int first = static_cast<int>(c.info.output_scanline);
        int read = 0;
        if (!Guarded(c.errors, [&] { read = int(jpeg_read_scanlines(&c.info, rows, kBatch)); }))
            c.Fail();
        for (int i = 0; i < read; ++i) {
            if (cmykToSrgb) {
                cmykToSrgb.Apply(rows[i], converted.data(), c.info.output_width);
            } else if (cmyk) {
                CmykToRgb(rows[i], converted.data(), int(c.info.output_width),
                          c.info.saw_Adobe_marker);
            }
            sink(first + i, cmyk ? converted.data() : rows[i]);
        }
    }
    if (!Guarded(c.errors, [&] { jpeg_finish_decompress(&c.info); })) c.Fail();
}

bool JpegReader::DecodeYcbcr(const std::function<bool(const YcbcrLayout&)>& begin,
                             const YcbcrBandSink& sink, int scaleDenom) {
    Context& c = *context_;
    if (!c.headerRead) throw JpegError("No JPEG header");
    if (c.info.jpeg_color_space != JCS_YCbCr || c.info.num_components != 3) return false;
    if (!decodelimits::FitsLimits(c.info.image_width, c.info.image_height, 3)) {
        throw JpegError(TooLarge(c.info.image_width, c.info.image_height).toStdString());
    }
    c.info.scale_num = 1;
    c.info.scale_denom = static_cast<unsigned int>(scaleDenom);
    c.info.raw_data_out = TRUE;
    c.info.out_color_space = JCS_YCbCr;
    if (!Guarded(c.errors, [&] { jpeg_calc_output_dimensions(&c.info); })) c.Fail();
    // The luma plane's band, and each colour plane's part of it: the colour
    // planes must divide it by 1, 2 or 4 each way.
    const jpeg_component_info* const comp = c.info.comp_info;
    const int bandRows = c.info.max_v_samp_factor * c.info.min_DCT_scaled_size;
    int planeRows[3], planeWidths[3], planeStrides[3];
    for (int p = 0; p < 3; ++p) {
        planeRows[p] = comp[p].v_samp_factor * comp[p].DCT_scaled_size;
        planeWidths[p] = int(comp[p].downsampled_width);
        planeStrides[p] = int(comp[p].width_in_blocks) * comp[p].DCT_scaled_size;
    }
    // log2 of whole / part when that is 1, 2 or 4; -1 otherwise.
    const auto shift = [](int whole, int part) {
        for (int s = 0; s <= 2; ++s) {
            if (whole == part << s) return s;
        }
        return -1;
    };
    YcbcrLayout layout{int(c.info.output_width),
                       int(c.info.output_height),
                       planeWidths[1],
                       int(comp[1].downsampled_height),
                       shift(comp[0].h_samp_factor * comp[0].DCT_scaled_size,
                             comp[1].h_samp_factor * comp[1].DCT_scaled_size),
                       shift(bandRows, planeRows[1])};
    const bool plain = planeRows[0] == bandRows && planeRows[1] == planeRows[2] &&
                       comp[1].h_samp_factor == comp[2].h_samp_factor &&
                       comp[1].DCT_scaled_size == comp[2].DCT_scaled_size &&
                       layout.chromaShiftX >= 0 && layout.chromaShiftY >= 0;
    if (!plain || !begin(layout)) {
        c.info.raw_data_out = FALSE;
        return false;
    }
    if (!Guarded(c.errors, [&] { jpeg_start_decompress(&c.info); })) c.Fail();
    const int height = layout.height;

    std::vector<unsigned char> planes[3];
    std::vector<JSAMPROW> rowPointers[3];
    for (int p = 0; p < 3; ++p) {
        // Room past the last row for resamplers that read whole vectors.
        planes[p].resize(std::size_t(planeStrides[p]) * planeRows[p] + 64);
        rowPointers[p].resize(planeRows[p]);
        for (int r = 0; r < planeRows[p]; ++r)
            rowPointers[p][r] = planes[p].data() + std::size_t(planeStrides[p]) * r;
    }
    JSAMPARRAY arrays[3] = {rowPointers[0].data(), rowPointers[1].data(), rowPointers[2].data()};
    while (c.info.output_scanline < c.info.output_height) {
        const int first = int(c.info.output_scanline);
        if (!Guarded(c.errors,
                     [&] { jpeg_read_raw_data(&c.info, arrays, JDIMENSION(bandRows)); })) {
            c.Fail();
        }
        const unsigned char* const bands[3] = {planes[0].data(), planes[1].data(),
                                               planes[2].data()};
        sink(first, std::min(bandRows, height - first), bands, planeStrides);
    }
    if (!Guarded(c.errors, [&] { jpeg_finish_decompress(&c.info); })) c.Fail();
    return true;
}

RgbImage JpegReader::Decode(int scaleDenom) {
    RgbImage image;
    DecodeRows(
        [&](int y, const unsigned char* row) {
            if (image.pixels.empty()) {
                image.width = static_cast<int>(context_->info.output_width);
                image.height = static_cast<int>(context_->info.output_height);
                image.pixels.resize(std::size_t(image.width) * image.height * 3);
            }
            std::memcpy(const_cast<unsigned char*>(image.Row(y)), row,
                        std::size_t(image.width) * 3);
        },
        scaleDenom);
    return image;
}

QByteArray EncodeJpeg(int width, int height, int quality, const RgbRowSource& row) {
    struct Encoder {
        jpeg_compress_struct info = {};
        ErrorManager errors;
        unsigned char* output = nullptr;
        unsigned long outputSize = 0;
        bool created = false;
        ~Encoder() {
            if (created) jpeg_destroy_compress(&info);
            std::free(output);
        }
    } e;
    if (!decodelimits::FitsLimits(width, height, 3)) {
        throw JpegError(TooLarge(width, height).toStdString());
    }
    InstallErrorManager(e.errors);
    e.info.err = &e.errors.base;
    const bool started = Guarded(e.errors, [&] {
        jpeg_create_compress(&e.info);
        e.created = true;
        jpeg_mem_dest(&e.info, &e.output, &e.outputSize);
        e.info.image_width = static_cast<JDIMENSION>(width);
        e.info.image_height = static_cast<JDIMENSION>(height);
        e.info.input_components = 3;
        e.info.in_color_space = JCS_RGB;
        // The IJG defaults: YCbCr, 2x2 chroma subsampling, sequential.
        jpeg_set_defaults(&e.info);
        jpeg_set_quality(&e.info, quality, TRUE);
        jpeg_start_compress(&e.info, TRUE);
    });
    if (!started) throw JpegError(e.errors.message);
    for (int y = 0; y < height; ++y) {
        JSAMPROW line = const_cast<JSAMPROW>(row(y));
        if (!Guarded(e.errors, [&] { jpeg_write_scanlines(&e.info, &line, 1); })) {
            throw JpegError(e.errors.message);
        }
    }
    if (!Guarded(e.errors, [&] { jpeg_finish_compress(&e.info); }))
        throw JpegError(e.errors.message);
    return QByteArray(reinterpret_cast<const char*>(e.output), qsizetype(e.outputSize));
}
