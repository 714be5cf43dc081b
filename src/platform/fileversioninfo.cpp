/*
 * Finds an executable's version section by reading ELF headers piece by piece rather than the
 * whole file. FileReader owns one read-only descriptor and returns bounds-checked byte ranges.
 * ReadFileVersionInfo reads the identification bytes, picks the 32- or 64-bit layout, loads the
 * section header table and the section name table, then compares each section's name until one
 * matches.
 */
#include "platform/fileversioninfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>

#include "platform/oserror.h"

namespace platform {
namespace {

constexpr quint32 kSectionTypeNoBits = 8;                // SHT_NOBITS: no bytes in the file
constexpr quint64 kMaxNameTableSize = 16 * 1024 * 1024;  // far above any real executable

// Reads byte ranges of an open file; a range outside the file means the ELF
// structure is damaged.
class FileReader {
public:
    explicit FileReader(const QString& path) {
        // O_NONBLOCK keeps the open from hanging on a FIFO, which the regular-file check below
        // then rejects.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) throw OsError(errno);
        struct stat info {};
        if (::fstat(fd_, &info) != 0) {
            const int error = errno;
            ::close(fd_);
            throw OsError(error);
        }
        if (!S_ISREG(info.st_mode)) {
            ::close(fd_);
            throw OsError(S_ISDIR(info.st_mode) ? EISDIR : ENOEXEC);
        }
        size_ = static_cast<quint64>(info.st_size);
    }
    ~FileReader() { ::close(fd_); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    QByteArray Bytes(quint64 offset, quint64 count) const {
        // Count is checked against the size first, then offset against what remains, so offset +
        // count is never computed and can't overflow: in a 100-byte file, offset 90 with count 20
        // fails because 90 > 80.
        if (count > size_ || offset > size_ - count) throw OsError(ENOEXEC);
        QByteArray bytes(static_cast<qsizetype>(count), '\0');
        quint64 done = 0;
        while (done < count) {
            const ssize_t n =
                ::pread(fd_, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw OsError(errno);
            if (n == 0) throw OsError(ENOEXEC);  // the file shrank while being read
            done += static_cast<quint64>(n);
        }
        return bytes;
    }

private:
    int fd_ = -1;
    quint64 size_ = 0;
};

quint16 U16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 U32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint64 U64(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint64>(b.constData() + at);
}

struct Section {
    quint32 nameOffset = 0;
    quint32 type = 0;
    quint64 offset = 0;
    quint64 size = 0;
};

// The field offsets of the ELF file header and section headers for 32- and
// 64-bit files.
struct ElfLayout {
    qsizetype headerSize, shoff, shentsize, shnum, shstrndx;
    qsizetype sectionHeaderSize, sectionOffset, sectionSize;
    bool is64;
};
constexpr ElfLayout kElf32{52, 0x20, 0x2E, 0x30, 0x32, 40, 0x10, 0x14, false};
constexpr ElfLayout kElf64{64, 0x28, 0x3A, 0x3C, 0x3E, 64, 0x18, 0x20, true};

Section SectionAt(const QByteArray& table, qsizetype at, const ElfLayout& elf) {
    Section s;
    s.nameOffset = U32(table, at);
    s.type = U32(table, at + 4);
    s.offset = elf.is64 ? U64(table, at + elf.sectionOffset) : U32(table, at + elf.sectionOffset);
    s.size = elf.is64 ? U64(table, at + elf.sectionSize) : U32(table, at + elf.sectionSize);
    return s;
}

}  // namespace

QByteArray ReadFileVersionInfo(const QString& path) {
    const FileReader file(path);

    const QByteArray ident = file.Bytes(0, 16);
    // ident[4] is the class (1 for 32-bit, 2 for 64-bit) and ident[5] the data encoding, of which
    // only 1, little-endian, is accepted.
    if (!ident.startsWith("\x7f"
                          "ELF") ||
        (ident[4] != 1 && ident[4] != 2) || ident[5] != 1)
        throw OsError(ENOEXEC);
    const ElfLayout& elf = ident[4] == 2 ? kElf64 : kElf32;

    const QByteArray header = file.Bytes(0, elf.headerSize);
    const quint64 tableOffset = elf.is64 ? U64(header, elf.shoff) : U32(header, elf.shoff);
    const quint16 entrySize = U16(header, elf.shentsize);
    const quint16 count = U16(header, elf.shnum);
    const quint16 namesIndex = U16(header, elf.shstrndx);
    // With no section headers there is nothing to search.
    if (count == 0) throw OsError(ENODATA);
    // An entry smaller than the layout's section header would let SectionAt read past it; a larger
    // entry is allowed and its extra bytes are skipped.
    if (entrySize < elf.sectionHeaderSize || namesIndex >= count) throw OsError(ENOEXEC);

    // count × entrySize is at most 65535 × 65535, well inside 64 bits, and Bytes rejects a table
    // lying outside the file.
    const QByteArray table = file.Bytes(tableOffset, quint64(count) * entrySize);
    const Section namesSection = SectionAt(table, qsizetype(namesIndex) * entrySize, elf);
    if (namesSection.size > kMaxNameTableSize) throw OsError(ENOEXEC);
    const QByteArray names = file.Bytes(namesSection.offset, namesSection.size);

    // The wanted name including its terminating zero byte.
    const QByteArrayView wanted(kVersionInfoSection, sizeof kVersionInfoSection);
    for (quint16 i = 0; i < count; ++i) {
        const Section s = SectionAt(table, qsizetype(i) * entrySize, elf);
        // A name offset past the table skips the section; otherwise the slice is cut at the
        // table's end, so a name running off the end compares short and fails, and the zero byte
        // keeps ".versioninfo2" from matching.
        if (s.nameOffset > quint64(names.size()) ||
            QByteArrayView(names)
                    .sliced(s.nameOffset)
                    .first(qMin(wanted.size(), names.size() - qsizetype(s.nameOffset))) != wanted)
            continue;
        // A matching section that takes no space in the file holds no resource.
        if (s.type == kSectionTypeNoBits) throw OsError(ENODATA);
        // Only the first matching section is used, and no more than kMaxVersionInfoSize bytes of
        // it.
        return file.Bytes(s.offset, qMin<quint64>(s.size, kMaxVersionInfoSize));
    }
    throw OsError(ENODATA);
}

}  // namespace platform
