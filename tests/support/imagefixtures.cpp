/*
 * Builds the pictures and small image files the tests read: drawn pictures (four coloured
 * quarters, seeded noise), JPEG, PNG, BMP, TIFF and GIF bytes, and edits that splice EXIF or other
 * marker segments into an existing JPEG or rewrite its declared size. Qt's QImageWriter does the
 * plain JPEG and PNG encoding through Encode. libjpeg does CMYK, YCCK and subsampled YCbCr through
 * LibjpegBytes, whose configure and pixel callbacks carry what differs between variants. libexif
 * builds the time-taken EXIF block, and every EXIF helper ends in WithSegment. The GIF writers run
 * the ffmpeg program and write files rather than return bytes.
 */
#include "support/imagefixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <jpeglib.h>
#include <libexif/exif-data.h>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

// Writes image into an in-memory buffer in the named Qt format; a quality of -1 leaves the
// writer's default. The writer's success is not checked, so the result is whatever reached the
// buffer.
QByteArray Encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// Two bytes in the chosen order: 0x0112 becomes 12 01 little-endian or 01 12 big-endian.
// Big-endian is used for JPEG segment lengths, little-endian for the "II" TIFF structures and BMP
// fields.
void Append16(QByteArray& out, quint16 value, bool bigEndian) {
    char b[2];
    if (bigEndian) {
        qToBigEndian(value, b);
    } else {
        qToLittleEndian(value, b);
    }
    out.append(b, 2);
}

// Always little-endian, matching the "II" TIFF blocks and the BMP header it builds.
void Append32(QByteArray& out, quint32 value) {
    char b[4];
    qToLittleEndian(value, b);
    out.append(b, 4);
}

}  // namespace

// Splits at width/2 and height/2, so the right and bottom quarters get the odd pixel: for 5 x 3,
// red covers 2 x 1, green 3 x 1, blue 2 x 2 and yellow 3 x 2.
QImage QuarterPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = width / 2;
    const int h = height / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, width - w, h, Qt::green);
    painter.fillRect(0, h, w, height - h, Qt::blue);
    painter.fillRect(w, h, width - w, height - h, Qt::yellow);
    return image;
}

// The same seed gives the same picture on every run.
QImage NoisePicture(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Each pixel gets one offset n in 0..63, added to a horizontal red gradient and a
            // vertical green gradient, with blue 3n. The gradients stay at or below 190, since
            // x*191/width < 191: for x = 99 in a 100-wide picture it is 189.
            const int n = int(random.bounded(64u));
            line[x] =
                qRgb((x * 191 / width + n) & 255, (y * 191 / height + n) & 255, (n * 3) & 255);
        }
    }
    return image;
}

// Averages a rectangle half the quarter's size, centred in it, so that pixels near the quarter
// borders, blurred by compression or scaling, are not counted. For a 100 x 80 image, column 1, row
// 0: w = 50, h = 40, and the area covers x 62..86 and y 10..29. With a width or height below 4 the
// area is empty and an invalid QColor is returned.
QColor QuarterColor(const QImage& image, int column, int row) {
    const int w = image.width() / 2;
    const int h = image.height() / 2;
    const QRect area(column * w + w / 4, row * h + h / 4, w / 2, h / 2);
    // 64-bit sums, so large areas can't overflow before the division.
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            r += qRed(pixel);
            g += qGreen(pixel);
            b += qBlue(pixel);
            ++n;
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// Compares red, green and blue separately; alpha is not looked at.
bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QByteArray JpegBytes(const QImage& image, int quality) {
    return Encode(image, "jpg", quality);
}
QByteArray PngBytes(const QImage& image) {
    return Encode(image, "png", -1);
}

// Only IFD0 carries the tag; the thumbnail orientation 0 writes no IFD1.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    return WithExifOrientations(jpeg, orientation, 0);
}

