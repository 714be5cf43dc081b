#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/result.h"

class ColourTransform;

// Damaged or truncated JPEG data, an image beyond the decoding limits, or a
// failure of the encoder. what() is the reason in English.
class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decoded pixels: height rows of width * 3 bytes (R, G, B), no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    const unsigned char* Row(int y) const { return pixels.data() + std::size_t(y) * width * 3; }
};

// Decodes one JPEG held in memory with libjpeg-turbo, to RGB whatever its
// colour space (grey, YCbCr, RGB, CMYK or YCCK), in the file's own colours
// (see ColourToSrgb). Warnings about corrupt data
// (a truncated file, a premature end, bad codes) count as errors, so a
// damaged image is refused rather than shown half grey; other warnings are
// ignored.
class JpegReader {
public:
    // data must stay alive and unchanged while the reader is used.
    // stopRequested, when given, is asked again and again while decoding;
    // once it says yes, decoding ends with a JpegError.
    explicit JpegReader(QByteArrayView data, std::function<bool()> stopRequested = {});
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // Parses the header and the EXIF orientation. Fails, with the reason,
    // when the data holds no readable JPEG header.
    base::Result<void> ReadHeader();

    // After ReadHeader: the size as stored, and the EXIF orientation (1 to 8).
    int Width() const;
    int Height() const;
    int Orientation() const;

    // After ReadHeader: what turns the decoded rows into sRGB when the file
    // carries an ICC profile (APP2 markers) that is not sRGB; none
    // otherwise. Four-colour files go through their profile while decoding,
    // so their rows come out sRGB already and this is none.
    const ColourTransform& ColourToSrgb();

    // Decodes every pixel at 1/scaleDenom of the stored size (1, 2, 4 or 8;
    // all the compressed data is read whatever the scale). Throws JpegError
    // for damaged data or an image beyond the decoding limits. Call once.
    RgbImage Decode(int scaleDenom = 1);

    // Decodes like Decode without holding the picture: sink(y, row) gets each
    // row of R, G, B in order, valid only during the call. Call once, instead
    // of Decode. With blockyColour, colour planes stored at reduced size are
    // widened by repeating their samples instead of interpolating them
    // (libjpeg's merged upsampling): a faster decode, and the same picture
    // once it is averaged down by two or more.
    using RgbRowSink = std::function<void(int y, const unsigned char* row)>;
    void DecodeRows(const RgbRowSink& sink, int scaleDenom = 1, bool blockyColour = false);

    // The planes of a three-component YCbCr picture as the decoder holds them
    // before it widens the colour planes and turns them into RGB.
    struct YcbcrLayout {
        int width = 0;  // luma, after DCT scaling
        int height = 0;
        int chromaWidth = 0;  // each colour plane
        int chromaHeight = 0;
        int chromaShiftX = 0;  // the colour planes are 1 << shift times smaller
        int chromaShiftY = 0;
    };
    // A band of rows: luma rows [firstRow, firstRow + rows) and the colour
    // planes' rows that go with them; planes[p] points at the band's first
    // row of plane p (Y, Cb, Cr), strides[p] bytes apart. Valid only during
    // the call.
    using YcbcrBandSink = std::function<void(
        int firstRow, int rows, const unsigned char* const planes[3], const int strides[3])>;
    // When the picture is stored as YCbCr in three components with colour
    // planes at full, half or quarter size each way and begin(layout) takes
    // that layout, sink gets every band in order and true is returned.
    // Otherwise nothing is decoded and false is returned (DecodeRows can
    // still be called). Throws JpegError as DecodeRows does. Call once.
    bool DecodeYcbcr(const std::function<bool(const YcbcrLayout&)>& begin,
                     const YcbcrBandSink& sink, int scaleDenom = 1);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// Gives the pixels of row y: width * 3 bytes of R, G, B.
using RgbRowSource = std::function<const unsigned char*(int y)>;

// Encodes width x height pixels as a baseline JPEG (YCbCr, 2x2 chroma
// subsampling, not progressive) at an IJG quality of 1 to 100. Rows are asked
// for in order, once each. Throws JpegError.
QByteArray EncodeJpeg(int width, int height, int quality, const RgbRowSource& row);
