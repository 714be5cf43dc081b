// Benchmarks of the image side of a conversion, run by hand (bench/run-imaging):
//   imaging_bench generate DIR       photo-like 4000x3000 JPEGs plus a few broken ones
//   imaging_bench stage DIR          staging 100 photos to 1920x1080: 2 vs 1 threads, vs a bare
//   loop imaging_bench probe DIR          learning the size of 200 files vs a full decode of each
//   imaging_bench memory DIR         staging 4K frames; prints the peak resident size
//   imaging_bench colour DIR         staging 100 photos tagged Display P3 vs untagged, and
//                                    decoding with every pixel through the profile vs without
//   imaging_bench twins DIR          frames of photos converted to Display P3 and linear
//                                    Rec.2020 by jpgicc against jpgicc's sRGB of them and
//                                    against the sRGB originals (PSNR)
#include "bench/framecompare.h"
#include "bench/median.h"
#include "bench/silenthost.h"
#include "convert/framestaging.h"
#include "imagelist/addimages.h"
#include "imaging/colourprofile.h"
#include "imaging/imageprobe.h"
#include "imaging/jpegcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <lcms2.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
// The 194 good photos and 6 broken files make the 200 files that Probe times. Generate builds the
// broken files from the first kBrokenPhotos good ones, so kGoodPhotos must not drop below
// kBrokenPhotos.
constexpr int kGoodPhotos = 194;
constexpr int kBrokenPhotos = 6;

// The index is zero-padded to three digits (7 gives photo007.jpg), so names up to 999 sort in
// numeric order.
QString PhotoPath(const QString& dir, int i) {
    return QDir(dir).filePath(u"photo%1.jpg"_s.arg(i, 3, 10, QChar(u'0')));
}
QString BrokenPath(const QString& dir, int i) {
    return QDir(dir).filePath(u"broken%1.jpg"_s.arg(i));
}

// A file that can't be opened gives the same empty result as an empty file.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Any open failure or short write ends the whole process with status 1, so callers never see a
// failure returned.
void WriteAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "can't write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Gradients, soft waves and per-pixel noise: compresses like a photo.
QByteArray PhotoLikeJpeg(int seed) {
    // One row buffer is reused: each callback call overwrites it and hands back the same pointer.
    std::vector<unsigned char> row(std::size_t(kPhotoWidth) * 3);
    // The seed gives each photo a different start state, and the same seed always gives the same
    // picture.
    quint32 state = 2463534242u + quint32(seed) * 7919u;
    return EncodeJpeg(kPhotoWidth, kPhotoHeight, 92, [&](int y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            // An xorshift step. The state carries on across rows, so the noise does not repeat
            // from one row to the next.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // state % 48 lies in 0..47, so the noise lies in -24..23.
            const int noise = int(state % 48) - 24;
            // A wave of at most ±40, shifted along x by the seed so that photos differ.
            const double wave = 40.0 * std::sin((x + seed * 37) / 90.0) * std::cos(y / 70.0);
            // Red ramps across the width. For example, x = 2000, wave 10 and noise -5 give int(100
            // + 10) - 5 + 20 = 125, clamped to 0..255.
            row[x * 3 + 0] = static_cast<unsigned char>(
                std::clamp(int(x * 200 / kPhotoWidth + wave) + noise + 20, 0, 255));
            // Green ramps down the height and subtracts the wave, so red and green swing in
            // opposite directions.
            row[x * 3 + 1] = static_cast<unsigned char>(
                std::clamp(int(y * 200 / kPhotoHeight - wave) + noise + 30, 0, 255));
            // Blue sits around 128 with twice the wave, ±80 before the noise.
            row[x * 3 + 2] =
                static_cast<unsigned char>(std::clamp(int(128 + wave * 2) + noise, 0, 255));
        }
        return row.data();
    });
}

