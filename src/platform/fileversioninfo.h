#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Name of the ELF section that holds an executable's version resource.
inline constexpr char kVersionInfoSection[] = ".versioninfo";

// Largest version resource: its length field has 16 bits.
inline constexpr qsizetype kMaxVersionInfoSize = 0xFFFF;

// Reads the raw version resource (a VS_VERSIONINFO block) of the executable
// file at `path` from its version section. Throws OsError with the reason
// when the file can't be opened or read (the system's errno), is no
// little-endian ELF file or is damaged (ENOEXEC), or has no version section
// (ENODATA). At most kMaxVersionInfoSize bytes are returned.
QByteArray ReadFileVersionInfo(const QString& path);

}  // namespace platform
