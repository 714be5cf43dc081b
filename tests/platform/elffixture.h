#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Writes an ELF object file at `path` whose only content section is called
// `sectionName` and holds `bytes`. `format` is an objcopy target such as
// "elf64-little", "elf32-little" or "elf64-big". Made by the system's objcopy,
// so the file is laid out as the real tools lay it out. Fails the current
// test when objcopy fails.
void WriteElfWithSection(const QString& path, const QByteArray& bytes,
                         const QString& sectionName = QStringLiteral(".versioninfo"),
                         const QString& format = QStringLiteral("elf64-little"));

}  // namespace testsupport