int Generate(const QString& dir) {
    QDir().mkpath(dir);
    for (int i = 0; i < kGoodPhotos; ++i) {
        // Existing photos are skipped, so a rerun writes only the missing ones. The broken files
        // below are always rewritten.
        if (!QFile::exists(PhotoPath(dir, i))) WriteAll(PhotoPath(dir, i), PhotoLikeJpeg(i));
    }
    // Three cut short, three with junk written into the compressed data.
    for (int i = 0; i < kBrokenPhotos; ++i) {
        // The broken files are cut from photos already on disk, which is why the good photos are
        // written first.
        QByteArray data = ReadAll(PhotoPath(dir, i));
        if (i < 3) {
            // i = 0, 1, 2 keep 50%, 60% and 70% of the bytes.
            data.truncate(data.size() * (5 + i) / 10);
        } else {
            // Every seventh byte over 4000 bytes, starting a third of the way in, is replaced: 572
            // bytes in all. The start of the file is left as it was. This needs data.size() / 3 +
            // 4000 to stay within the data.
            for (qsizetype at = data.size() / 3; at < data.size() / 3 + 4000; at += 7)
                data[at] = char(at * 31);
        }
        WriteAll(BrokenPath(dir, i), data);
    }
    std::printf("generated %d photos and %d broken files in %s\n", kGoodPhotos, kBrokenPhotos,
                qPrintable(dir));
    return 0;
}

ImageFileList StagingList(const QString& dir, int count) {
    ImageFileList list;
    // Each entry carries the fixed 4000 x 3000 size instead of a probed one, so the staging
    // timings leave probing out.
    for (int i = 0; i < count; ++i) list.Append({{PhotoPath(dir, i)}, kPhotoWidth, kPhotoHeight});
    return list;
}

// Each call stages into its own temporary directory, which is removed on return. Only StageFrames
// is timed.
double SecondsToStage(const ImageFileList& list, FrameSize size, int threads) {
    QTemporaryDir work;
    SilentHost host;
    QElapsedTimer timer;
    timer.start();
    StageFrames(list, size, {}, work.path(), host, threads);
    return timer.nsecsElapsed() / 1e9;
}

// The floor: libjpeg-turbo decode, nearest-neighbour scale, encode, write.
void BareFrame(const QString& source, const QString& destination, int width, int height) {
    const QByteArray data = ReadAll(source);
    jpeg_decompress_struct in;
    jpeg_error_mgr inErrors;
    // libjpeg's standard error handler exits the process on a fatal error, so only readable photos
    // may be passed here.
    in.err = jpeg_std_error(&inErrors);
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    jpeg_read_header(&in, TRUE);
    // Asking for RGB output makes each decoded pixel three bytes, which matches the sw * sh * 3
    // buffer.
    in.out_color_space = JCS_RGB;
    jpeg_start_decompress(&in);
    const int sw = int(in.output_width), sh = int(in.output_height);
    std::vector<unsigned char> pixels(std::size_t(sw) * sh * 3);
    // Each call decodes one scanline into its place in the full image, and output_scanline
    // advances by one.
    while (in.output_scanline < in.output_height) {
        JSAMPROW row = pixels.data() + std::size_t(in.output_scanline) * sw * 3;
        jpeg_read_scanlines(&in, &row, 1);
    }
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);

    std::vector<int> columns(width);
    // Source byte offsets per destination column, computed once. For example, sw = 4000, width =
    // 1920 and x = 960 give column 2000, offset 6000. The qint64 keeps x * sw from overflowing
    // int.
    for (int x = 0; x < width; ++x) columns[x] = int(qint64(x) * sw / width) * 3;
    jpeg_compress_struct out;
    jpeg_error_mgr outErrors;
    out.err = jpeg_std_error(&outErrors);
    jpeg_create_compress(&out);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows this buffer with malloc, hence the std::free after the write.
    jpeg_mem_dest(&out, &buffer, &size);
    out.image_width = width;
    out.image_height = height;
    out.input_components = 3;
    out.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before it.
    jpeg_set_defaults(&out);
    jpeg_set_quality(&out, 95, TRUE);
    jpeg_start_compress(&out, TRUE);
    std::vector<unsigned char> line(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        // Nearest source row. For example, y = 540 with sh = 3000 and height = 1080 picks row
        // 1500.
        const unsigned char* src = pixels.data() + std::size_t(qint64(y) * sh / height) * sw * 3;
        for (int x = 0; x < width; ++x) std::memcpy(&line[x * 3], src + columns[x], 3);
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&out, &row, 1);
    }
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);
    WriteAll(destination, QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size)));
    std::free(buffer);
}

