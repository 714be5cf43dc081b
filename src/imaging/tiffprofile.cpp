#include "imaging/tiffprofile.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The file's bytes as libtiff reads them.
struct MemoryFile {
    QByteArrayView data;
    toff_t at = 0;
};

tsize_t Read(thandle_t handle, tdata_t out, tsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t total = toff_t(file->data.size());
    const toff_t length = std::min<toff_t>(toff_t(size), file->at < total ? total - file->at : 0);
    std::memcpy(out, file->data.data() + file->at, length);
    file->at += length;
    return tsize_t(length);
}

tsize_t Write(thandle_t, tdata_t, tsize_t) {
    return 0;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t base = whence == SEEK_CUR   ? file->at
                        : whence == SEEK_END ? toff_t(file->data.size())
                                             : 0;
    file->at = base + offset;
    return file->at;
}

int Close(thandle_t) {
    return 0;
}

toff_t Size(thandle_t handle) {
    return toff_t(static_cast<MemoryFile*>(handle)->data.size());
}

struct TiffClose {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

}  // namespace

QByteArray TiffIccProfile(QByteArrayView data) {
    // Other data is not handed to libtiff at all, so it says nothing about it.
    if (!data.startsWith("II") && !data.startsWith("MM")) return {};
    MemoryFile file{data};
    // "m": the data is not mapped; only the first directory is read.
    const std::unique_ptr<TIFF, TiffClose> tiff(
        TIFFClientOpen("", "rm", &file, Read, Write, Seek, Close, Size, nullptr, nullptr));
    if (!tiff) return {};
    uint32_t length = 0;
    void* profile = nullptr;
    if (!TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &length, &profile) || !profile) return {};
    return QByteArray(static_cast<const char*>(profile), qsizetype(length));
}