// Builds a little-endian TIFF block by hand: the header, IFD0 at offset 8, and IFD1 right after
// IFD0 when a thumbnail orientation is given. Offsets count from the start of the TIFF header, not
// from "Exif". With both orientations set, IFD0 is 2 + 12 + 4 = 18 bytes, so its next-directory
// link is 8 + 18 = 26, where IFD1 begins.
QByteArray WithExifOrientations(const QByteArray& jpeg, int mainOrientation,
                                int thumbnailOrientation) {
    // One directory: its entry count (0 or 1), the optional 12-byte Orientation entry whose SHORT
    // value sits left-aligned in the four-byte value field with two zero bytes after it, and the
    // offset of the next directory, where 0 ends the chain.
    const auto appendIfd = [](QByteArray& out, int orientation, quint32 next) {
        Append16(out, orientation ? 1 : 0, false);  // entries
        if (orientation) {
            Append16(out, 0x0112, false);  // Orientation
            Append16(out, 3, false);       // SHORT
            Append32(out, 1);              // one value
            Append16(out, quint16(orientation), false);
            Append16(out, 0, false);
        }
        Append32(out, next);
    };
    QByteArray tiff("II*\0", 4);  // little-endian TIFF header
    Append32(tiff, 8);            // IFD0 right after it
    // IFD0's size must be known before it is written, because its next link points just past
    // itself.
    const quint32 ifd0Size = 2 + (mainOrientation ? 12 : 0) + 4;
    appendIfd(tiff, mainOrientation, thumbnailOrientation ? 8 + ifd0Size : 0);
    if (thumbnailOrientation) appendIfd(tiff, thumbnailOrientation, 0);
    // The APP1 payload is "Exif" and two zero bytes, then the TIFF block.
    return WithSegment(jpeg, 0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

namespace {

// Adds an ASCII entry to the EXIF directory of exif.
void AddExifText(ExifData* exif, ExifTag tag, const char* text) {
    // The entry is added to the EXIF sub-directory before it is filled, and the unref at the end
    // drops only this function's own reference. Components and size both count the terminating
    // zero, so "ab" gives 3.
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(exif->ifd[EXIF_IFD_EXIF], entry);
    const std::size_t size = std::strlen(text) + 1;
    entry->tag = tag;
    entry->format = EXIF_FORMAT_ASCII;
    entry->components = size;
    entry->size = static_cast<unsigned int>(size);
    entry->data = static_cast<unsigned char*>(std::calloc(size, 1));  // freed by libexif
    std::memcpy(entry->data, text, size);
    exif_entry_unref(entry);
}

}  // namespace

// Builds the block with libexif in Intel byte order, adding the optional texts only for non-null
// pointers, then serialises it. The buffer libexif returns is copied into a QByteArray and freed
// before the segment is spliced in.
QByteArray WithExifTimeTaken(const QByteArray& jpeg, const char* dateTime, const char* subSeconds,
                             const char* offset) {
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    AddExifText(exif, EXIF_TAG_DATE_TIME_ORIGINAL, dateTime);
    if (subSeconds) AddExifText(exif, EXIF_TAG_SUB_SEC_TIME_ORIGINAL, subSeconds);
    if (offset) AddExifText(exif, EXIF_TAG_OFFSET_TIME_ORIGINAL, offset);
    unsigned char* data = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &data, &size);
    exif_data_unref(exif);
    // The saved data starts with the "Exif\0\0" of the APP1 segment.
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    std::free(data);
    return WithSegment(jpeg, 0xE1, payload);
}

// Inserts FF, the marker, a big-endian length and the payload right after the first two bytes, the
// start-of-image marker. The length counts its own two bytes and the payload but not FF or the
// marker: a 6-byte payload gives 8. The field is 16 bits, so the payload must stay below 65534
// bytes.
QByteArray WithSegment(const QByteArray& jpeg, int marker, const QByteArray& payload) {
    QByteArray segment;
    segment.append(char(0xFF)).append(char(marker));
    Append16(segment, quint16(payload.size() + 2), true);
    segment.append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

namespace {

// Encodes a picture with libjpeg at quality 95: `components` bytes a pixel of
// colour space `in`, each written by pixel(rgb, out); configure sets what
// differs from libjpeg's defaults.
QByteArray LibjpegBytes(const QImage& picture, int components, J_COLOR_SPACE in,
                        const std::function<void(jpeg_compress_struct&)>& configure,
                        const std::function<void(QRgb, unsigned char*)>& pixel) {
    // Encoder owns the libjpeg state and the output buffer that jpeg_mem_dest allocates; its
    // destructor releases both on every return path.
    struct Encoder {
        jpeg_compress_struct info = {};
        jpeg_error_mgr errors = {};
        unsigned char* output = nullptr;
        unsigned long size = 0;
        ~Encoder() {
            jpeg_destroy_compress(&info);
            std::free(output);
        }
    } e;
    // The error manager has to be in place before jpeg_create_compress.
    e.info.err = jpeg_std_error(&e.errors);
    jpeg_create_compress(&e.info);
    jpeg_mem_dest(&e.info, &e.output, &e.size);
    e.info.image_width = JDIMENSION(picture.width());
    e.info.image_height = JDIMENSION(picture.height());
    // Size, component count and input colour space must be set before jpeg_set_defaults, which
    // picks its defaults from in_color_space; configure runs afterwards to override them.
    e.info.input_components = components;
    e.info.in_color_space = in;
    jpeg_set_defaults(&e.info);
    // Quality 95 with force_baseline TRUE keeps every quantisation value within 8 bits.
    jpeg_set_quality(&e.info, 95, TRUE);
    configure(e.info);
    jpeg_start_compress(&e.info, TRUE);
    // One row buffer, reused for each scanline: pixel writes components bytes at x * components,
    // so with three components pixel 4 starts at byte 12.
    std::vector<unsigned char> row(std::size_t(picture.width()) * components);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            pixel(picture.pixel(x, y), row.data() + std::size_t(x) * components);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&e.info, &line, 1);
    }
    jpeg_finish_compress(&e.info);
    return QByteArray(reinterpret_cast<const char*>(e.output), qsizetype(e.size));
}

}  // namespace

