// Pictures whose files carry a colour profile reach the frames and the
// thumbnails in sRGB; untagged and sRGB pictures, and pictures whose profile
// is broken, are left exactly as they were. The fixtures are made here: lcms2
// builds the profiles, libjpeg (through Qt's writer), libpng and libtiff
// embed them.
#include "convert/framestaging.h"
#include "imaging/colourprofile.h"
#include "imaging/imagedecode.h"
#include "imaging/thumbnailpicture.h"

#include "support/imagefixtures.h"
#include "support/oddfiles.h"
#include "support/recordinghost.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileClose>;

enum class Space { DisplayP3, AdobeRgb, Rec2020, LinearRec709, LinearGrey, Srgb };
enum class Container { Jpeg, Png, Tiff };

const char* Name(Space space) {
    switch (space) {
        case Space::DisplayP3:
            return "DisplayP3";
        case Space::AdobeRgb:
            return "AdobeRgb";
        case Space::Rec2020:
            return "Rec2020";
        case Space::LinearRec709:
            return "LinearRec709";
        case Space::LinearGrey:
            return "LinearGrey";
        case Space::Srgb:
            return "Srgb";
    }
    return "";
}
const char* Name(Container container) {
    switch (container) {
        case Container::Jpeg:
            return "Jpeg";
        case Container::Png:
            return "Png";
        case Container::Tiff:
            return "Tiff";
    }
    return "";
}

// The profiles of phones, cameras, raw developers and scanners, built from
// their primaries and curves; Srgb is sRGB built the same way (not lcms2's
// own sRGB profile), so it is recognised by what it does.
Profile MakeProfile(Space space) {
    const cmsCIExyY d65{0.3127, 0.3290, 1};
    const double srgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    const double rec709Curve[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* curve = nullptr;
    switch (space) {
        case Space::DisplayP3:
            primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
            curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
            break;
        case Space::AdobeRgb:
            primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
            curve = cmsBuildGamma(nullptr, 563.0 / 256);
            break;
        case Space::Rec2020:
            primaries = {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}};
            curve = cmsBuildParametricToneCurve(nullptr, 4, rec709Curve);
            break;
        case Space::LinearRec709:
        case Space::LinearGrey:
            curve = cmsBuildGamma(nullptr, 1.0);
            break;
        case Space::Srgb:
            curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
            break;
    }
    cmsToneCurve* curves[] = {curve, curve, curve};
    Profile profile(space == Space::LinearGrey ? cmsCreateGrayProfile(cmsD50_xyY(), curve)
                                               : cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsFreeToneCurve(curve);
    return profile;
}

QByteArray Saved(const Profile& profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile.get(), nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile.get(), bytes.data(), &size);
    return bytes;
}

QByteArray ProfileBytes(Space space) {
    return Saved(MakeProfile(space));
}

// A CMYK profile of four inks that multiply, printed on white: 100 % cyan
// alone gives kCyanInk, not the screen's cyan of the plain formula. Its
// table holds the Lab colour of each of the 16 combinations of full inks.
const QColor kCyanInk(0, 160, 220);

QByteArray CmykProfile() {
    const QColor inks[4] = {kCyanInk, QColor(220, 0, 120), QColor(255, 230, 0), QColor(30, 30, 30)};
    const Profile srgb(cmsCreate_sRGBProfile());
    const Profile lab(cmsCreateLab4Profile(nullptr));
    const cmsHTRANSFORM toLab = cmsCreateTransform(srgb.get(), TYPE_RGB_DBL, lab.get(),
                                                   TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    std::vector<cmsUInt16Number> table;
    // lcms2's order: the first channel (cyan) changes slowest.
    for (int corner = 0; corner < 16; ++corner) {
        double rgb[3] = {1, 1, 1};
        for (int ink = 0; ink < 4; ++ink) {
            if (!((corner >> (3 - ink)) & 1)) continue;
            rgb[0] *= inks[ink].redF();
            rgb[1] *= inks[ink].greenF();
            rgb[2] *= inks[ink].blueF();
        }
        cmsCIELab colour;
        cmsDoTransform(toLab, rgb, &colour, 1);
        cmsUInt16Number encoded[3];
        cmsFloat2LabEncoded(encoded, &colour);
        table.insert(table.end(), encoded, encoded + 3);
    }
    cmsDeleteTransform(toLab);
    const Profile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 4.3);
    cmsSetDeviceClass(profile.get(), cmsSigOutputClass);
    cmsSetColorSpace(profile.get(), cmsSigCmykData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END,
                           cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table.data()));
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile.get(), cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    return Saved(profile);
}