int Stage(const QString& dir) {
    constexpr int kCount = 100;
    const ImageFileList list = StagingList(dir, kCount);
    const FrameSize size{1920, 1080};
    // A small staging run first, so the timed runs don't pay for cold reads.
    SecondsToStage(StagingList(dir, 4), size, 1);  // warm the file cache
    const double one = SecondsToStage(list, size, 1);
    const double two = SecondsToStage(list, size, 2);
    QTemporaryDir work;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kCount; ++i)
        BareFrame(PhotoPath(dir, i), QDir(work.path()).filePath(u"%1.jpg"_s.arg(i)), 1920, 1080);
    const double bare = timer.nsecsElapsed() / 1e9;
    std::printf(
        "staging %d photos to 1920x1080: 1 thread %.2f s, 2 threads %.2f s, bare loop %.2f s\n",
        kCount, one, two, bare);
    std::printf("  2 threads / 1 thread          = %.2f  (target <= 0.60)\n", two / one);
    // The bare loop runs on one thread, so it is set against the one-thread time.
    std::printf("  1 thread per frame / bare loop = %.2f  (target <= 1.30)\n", one / bare);
    return 0;
}

int Probe(const QString& dir) {
    QStringList paths;
    for (int i = 0; i < kGoodPhotos; ++i) paths.append(PhotoPath(dir, i));
    // Each insert lands past the earlier ones, so the broken files end up at indexes 5, 35, 65,
    // 95, 125 and 155 of the final list.
    for (int i = 0; i < kBrokenPhotos; ++i) paths.insert(i * 30 + 5, BrokenPath(dir, i));

    QStringList fullRejects;
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : paths) {
        const QByteArray data = ReadAll(path);
        JpegReader reader(data);
        bool ok = reader.ReadHeader().Ok();
        if (ok) {
            try {
                // A file whose header reads but whose data is damaged fails here with JpegError
                // and counts as rejected.
                reader.Decode(1);
            } catch (const JpegError&) {
                ok = false;
            }
        }
        if (!ok) fullRejects.append(path);
    }
    const double full = timer.nsecsElapsed() / 1e9;

    ImageFileList list;
    QStringList probeRejects;
    timer.restart();
    // The second argument of the reject callback is not used. Only the paths are collected, in the
    // order they are reported.
    AddImageFiles(list, paths,
                  [&](const QString& path, const QString&) { probeRejects.append(path); });
    const double probe = timer.nsecsElapsed() / 1e9;

    std::printf(
        "learning the size of %lld files (%d broken): full decode on 1 core %.2f s, adding %.2f "
        "s\n",
        qlonglong(paths.size()), kBrokenPhotos, full, probe);
    std::printf("  adding / full decode = %.2f  (target <= 0.35)\n", probe / full);
    std::printf("  rejected: full decode %lld, adding %lld, same files: %s\n",
                qlonglong(fullRejects.size()), qlonglong(probeRejects.size()),
                fullRejects == probeRejects ? "yes" : "NO");
    // QStringList equality depends on order, so the two rejects lists must match in both content
    // and order for status 0.
    return fullRejects == probeRejects ? 0 : 1;
}

int Memory(const QString& dir) {
    constexpr int kCount = 30;
    SecondsToStage(StagingList(dir, kCount), {3840, 2160}, 2);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is taken as kilobytes, as Linux reports it. It is the peak over the whole process,
    // not only the staging.
    const double megabytes = usage.ru_maxrss / 1024.0;
    std::printf(
        "staging %d photos to 3840x2160 frames on 2 threads: peak resident %.0f MB  (target <= "
        "400)\n",
        kCount, megabytes);
    return 0;
}