// Each variant takes four-byte CMYK input. ink is 255 minus each RGB channel with K always 0, and
// 255 - ink is stored when the Adobe marker is written. Pure red 255,0,0 gives ink 0,255,255,0,
// stored as 255,0,0,255 for AdobeCmyk and AdobeYcck and as 0,255,255,0 for PlainCmyk.
QByteArray CmykJpegBytes(const QImage& picture, CmykKind kind) {
    // The Adobe marker says that the inks are stored inverted.
    const bool inverted = kind != CmykKind::PlainCmyk;
    return LibjpegBytes(
        picture, 4, JCS_CMYK,
        [&](jpeg_compress_struct& info) {
            // Picks the stored colour space: YCCK only for AdobeYcck, where libjpeg converts the
            // CMYK input.
            jpeg_set_colorspace(&info, kind == CmykKind::AdobeYcck ? JCS_YCCK : JCS_CMYK);
            info.write_Adobe_marker = inverted;
        },
        [&](QRgb rgb, unsigned char* out) {
            const int ink[4] = {255 - qRed(rgb), 255 - qGreen(rgb), 255 - qBlue(rgb), 0};
            for (int i = 0; i < 4; ++i) out[i] = inverted ? 255 - ink[i] : ink[i];
        });
}

// RGB input, stored in libjpeg's default YCbCr for RGB. The chroma planes keep sampling factor 1
// while luma gets lumaColumns x lumaRows, so 2, 2 gives 4:2:0 and 1, 1 no subsampling.
QByteArray YcbcrJpegBytes(const QImage& picture, int lumaColumns, int lumaRows, bool progressive) {
    return LibjpegBytes(
        picture, 3, JCS_RGB,
        [&](jpeg_compress_struct& info) {
            info.comp_info[0].h_samp_factor = lumaColumns;
            info.comp_info[0].v_samp_factor = lumaRows;
            for (int c = 1; c < 3; ++c) {
                info.comp_info[c].h_samp_factor = 1;
                info.comp_info[c].v_samp_factor = 1;
            }
            // The progressive scan script is chosen after the sampling factors are set.
            if (progressive) jpeg_simple_progression(&info);
        },
        [](QRgb rgb, unsigned char* out) {
            out[0] = static_cast<unsigned char>(qRed(rgb));
            out[1] = static_cast<unsigned char>(qGreen(rgb));
            out[2] = static_cast<unsigned char>(qBlue(rgb));
        });
}

// Rewrites the height and width of the first SOF0, SOF1 or SOF2 frame header in a copy and leaves
// the scan data alone, so the declared size disagrees with the data. When no such header is
// reached, the copy is returned unchanged.
QByteArray WithDeclaredJpegSize(const QByteArray& jpeg, int width, int height) {
    QByteArray out = jpeg;
    // Walk the marker segments to the first start-of-frame marker.
    qsizetype at = 2;
    // Each step reads FF, the marker and a big-endian length at at+2. The at + 9 bound keeps the
    // size fields at at+5..at+8 inside the array; at+4 is the sample precision. Starting at 2
    // skips the start-of-image marker.
    while (at + 9 < out.size()) {
        const auto marker = static_cast<unsigned char>(out[at + 1]);
        const int length = (static_cast<unsigned char>(out[at + 2]) << 8) |
                           static_cast<unsigned char>(out[at + 3]);
        if (marker >= 0xC0 && marker <= 0xC2) {
            char b[2];
            qToBigEndian(quint16(height), b);
            out[at + 5] = b[0];
            out[at + 6] = b[1];
            qToBigEndian(quint16(width), b);
            out[at + 7] = b[0];
            out[at + 8] = b[1];
            return out;
        }
        // The length covers itself but not FF and the marker: an APP0 of length 16 at offset 2
        // moves the walk to 20.
        at += 2 + length;
    }
    return out;
}