// A Display P3 profile made larger than a profile may be by a private tag
// of zeros; lcms2 itself would read it.
QByteArray OversizedProfile() {
    const Profile profile = MakeProfile(Space::DisplayP3);
    const QByteArray padding(4 * 1024 * 1024, '\0');
    cmsWriteRawTag(profile.get(), cmsTagSignature(0x70616464), padding.constData(),
                   cmsUInt32Number(padding.size()));
    return Saved(profile);
}

// A Display P3 profile whose header and tag table are whole but whose tags
// hold junk, so lcms2 can make no transform of it.
QByteArray JunkProfile() {
    QByteArray profile = ProfileBytes(Space::DisplayP3);
    const auto* bytes = reinterpret_cast<const uchar*>(profile.constData());
    const int tags = (bytes[128] << 24) | (bytes[129] << 16) | (bytes[130] << 8) | bytes[131];
    for (qsizetype i = 132 + 12 * tags; i < profile.size(); ++i) profile[i] = char(i * 7 + 1);
    return profile;
}

// A floating-point profile (ICC v4: its D2B0 and D2B1 tags, which lcms2
// prefers to any other) whose chain from the device to the connection space
// is `elements` matrices that each leave the values as they are, so that the
// pixels' values are read as XYZ.
QByteArray ElementChainProfile(int elements) {
    const Profile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 4.3);
    cmsSetDeviceClass(profile.get(), cmsSigDisplayClass);
    cmsSetColorSpace(profile.get(), cmsSigRgbData);
    cmsSetPCS(profile.get(), cmsSigXYZData);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    cmsPipeline* chain = cmsPipelineAlloc(nullptr, 3, 3);
    for (int i = 0; i < elements; ++i)
        cmsPipelineInsertStage(chain, cmsAT_END,
                               cmsStageAllocMatrix(nullptr, 3, 3, identity, nullptr));
    cmsWriteTag(profile.get(), cmsSigDToB0Tag, chain);
    cmsWriteTag(profile.get(), cmsSigDToB1Tag, chain);
    cmsPipelineFree(chain);
    cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    return Saved(profile);
}

bool IsGrey(Space space) {
    return space == Space::LinearGrey;
}

// An sRGB colour as 8-bit values in the profile's encoding (one value for
// grey).
std::vector<unsigned char> Encoded(QColor srgb, Space space) {
    const Profile from(cmsCreate_sRGBProfile());
    const Profile to = MakeProfile(space);
    const cmsHTRANSFORM transform = cmsCreateTransform(from.get(), TYPE_RGB_8, to.get(),
                                                       IsGrey(space) ? TYPE_GRAY_8 : TYPE_RGB_8,
                                                       INTENT_RELATIVE_COLORIMETRIC, 0);
    const unsigned char in[] = {uchar(srgb.red()), uchar(srgb.green()), uchar(srgb.blue())};
    std::vector<unsigned char> out(IsGrey(space) ? 1 : 3);
    cmsDoTransform(transform, in, out.data(), 1);
    cmsDeleteTransform(transform);
    return out;
}

