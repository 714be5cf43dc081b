#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <utility>

#include "about/versionquery.h"

namespace about {

// The strings of one language, named by the eight hex digits of its
// translation ("040904e4").
struct VersionStringTable {
    QString key;
    QList<std::pair<QString, QString>> strings;  // entry name, text; in this order
};

// What a version resource holds.
struct VersionResourceContent {
    std::array<quint16, 4> fileVersion{};     // major, minor, release, build
    std::array<quint16, 4> productVersion{};  // likewise
    bool hasFixedInfo = true;                 // false leaves the fixed file information out
    QList<VersionStringTable> stringTables;
    QList<VersionTranslation> translations;  // none: no VarFileInfo block
};

// Lays out `content` as a VS_VERSIONINFO block: the fixed file information
// (VS_FIXEDFILEINFO), a StringFileInfo block with one StringTable per entry of
// stringTables, and a VarFileInfo block with the Translation table. Every
// block is wLength, wValueLength, wType, a zero-terminated UTF-16LE key and
// its value, with the value and every child starting on a 32-bit boundary.
// Throws std::length_error when the result exceeds the 65535 bytes a block
// can describe.
QByteArray WriteVersionResource(const VersionResourceContent& content);

}  // namespace about
