/*
 * Builds a version resource from the bottom up. Block lays out one block and patches its total
 * length in last; StringBlock and FixedInfo produce the leaves. WriteVersionResource nests string
 * tables under StringFileInfo and the translation list under VarFileInfo, all below the root. Each
 * child is finished before its parent embeds it, so every length is known when it is written. The
 * layout is the one ParseBlock in versionquery walks.
 */
#include "about/versionresourcewriter.h"

#include <QtEndian>
#include <stdexcept>

namespace about {
namespace {

// These constants fill the fixed-information fields that FixedInfo writes, and mark text and
// binary block types.
constexpr quint32 kFixedInfoSignature = 0xFEEF04BD;
constexpr quint32 kFixedInfoStructVersion = 0x00010000;
constexpr quint32 kFileFlagsMask = 0x3F;
constexpr quint32 kFileOsNtWindows32 = 0x00040004;
constexpr quint32 kFileTypeApp = 1;
constexpr quint16 kBinary = 0;
constexpr quint16 kText = 1;

void Append16(QByteArray& out, quint16 v) {
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}

void Append32(QByteArray& out, quint32 v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

// Writes UTF-16 code units little-endian, then a zero terminator; characters outside the basic
// plane are already surrogate pairs in a QString.
void AppendText(QByteArray& out, const QString& text) {
    for (const QChar c : text) Append16(out, c.unicode());
    Append16(out, 0);
}

void PadTo32Bits(QByteArray& out) {
    while (out.size() % 4 != 0) out.append('\0');
}

// One block: header, key, value and children, each child 32-bit aligned.
// `valueLength` is counted in characters for text and in bytes otherwise.
QByteArray Block(const QString& key, quint16 type, const QByteArray& value, quint16 valueLength,
                 const QList<QByteArray>& children = {}) {
    QByteArray out;
    // A placeholder, because the length is known only once the key, value and children are
    // appended.
    Append16(out, 0);  // wLength, set below
    Append16(out, valueLength);
    Append16(out, type);
    AppendText(out, key);
    // The value starts on a 4-byte boundary after the key. For the root, 6 header bytes plus 32
    // key bytes make 38, padded to 40.
    PadTo32Bits(out);
    out += value;
    for (const QByteArray& child : children) {
        // Padding is added before each child and not after the last one, so a block's length
        // excludes trailing padding. Readers therefore align each sibling's end, as FindChild
        // does.
        PadTo32Bits(out);
        out += child;
    }
    if (out.size() > 0xFFFF) throw std::length_error("version resource block too long");
    // Patches the real length into the first two bytes once the size is known to fit in 16 bits.
    qToLittleEndian(static_cast<quint16>(out.size()), out.data());
    return out;
}

QByteArray StringBlock(const QString& name, const QString& text) {
    QByteArray value;
    AppendText(value, text);
    // The value length counts characters including the terminator: "2.6" gives 4, while the value
    // takes 8 bytes.
    return Block(name, kText, value, static_cast<quint16>(text.size() + 1));
}

QByteArray FixedInfo(const VersionResourceContent& content) {
    // The high word holds major and minor, the low word release and build: {2, 6, 0, 0} gives
    // 0x00020006 and 0.
    const auto high = [](const std::array<quint16, 4>& v) { return quint32(v[0]) << 16 | v[1]; };
    const auto low = [](const std::array<quint16, 4>& v) { return quint32(v[2]) << 16 | v[3]; };
    QByteArray out;
    // Thirteen 32-bit fields, 52 bytes, in the order the fixed-information structure lays them
    // out; the flags, subtype and date fields are zero.
    for (const quint32 v : {kFixedInfoSignature, kFixedInfoStructVersion, high(content.fileVersion),
                            low(content.fileVersion), high(content.productVersion),
                            low(content.productVersion), kFileFlagsMask, quint32{0},
                            kFileOsNtWindows32, kFileTypeApp, quint32{0}, quint32{0}, quint32{0}})
        Append32(out, v);
    return out;
}

}  // namespace

QByteArray WriteVersionResource(const VersionResourceContent& content) {
    QList<QByteArray> children;
    // A table with no strings is still written, as a block with only a key.
    if (!content.stringTables.isEmpty()) {
        QList<QByteArray> tables;
        for (const VersionStringTable& table : content.stringTables) {
            QList<QByteArray> strings;
            for (const auto& [name, text] : table.strings) strings.append(StringBlock(name, text));
            // Tables carry no value (length 0), so their strings start right after the key
            // padding.
            tables.append(Block(table.key, kText, {}, 0, strings));
        }
        children.append(Block(QStringLiteral("StringFileInfo"), kText, {}, 0, tables));
    }
    if (!content.translations.isEmpty()) {
        QByteArray table;
        for (const VersionTranslation t : content.translations) {
            Append16(table, t.language);
            Append16(table, t.codePage);
        }
        // The Translation value length is in bytes, 4 per entry.
        const QByteArray var = Block(QStringLiteral("Translation"), kBinary, table,
                                     static_cast<quint16>(table.size()));
        children.append(Block(QStringLiteral("VarFileInfo"), kText, {}, 0, {var}));
    }
    // Without fixed information, the root's wValueLength is 0 and its children follow the key
    // directly.
    const QByteArray fixed = content.hasFixedInfo ? FixedInfo(content) : QByteArray();
    return Block(QStringLiteral("VS_VERSION_INFO"), kBinary, fixed,
                 static_cast<quint16>(fixed.size()), children);
}

}  // namespace about