// The CIE 1976 colour difference of two sRGB colours.
double DeltaE(QColor a, QColor b) {
    const Profile srgb(cmsCreate_sRGBProfile());
    const Profile lab(cmsCreateLab4Profile(nullptr));
    const cmsHTRANSFORM transform = cmsCreateTransform(
        srgb.get(), TYPE_RGB_8, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const unsigned char in[] = {uchar(a.red()), uchar(a.green()), uchar(a.blue()),
                                uchar(b.red()), uchar(b.green()), uchar(b.blue())};
    cmsCIELab out[2];
    cmsDoTransform(transform, in, out, 2);
    cmsDeleteTransform(transform);
    return cmsDeltaE(&out[0], &out[1]);
}

// The payloads of APP2 markers that carry a profile in `pieces` chunks.
QList<QByteArray> IccChunks(const QByteArray& profile, int pieces) {
    QList<QByteArray> chunks;
    const qsizetype size = (profile.size() + pieces - 1) / pieces;
    for (int i = 0; i < pieces; ++i) {
        chunks.append(QByteArray("ICC_PROFILE", 12) + char(i + 1) + char(pieces) +
                      profile.mid(i * size, size));
    }
    return chunks;
}

// A JPEG with the given APP2 payloads, in that order.
QByteArray JpegWithApp2(const QImage& picture, const QList<QByteArray>& payloads) {
    QByteArray jpeg = JpegBytes(picture);
    // Each segment goes right after the start of the file: the last one first.
    for (auto p = payloads.rbegin(); p != payloads.rend(); ++p) jpeg = WithSegment(jpeg, 0xE2, *p);
    return jpeg;
}

// What a PNG says about its colours besides the pixels.
struct PngTags {
    QByteArray profile;                      // iCCP
    double fileGamma = 0;                    // gAMA, 0 for none
    const double* chromaticities = nullptr;  // cHRM: white, red, green, blue (x, y)
};

// A PNG of an RGB888, Grayscale8, RGBX64 or Grayscale16 picture.
QByteArray PngFile(const QImage& picture, const PngTags& tags) {
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(data), qsizetype(length));
        },
        nullptr);
    const QImage::Format format = picture.format();
    const bool grey = format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16;
    const bool wide = format == QImage::Format_RGBX64 || format == QImage::Format_Grayscale16;
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()),
                 wide ? 16 : 8, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!tags.profile.isEmpty()) {
        png_set_iCCP(png, info, "icc", 0, reinterpret_cast<png_const_bytep>(tags.profile.data()),
                     png_uint_32(tags.profile.size()));
    }
    if (tags.fileGamma > 0) png_set_gAMA(png, info, tags.fileGamma);
    if (const double* c = tags.chromaticities)
        png_set_cHRM(png, info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    png_write_info(png, info);
    if (wide && QSysInfo::ByteOrder == QSysInfo::LittleEndian) png_set_swap(png);
    // RGBX64 holds a fourth channel that the file has not.
    if (format == QImage::Format_RGBX64) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < picture.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(picture.constScanLine(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A TIFF of an RGB888, Grayscale8, RGBX64 or Grayscale16 picture, written
// to path.
bool WriteTiff(const QString& path, const QImage& picture, const QByteArray& profile) {
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff) return false;
    const QImage::Format format = picture.format();
    const bool grey = format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16;
    const bool wide = format == QImage::Format_RGBX64 || format == QImage::Format_Grayscale16;
    const int samples = grey ? 1 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(picture.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(picture.height()));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(wide ? 16 : 8));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(picture.height()));
    if (!profile.isEmpty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.constData());
    const int bytes = wide ? 2 : 1;
    std::vector<unsigned char> row(std::size_t(picture.width()) * samples * bytes);
    bool written = true;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* line = picture.constScanLine(y);
        if (format == QImage::Format_RGBX64) {  // four channels in memory, three in the file
            for (int x = 0; x < picture.width(); ++x)
                std::memcpy(&row[std::size_t(x) * 6], line + x * 8, 6);
        } else {
            std::memcpy(row.data(), line, row.size());
        }
        written = written && TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}

QImage Uniform(const std::vector<unsigned char>& value, int width, int height) {
    if (value.size() == 1) {
        QImage grey(width, height, QImage::Format_Grayscale8);
        grey.fill(QColor(value[0], value[0], value[0]));
        return grey;
    }
    QImage rgb(width, height, QImage::Format_RGB888);
    rgb.fill(QColor(value[0], value[1], value[2]));
    return rgb;
}

class ColourTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return QDir(root_.path()).filePath(name); }

    // The picture in the container with the profile (none when empty), as a file.
    QString Write(Container container, const QImage& picture, const QByteArray& profile,
                  const QString& stem) {
        const QString extension = container == Container::Jpeg  ? u".jpg"_s
                                  : container == Container::Png ? u".png"_s
                                                                : u".tif"_s;
        const QString path = Path(stem + extension);
        switch (container) {
            case Container::Jpeg:
                EXPECT_TRUE(WriteBytes(
                    path, JpegWithApp2(picture, profile.isEmpty() ? QList<QByteArray>()
                                                                  : IccChunks(profile, 1))));
                break;
            case Container::Png:
                EXPECT_TRUE(WriteBytes(path, PngFile(picture, {.profile = profile})));
                break;
            case Container::Tiff:
                EXPECT_TRUE(WriteTiff(path, picture, profile));
                break;
        }
        return path;
    }

    // The bytes of the frame staged from path; empty, with an error
    // recorded, when none was made.
    QByteArray StagedFrame(const QString& path, bool smooth, FrameSize size = {32, 24}) {
        const QString work = Path(u"work"_s);
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        ImageFileList list;
        list.Append({{path}, 1, 1});
        RecordingHost host;
        const StagingResult staging =
            StageFrames(list, size, {.smoothScaling = smooth}, work, host);
        EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'\n').toStdString();
        if (staging.frames != 1) return {};
        QFile frame(QDir(work).filePath(u"0.jpg"_s));
        return frame.open(QIODevice::ReadOnly) ? frame.readAll() : QByteArray();
    }

    static QColor Centre(const QImage& image) {
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    QTemporaryDir root_;
};

// ---------------------------------------------------------------------------
// A patch of a known colour, stored in each profile's own encoding in each
// container, comes out as that colour in the frame and in the thumbnail.

struct PatchCase {
    Container container;
    Space space;
};

class ColourPatch : public ColourTest, public ::testing::WithParamInterface<PatchCase> {};

std::string PatchName(const ::testing::TestParamInfo<PatchCase>& info) {
    return std::string(Name(info.param.container)) + Name(info.param.space);
}

TEST_P(ColourPatch, LandsOnItsSrgbColourInFrameAndThumbnail) {
    const PatchCase& c = GetParam();
    constexpr double kMaxDeltaE = 3;
    const QColor srgb = IsGrey(c.space) ? QColor(128, 128, 128) : QColor(200, 120, 60);
    const std::vector<unsigned char> encoded = Encoded(srgb, c.space);
    // The fixture means something: read as sRGB, the stored values are off.
    const QColor asSrgb = IsGrey(c.space) ? QColor(encoded[0], encoded[0], encoded[0])
                                          : QColor(encoded[0], encoded[1], encoded[2]);
    ASSERT_GT(DeltaE(asSrgb, srgb), 2 * kMaxDeltaE);

    const QString path =
        Write(c.container, Uniform(encoded, 64, 48), ProfileBytes(c.space), u"patch"_s);
    for (const bool smooth : {false, true}) {
        const QImage frame = QImage::fromData(StagedFrame(path, smooth));
        ASSERT_FALSE(frame.isNull());
        EXPECT_LT(DeltaE(Centre(frame), srgb), kMaxDeltaE)
            << "frame, smooth " << smooth << ": " << Centre(frame).name().toStdString();
    }
    const base::Result<ThumbnailPicture> thumbnail = MakeThumbnailPicture(path, 16);
    ASSERT_TRUE(thumbnail);
    EXPECT_LT(DeltaE(Centre(thumbnail->picture), srgb), kMaxDeltaE)
        << "thumbnail: " << Centre(thumbnail->picture).name().toStdString();
}