// A profile built by lcms2 from primaries and a curve, as ICC bytes.
QByteArray RgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
    const cmsCIExyY d65{0.3127, 0.3290, 1};
    cmsToneCurve* curves[] = {curve, curve, curve};
    const cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    // The function takes ownership of curve: it is freed once the profile has been built from it.
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    // Two passes: a null buffer first gets the size, then the second call fills a buffer of that
    // size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

QByteArray DisplayP3() {
    // A type-4 parametric curve with the sRGB transfer parameters: exponent 2.4, and a linear part
    // of slope 1/12.92 below 0.04045.
    const double srgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return RgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                      cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

QByteArray LinearRec2020() {
    return RgbProfile({{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}},
                      cmsBuildGamma(nullptr, 1.0));
}

// The JPEG with the profile in APP2 markers right after its start.
QByteArray WithProfile(const QByteArray& jpeg, const QByteArray& profile) {
    // 65519 = 65535 (the largest 16-bit segment length) - 2 length bytes - 12 identifier bytes - 2
    // sequence and count bytes.
    constexpr qsizetype kChunk = 65519;
    // Rounds up. A 500-byte profile needs 1 chunk, and 70000 bytes need 2.
    const int count = int((profile.size() + kChunk - 1) / kChunk);
    QByteArray segments;
    for (int i = 0; i < count; ++i) {
        // The length 12 keeps the identifier's terminating NUL. Chunk numbers start at 1, and each
        // chunk also carries the total count.
        const QByteArray payload = QByteArray("ICC_PROFILE", 12) + char(i + 1) + char(count) +
                                   profile.mid(i * kChunk, kChunk);
        // The length field counts its own two bytes and the payload, but not the marker.
        const int length = int(payload.size()) + 2;
        segments += QByteArray("\xff\xe2", 2) + char(length >> 8) + char(length & 0xff) + payload;
    }
    // The segments go straight after the start-of-image marker, ahead of every existing segment.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// The JPEG without its APP2 markers: its numbers read as sRGB.
QByteArray WithoutProfile(const QByteArray& jpeg) {
    QByteArray out = jpeg.left(2);
    qsizetype at = 2;
    // Walks the marker segments after the start of the image until the start of scan (0xDA) or a
    // byte that is not a marker. Everything from there on is copied unchanged.
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xff && uchar(jpeg[at + 1]) != 0xda) {
        const qsizetype length = (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3])) + 2;
        // Every APP2 segment is dropped, whatever it holds. The other segments are copied whole.
        if (uchar(jpeg[at + 1]) != 0xe2) out += jpeg.mid(at, length);
        at += length;
    }
    return out + jpeg.mid(at);
}

// Stages the photos and gives the seconds it took on one thread.
double StagingSeconds(const QStringList& paths, const FrameOptions& options) {
    ImageFileList list;
    for (const QString& path : paths) list.Append({{path}, kPhotoWidth, kPhotoHeight});
    QTemporaryDir work;
    SilentHost host;
    QElapsedTimer timer;
    timer.start();
    // Always on one thread, so the untagged and tagged times differ only by colour handling.
    StageFrames(list, {1920, 1080}, options, work.path(), host, 1);
    return timer.nsecsElapsed() / 1e9;
}

// The pixels of the 1920 x 1080 frame staged from one picture.
QByteArray FrameOf(const QString& path) {
    ImageFileList list;
    list.Append({{path}, kPhotoWidth, kPhotoHeight});
    QTemporaryDir work;
    SilentHost host;
    StageFrames(list, {1920, 1080}, {}, work.path(), host, 1);
    // The first staged frame is named 0.jpg. If staging fails, FramePixels gives empty bytes, and
    // Psnr then gives 0.
    return FramePixels(QDir(work.path()).filePath(u"0.jpg"_s));
}

bool RunJpgicc(const QStringList& arguments) {
    QProcess jpgicc;
    // A missing program makes waitForFinished return false, so this returns false. There is no
    // timeout.
    jpgicc.start(u"jpgicc"_s, arguments);
    return jpgicc.waitForFinished(-1) && jpgicc.exitStatus() == QProcess::NormalExit &&
           jpgicc.exitCode() == 0;
}