// A 54-byte header (a 14-byte file header and a 40-byte info header) followed by only 16 bytes of
// 0x7f, whatever size it declares, so the pixel data is far shorter than width x height x 3.
QByteArray BmpDeclaringSize(int width, int height) {
    QByteArray out("BM", 2);
    Append32(out, 54 + 16);  // file size as written
    Append32(out, 0);
    Append32(out, 54);  // pixel data offset
    Append32(out, 40);  // BITMAPINFOHEADER
    Append32(out, quint32(width));
    Append32(out, quint32(height));
    Append16(out, 1, false);  // planes
    Append16(out, 24, false);
    Append32(out, 0);  // no compression
    Append32(out, 0);
    Append32(out, 2835);
    Append32(out, 2835);
    Append32(out, 0);
    Append32(out, 0);
    out.append(16, '\x7f');
    return out;
}

// Writes every page into one little-endian TIFF. Each page is an 8-entry IFD, then its three
// BitsPerSample shorts, then its raw RGB rows as a single strip. Each IFD's next link points just
// past that page's pixels, and the last page's link is 0.
QByteArray MultiPageTiff(const QList<QImage>& pages) {
    constexpr int kEntries = 8;
    QByteArray out("II*\0", 4);
    Append32(out, 8);
    for (int p = 0; p < pages.size(); ++p) {
        const QImage rgb = pages[p].convertToFormat(QImage::Format_RGB888);
        const quint32 ifdStart = quint32(out.size());
        // A 2-byte count, 8 entries of 12 bytes and a 4-byte link make 102 bytes. For the first
        // page the IFD starts at 8, BitsPerSample at 110 and the pixels at 116; a 4 x 2 page has
        // 24 bytes of data, so the next IFD starts at 140.
        const quint32 ifdSize = 2 + kEntries * 12 + 4;
        const quint32 bitsAt = ifdStart + ifdSize;
        const quint32 dataAt = bitsAt + 6;
        const quint32 dataSize = quint32(rgb.width() * rgb.height() * 3);
        const quint32 next = p + 1 < pages.size() ? dataAt + dataSize : 0;
        const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
            Append16(out, tag, false);
            Append16(out, type, false);
            Append32(out, count);
            // A single SHORT goes left-aligned in the value field with two zero pad bytes. LONG
            // values and the offset of the three-SHORT BitsPerSample array fill all four bytes.
            if (type == 3 && count == 1) {
                Append16(out, quint16(value), false);
                Append16(out, 0, false);
            } else {
                Append32(out, value);
            }
        };
        Append16(out, kEntries, false);
        entry(256, 3, 1, quint32(rgb.width()));   // ImageWidth
        entry(257, 3, 1, quint32(rgb.height()));  // ImageLength
        entry(258, 3, 3, bitsAt);                 // BitsPerSample 8,8,8
        entry(262, 3, 1, 2);                      // RGB
        entry(273, 4, 1, dataAt);                 // StripOffsets
        entry(277, 3, 1, 3);                      // SamplesPerPixel
        entry(278, 3, 1, quint32(rgb.height()));  // RowsPerStrip
        entry(279, 4, 1, dataSize);               // StripByteCounts
        Append32(out, next);
        for (int i = 0; i < 3; ++i) Append16(out, 8, false);
        // Copied row by row because Qt pads scanlines to multiples of 4 bytes, and only width * 3
        // bytes of each row belong in the strip.
        for (int y = 0; y < rgb.height(); ++y) {
            out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        }
    }
    return out;
}

// Concatenates two one-second lavfi colour sources at one frame a second, each colour given as
// QColor::name(). The output format follows path's suffix, and -y overwrites an existing file. A
// timeout after a minute, a crash or a nonzero exit gives false.
bool WriteAnimatedGif(const QString& path, QColor first, QColor second, int width, int height) {
    const QString size = u"%1x%2"_s.arg(width).arg(height);
    const auto source = [&](QColor c) { return u"color=c=%1:s=%2:r=1:d=1"_s.arg(c.name(), size); };
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                               source(first), u"-f"_s, u"lavfi"_s, u"-i"_s, source(second),
                               u"-filter_complex"_s, u"concat=n=2:v=1:a=0"_s, path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// ffmpeg converts a PNG written beside the output, at path + ".png", into a one-frame GIF. The PNG
// is removed once ffmpeg has finished, whatever its result.
bool WriteGif(const QString& path, const QImage& picture) {
    const QString png = path + u".png"_s;
    if (!WriteBytes(png, PngBytes(picture))) return false;
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-y"_s, u"-i"_s, png, u"-frames:v"_s, u"1"_s,
                               u"-f"_s, u"gif"_s, path});
    const bool written = ffmpeg.waitForFinished(60000) &&
                         ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    QFile::remove(png);
    return written;
}

// Truncate drops any earlier content, and a short write counts as a failure.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

}  // namespace testsupport