std::vector<PatchCase> PatchCases() {
    std::vector<PatchCase> cases;
    for (const Container container : {Container::Jpeg, Container::Png, Container::Tiff})
        for (const Space space : {Space::DisplayP3, Space::AdobeRgb, Space::Rec2020,
                                  Space::LinearRec709, Space::LinearGrey})
            cases.push_back({container, space});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Profiles, ColourPatch, ::testing::ValuesIn(PatchCases()), PatchName);

// A PNG without iCCP describes its colours with cHRM and gAMA.
TEST_F(ColourTest, PngChromaticitiesAndGammaAreHonoured) {
    const QColor srgb(200, 120, 60);
    const double adobe[] = {0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
    struct Case {
        const char* name;
        Space space;  // what the chunks describe
        PngTags tags;
    } const cases[] = {
        {"linear gamma alone", Space::LinearRec709, {{}, 1.0, nullptr}},
        {"Adobe RGB chromaticities and gamma", Space::AdobeRgb, {{}, 256.0 / 563, adobe}},
    };
    for (const Case& c : cases) {
        const QString path = Path(u"chunks.png"_s);
        ASSERT_TRUE(WriteBytes(path, PngFile(Uniform(Encoded(srgb, c.space), 64, 48), c.tags)));
        const QImage frame = QImage::fromData(StagedFrame(path, false));
        EXPECT_LT(DeltaE(Centre(frame), srgb), 3) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Pictures that are sRGB, say nothing, or carry a profile that must be
// ignored give frames byte for byte like those of the untagged picture.

TEST_F(ColourTest, UntaggedSrgbAndBrokenProfilesLeaveFramesByteForByte) {
    const QImage noise = NoisePicture(120, 90).convertToFormat(QImage::Format_RGB888);
    const QByteArray p3 = ProfileBytes(Space::DisplayP3);
    const QByteArray oversized = OversizedProfile();
    const QList<QByteArray> chunks = IccChunks(p3, 2);

    struct Case {
        const char* name;
        QByteArray profile;            // PNG and TIFF, and JPEG in one chunk
        QList<QByteArray> jpegChunks;  // when set, the JPEG's APP2 payloads instead
    } const cases[] = {
        {"lcms2's sRGB", Saved(Profile(cmsCreate_sRGBProfile())), {}},
        {"sRGB built from primaries", ProfileBytes(Space::Srgb), {}},
        {"tags of junk", JunkProfile(), {}},
        {"oversized", oversized, IccChunks(oversized, 70)},
        // lcms2 would link it in quadratic time (with thousands of elements,
        // minutes for one picture) and then read the pixels as XYZ.
        {"a chain of 200 floating-point elements", ElementChainProfile(200), {}},
        {"chunks out of order", {}, {chunks[1], chunks[0]}},
        {"a chunk repeated", {}, {chunks[0], chunks[0], chunks[1]}},
        {"a chunk missing", {}, {chunks[0]}},
        {"chunks that disagree on their count",
         {},
         {chunks[0], QByteArray(chunks[1]).replace(13, 1, "\3")}},
    };
    for (const Container container : {Container::Jpeg, Container::Png, Container::Tiff}) {
        const QString untagged = Write(container, noise, {}, u"untagged"_s);
        for (const bool smooth : {false, true}) {
            const QByteArray expected = StagedFrame(untagged, smooth);
            ASSERT_FALSE(expected.isEmpty());
            for (const Case& c : cases) {
                if (c.profile.isEmpty() && container != Container::Jpeg) continue;
                QString tagged = Write(container, noise, c.profile, u"tagged"_s);
                if (container == Container::Jpeg && !c.jpegChunks.isEmpty()) {
                    ASSERT_TRUE(WriteBytes(tagged, JpegWithApp2(noise, c.jpegChunks)));
                }
                EXPECT_EQ(StagedFrame(tagged, smooth), expected)
                    << Name(container) << ", " << c.name << ", smooth " << smooth;
            }
        }
    }
}

// A floating-point profile of a few processing elements, as real ones are,
// is applied; one that chains more than a real profile holds is not even
// given to lcms2.
TEST_F(ColourTest, FloatingPointProfilesAreAppliedUpToARealChainLength) {
    EXPECT_TRUE(
        ColourTransform::FromIccProfile(ElementChainProfile(3), ColourTransform::Pixels::Rgb8));
    EXPECT_FALSE(
        ColourTransform::FromIccProfile(ElementChainProfile(17), ColourTransform::Pixels::Rgb8));
}

// The same profile split over several APP2 markers is put together again.
TEST_F(ColourTest, ProfileSplitOverSeveralJpegChunksIsApplied) {
    const QColor srgb(200, 120, 60);
    const QString path = Path(u"split.jpg"_s);
    ASSERT_TRUE(WriteBytes(path, JpegWithApp2(Uniform(Encoded(srgb, Space::Rec2020), 64, 48),
                                              IccChunks(ProfileBytes(Space::Rec2020), 3))));
    const QImage frame = QImage::fromData(StagedFrame(path, false));
    EXPECT_LT(DeltaE(Centre(frame), srgb), 3) << Centre(frame).name().toStdString();
}

// Four-colour JPEGs, inverted or not, CMYK or YCCK, go through their
// profile: pure cyan comes out as the profile's cyan ink.
TEST_F(ColourTest, CmykJpegsGoThroughTheirProfile) {
    QImage cyan(64, 48, QImage::Format_RGB32);
    cyan.fill(QColor(0, 255, 255));  // 100 % cyan, no other ink
    ASSERT_GT(DeltaE(QColor(0, 255, 255), kCyanInk), 6);
    const QList<QByteArray> chunks = IccChunks(CmykProfile(), 1);
    for (const CmykKind kind : {CmykKind::AdobeCmyk, CmykKind::PlainCmyk, CmykKind::AdobeYcck}) {
        const QString path = Path(u"cmyk.jpg"_s);
        ASSERT_TRUE(WriteBytes(path, WithSegment(CmykJpegBytes(cyan, kind), 0xE2, chunks[0])));
        for (const bool smooth : {false, true}) {
            const QImage frame = QImage::fromData(StagedFrame(path, smooth));
            EXPECT_LT(DeltaE(Centre(frame), kCyanInk), 3)
                << int(kind) << " smooth " << smooth << ": " << Centre(frame).name().toStdString();
        }
        const base::Result<ThumbnailPicture> thumbnail = MakeThumbnailPicture(path, 16);
        ASSERT_TRUE(thumbnail);
        EXPECT_LT(DeltaE(Centre(thumbnail->picture), kCyanInk), 3) << int(kind);
    }
}

// Staging on two threads: each makes its own transforms from the one lcms2
// context of the process, and every frame gets its own picture's colours.
TEST_F(ColourTest, FramesStagedOnSeveralThreadsEachGetTheirProfile) {
    const QColor srgb(200, 120, 60);
    ImageFileList list;
    const Space spaces[] = {Space::DisplayP3, Space::AdobeRgb, Space::Rec2020, Space::LinearRec709};
    for (int i = 0; i < 8; ++i) {
        const Space space = spaces[i % 4];
        const QString path =
            Write(i % 2 ? Container::Jpeg : Container::Png, Uniform(Encoded(srgb, space), 64, 48),
                  ProfileBytes(space), u"photo%1"_s.arg(i));
        list.Append({{path}, 64, 48});
    }
    const QString work = Path(u"work"_s);
    QDir().mkpath(work);
    RecordingHost host;
    ASSERT_EQ(StageFrames(list, {32, 24}, {}, work, host, 2).frames, 8);
    for (int i = 0; i < 8; ++i) {
        const QImage frame(QDir(work).filePath(u"%1.jpg"_s.arg(i)));
        EXPECT_LT(DeltaE(Centre(frame), srgb), 3) << "frame " << i;
    }
}

// ---------------------------------------------------------------------------
// 16-bit pictures with a linear-light profile are transformed before they
// lose their low bits: a dark ramp keeps its steps instead of a few bands.

TEST_F(ColourTest, SixteenBitLinearPicturesKeepTheirShadows) {
    // Linear light from 0 to 1 %, which sRGB spreads over its first 26 levels
    // and 8 linear bits over 3.
    constexpr int kWidth = 256;
    QImage rgb(kWidth, 4, QImage::Format_RGBX64);
    QImage grey(kWidth, 4, QImage::Format_Grayscale16);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const quint16 v = quint16(x * 655 / (kWidth - 1));
            rgb.setPixelColor(x, y, QColor::fromRgba64(v, v, v));
            reinterpret_cast<quint16*>(grey.scanLine(y))[x] = v;
        }
    }
    struct Case {
        const char* name;
        Container container;
        const QImage& picture;
        Space space;
    } const cases[] = {
        {"PNG, RGB", Container::Png, rgb, Space::LinearRec709},
        {"PNG, grey", Container::Png, grey, Space::LinearGrey},
        {"TIFF, RGB", Container::Tiff, rgb, Space::LinearRec709},
    };
    for (const Case& c : cases) {
        const QString path = Write(c.container, c.picture, ProfileBytes(c.space), u"ramp"_s);
        const base::Result<QImage> decoded = DecodeImageFile(path);
        ASSERT_TRUE(decoded) << c.name;
        QSet<int> levels;
        for (int x = 0; x < kWidth; ++x) levels.insert(decoded->pixelColor(x, 1).green());
        EXPECT_GE(levels.size(), 24) << c.name << " " << levels.size();
        EXPECT_LE(*std::max_element(levels.begin(), levels.end()), 27) << c.name;
    }
}

// ---------------------------------------------------------------------------
// 8-bit pixels of a matrix-and-curves profile come out as lcms2's own 8-bit
// transform makes them, within one step, over a dense grid of colours
// (including those outside sRGB, which both clip), in RGB and RGBA.

TEST_F(ColourTest, EightBitMatrixProfilesMatchLcms2OnADenseGrid) {
    std::vector<unsigned char> grid;
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3)
                grid.insert(grid.end(), {uchar(r), uchar(g), uchar(b)});
    const std::size_t count = grid.size() / 3;
    const Profile srgb(cmsCreate_sRGBProfile());
    for (const Space space :
         {Space::DisplayP3, Space::AdobeRgb, Space::Rec2020, Space::LinearRec709}) {
        const Profile profile = MakeProfile(space);
        void* reference = cmsCreateTransform(profile.get(), TYPE_RGB_8, srgb.get(), TYPE_RGB_8,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        ASSERT_NE(reference, nullptr) << Name(space);
        std::vector<unsigned char> expected(grid.size());
        cmsDoTransform(reference, grid.data(), expected.data(), cmsUInt32Number(count));
        cmsDeleteTransform(reference);

        const ColourTransform rgb =
            ColourTransform::FromIccProfile(Saved(profile), ColourTransform::Pixels::Rgb8);
        const ColourTransform rgba =
            ColourTransform::FromIccProfile(Saved(profile), ColourTransform::Pixels::Rgba8);
        ASSERT_TRUE(rgb && rgba) << Name(space);
        std::vector<unsigned char> inPlace = grid;
        rgb.Apply(inPlace.data(), inPlace.data(), count);
        std::vector<unsigned char> withAlpha;
        for (std::size_t i = 0; i < count; ++i) {
            withAlpha.insert(withAlpha.end(), grid.begin() + 3 * i, grid.begin() + 3 * i + 3);
            withAlpha.push_back(uchar(i * 7));
        }
        rgba.Apply(withAlpha.data(), withAlpha.data(), count);

        int worst = 0, worstAlpha = 0;
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t c = 0; c < 3; ++c) {
                const int want = expected[3 * i + c];
                worst = std::max({worst, std::abs(inPlace[3 * i + c] - want),
                                  std::abs(withAlpha[4 * i + c] - want)});
            }
            worstAlpha = std::max(worstAlpha, std::abs(withAlpha[4 * i + 3] - uchar(i * 7)));
        }
        EXPECT_LE(worst, 1) << Name(space);
        EXPECT_EQ(worstAlpha, 0) << Name(space);
    }
}

}  // namespace