int Colour(const QString& dir) {
    constexpr int kCount = 100;
    constexpr int kRuns = 3;
    const QString folder = QDir(dir).filePath(u"colour"_s);
    QDir().mkpath(folder);
    const QByteArray p3 = DisplayP3();
    QStringList untagged, tagged;
    for (int i = 0; i < kCount; ++i) {
        untagged << PhotoPath(dir, i);
        tagged << QDir(folder).filePath(u"p3-%1.jpg"_s.arg(i, 3, 10, QChar(u'0')));
        // Tagged copies are kept in the colour folder and reused on later runs. Existing files are
        // not rebuilt.
        if (!QFile::exists(tagged.last()))
            WriteAll(tagged.last(), WithProfile(ReadAll(untagged.last()), p3));
    }
    // Both sets are warmed, so neither timed set is first to read its files.
    StagingSeconds(untagged.mid(0, 4), {});  // warm the file cache
    StagingSeconds(tagged.mid(0, 4), {});
    for (const bool smooth : {false, true}) {
        std::vector<double> plain, withProfile;
        for (int run = 0; run < kRuns; ++run) {
            // Untagged and tagged runs alternate, and the median of kRuns each is reported, for
            // nearest and smooth scaling alike.
            plain.push_back(StagingSeconds(untagged, {.smoothScaling = smooth}));
            withProfile.push_back(StagingSeconds(tagged, {.smoothScaling = smooth}));
        }
        std::printf("staging %d photos to 1920x1080 (%s): untagged %.2f s, Display P3 %.2f s\n",
                    kCount, smooth ? "smooth" : "nearest", Median(plain), Median(withProfile));
        std::printf("  Display P3 / untagged = %.3f  (target <= 1.10)\n",
                    Median(withProfile) / Median(plain));
    }

    // One frame's pixels through the profile: lcms2's own optimised 8-bit
    // transform against ours.
    const ColourTransform toSrgb =
        ColourTransform::FromIccProfile(p3, ColourTransform::Pixels::Rgb8);
    {
        constexpr std::size_t kFramePixels = std::size_t(1440) * 1080;
        std::vector<unsigned char> frame(kFramePixels * 3);
        // Fills the frame with a spread of byte values derived from the index, so the pixels are
        // not uniform.
        for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = uchar(i * 2654435761u >> 13);
        cmsHPROFILE profile = cmsOpenProfileFromMem(p3.data(), cmsUInt32Number(p3.size()));
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // cmsFLAGS_NOCACHE turns off lcms2's cache of the last pixel, so repeated pixels are not
        // short-cut.
        cmsHTRANSFORM lcms = cmsCreateTransform(profile, TYPE_RGB_8, srgb, TYPE_RGB_8,
                                                INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        std::vector<double> theirs, ours;
        for (int run = 0; run < 7; ++run) {
            // Both transforms take turns within each of seven rounds, and the medians are
            // compared.
            for (const bool own : {false, true}) {
                QElapsedTimer timer;
                timer.start();
                for (std::size_t row = 0; row < 1080; ++row) {
                    unsigned char* at = frame.data() + row * 1440 * 3;
                    // Both transforms work in place, one 1440-pixel row per call, so later rounds
                    // convert pixels that are already converted.
                    if (own)
                        toSrgb.Apply(at, at, 1440);
                    else
                        cmsDoTransform(lcms, at, at, 1440);
                }
                (own ? ours : theirs).push_back(timer.nsecsElapsed() / 1e6);
            }
        }
        cmsDeleteTransform(lcms);
        cmsCloseProfile(srgb);
        cmsCloseProfile(profile);
        std::printf("one 1440x1080 frame through Display P3: lcms2 %.1f ms, ours %.1f ms\n",
                    Median(theirs), Median(ours));
    }

    // The other way: every decoded pixel through the profile, not only the frame's.
    std::vector<double> decodeOnly, decodeAndTransform;
    for (int run = 0; run < kRuns; ++run) {
        for (const bool transform : {false, true}) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < 20; ++i) {
                const QByteArray data = ReadAll(untagged[i]);
                JpegReader reader(data);
                // A photo whose header can't be read ends the benchmark with status 1.
                if (!reader.ReadHeader()) return 1;
                std::vector<unsigned char> out(std::size_t(kPhotoWidth) * 3);
                reader.DecodeRows([&](int, const unsigned char* row) {
                    // Without the transform the callback does nothing, so the first pass times the
                    // decode alone. The transformed row is discarded.
                    if (transform) toSrgb.Apply(row, out.data(), std::size_t(kPhotoWidth));
                });
            }
            (transform ? decodeAndTransform : decodeOnly).push_back(timer.nsecsElapsed() / 1e9);
        }
    }
    std::printf("decoding 20 photos with every pixel through the profile / decoding alone = %.2f\n",
                Median(decodeAndTransform) / Median(decodeOnly));

    return 0;
}

// Accuracy against lcms2's own jpgicc.
int Twins(const QString& dir) {
    const QString folder = QDir(dir).filePath(u"colour"_s);
    QDir().mkpath(folder);
    const QByteArray p3 = DisplayP3();
    const QString p3File = QDir(folder).filePath(u"p3.icc"_s);
    const QString linearFile = QDir(folder).filePath(u"linear2020.icc"_s);
    WriteAll(p3File, p3);
    WriteAll(linearFile, LinearRec2020());
    const struct {
        const char* name;
        QString profile;
    } twins[] = {{"Display P3", p3File}, {"linear Rec.2020", linearFile}};
    const int photos = 3;
    for (const auto& twin : twins) {
        double reference = 0, twinned = 0, asSrgb = 0;
        for (int i = 0; i < photos; ++i) {
            const QString original = PhotoPath(dir, i);
            // The same three file names are overwritten for each photo and each profile.
            const QString converted = QDir(folder).filePath(u"twin.jpg"_s);
            const QString back = QDir(folder).filePath(u"back.jpg"_s);
            const QString stripped = QDir(folder).filePath(u"stripped.jpg"_s);
            // Into the profile, which is embedded; back to sRGB by jpgicc.
            if (!RunJpgicc({u"-o"_s + twin.profile, u"-e"_s, u"-q100"_s, original, converted}) ||
                !RunJpgicc({u"-q100"_s, converted, back})) {
                std::fprintf(stderr, "jpgicc failed (bench/run-colour installs it)\n");
                return 1;
            }
            // The same pixel numbers with no profile, as a viewer without colour management would
            // read them.
            WriteAll(stripped, WithoutProfile(ReadAll(converted)));
            const QByteArray frame = FrameOf(converted);
            // Each PSNR is divided by photos as it is added, so the sums end as averages. A failed
            // frame adds 0 and pulls the average down.
            reference += Psnr(frame, FrameOf(back)) / photos;
            twinned += Psnr(frame, FrameOf(original)) / photos;
            // What ignoring the profile costs, set against the original.
            asSrgb += Psnr(FrameOf(stripped), FrameOf(original)) / photos;
        }
        std::printf("%s twins of %d photos, frames at 1920x1080 (PSNR):\n", twin.name, photos);
        std::printf("  tagged frame vs jpgicc's sRGB of it       %.2f dB\n", reference);
        std::printf("  tagged frame vs the sRGB original         %.2f dB  (target >= 40)\n",
                    twinned);
        std::printf(
            "  the same numbers read as sRGB vs original %.2f dB  (without colour "
            "management)\n",
            asSrgb);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // app.arguments() includes the program name, so a command and a directory make three entries.
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: imaging_bench generate|stage|probe|memory|colour|twins DIR\n");
        return 2;
    }
    const QString& dir = args[2];
    if (args[1] == u"generate"_s) return Generate(dir);
    if (args[1] == u"stage"_s) return Stage(dir);
    if (args[1] == u"probe"_s) return Probe(dir);
    if (args[1] == u"memory"_s) return Memory(dir);
    if (args[1] == u"colour"_s) return Colour(dir);
    if (args[1] == u"twins"_s) return Twins(dir);
    // A command that is not in the list gives status 2, as a usage error does.
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
