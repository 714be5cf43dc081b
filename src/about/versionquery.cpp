/*
 * Walks a version resource in memory without copying it. ParseBlock reads one block's header, key
 * and value bounds. FindChild scans a parent's children for a name, and QueryVersionValue follows
 * a backslash path down from the root. Every offset is checked against the enclosing block's end
 * before it is read, so a bad length ends the search with no value. Returned values are views into
 * the caller's bytes.
 */
#include "about/versionquery.h"

#include <QList>
#include <QtEndian>

namespace about {
namespace {

constexpr qsizetype kHeaderSize = 6;  // wLength, wValueLength, wType

// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
qsizetype Align32(qsizetype offset) {
    return (offset + 3) & ~qsizetype(3);
}

quint16 U16(QByteArrayView data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}

struct Block {
    QString key;
    qsizetype end = 0;  // one past the block's last byte
    qsizetype childrenBegin = 0;
    VersionValue value;
};

// The block that starts at `begin` and must end by `limit`.
std::optional<Block> ParseBlock(QByteArrayView data, qsizetype begin, qsizetype limit) {
    if (limit - begin < kHeaderSize) return std::nullopt;
    const quint16 length = U16(data, begin);
    // A block must be at least a header long and must fit inside its parent, so a bad wLength
    // can't make later reads run past the parent.
    if (length < kHeaderSize || length > limit - begin) return std::nullopt;
    Block block;
    block.end = begin + length;
    const quint16 valueLength = U16(data, begin + 2);
    block.value.isText = U16(data, begin + 4) == 1;

    qsizetype at = begin + kHeaderSize;
    for (;; at += 2) {
        // Key characters take two bytes each; a key whose terminating zero doesn't fit inside the
        // block invalidates the block.
        if (block.end - at < 2) return std::nullopt;  // key without its terminating zero
        const quint16 c = U16(data, at);
        if (c == 0) break;
        block.key.append(QChar(c));
    }
    // The value starts at the 32-bit boundary after the key's terminator. The clamp gives a block
    // holding only a header and key an empty value instead of an out-of-range one.
    const qsizetype valueBegin = qMin(Align32(at + 2), block.end);
    // wValueLength counts characters for text and bytes otherwise, so a text length of 5 covers 10
    // bytes.
    const qsizetype valueSize = block.value.isText ? qsizetype(valueLength) * 2 : valueLength;
    const qsizetype valueEnd = qMin(valueBegin + valueSize, block.end);
    block.value.bytes = data.sliced(valueBegin, valueEnd - valueBegin);
    // With no value, children follow the key padding directly; otherwise they follow the value,
    // realigned and clamped to the block.
    block.childrenBegin = valueLength == 0 ? valueBegin : qMin(Align32(valueEnd), block.end);
    return block;
}

std::optional<Block> FindChild(QByteArrayView data, const Block& parent, QStringView key) {
    for (qsizetype at = parent.childrenBegin; at < parent.end;) {
        std::optional<Block> child = ParseBlock(data, at, parent.end);
        if (!child) return std::nullopt;
        if (child->key.compare(key, Qt::CaseInsensitive) == 0) return child;
        // Siblings start on 32-bit boundaries, so the next one begins at the aligned end of this
        // one.
        at = Align32(child->end);
    }
    return std::nullopt;
}

}  // namespace

std::optional<VersionValue> QueryVersionValue(QByteArrayView resource, QStringView subBlock) {
    std::optional<Block> block = ParseBlock(resource, 0, resource.size());
    // The root's name must match exactly, unlike child names, which match without regard to case.
    if (!block || block->key != u"VS_VERSION_INFO") return std::nullopt;
    for (const QStringView part : subBlock.split(u'\\', Qt::SkipEmptyParts)) {
        block = FindChild(resource, *block, part);
        if (!block) return std::nullopt;
    }
    return block->value;
}

QString TranslationKey(VersionTranslation translation) {
    // Each field is four lower-case hex digits, zero-padded: language 0x409 with code page 0x4e4
    // gives "040904e4".
    return QStringLiteral("%1%2")
        .arg(translation.language, 4, 16, QLatin1Char('0'))
        .arg(translation.codePage, 4, 16, QLatin1Char('0'));
}

QString VersionText(const VersionValue& value) {
    QString text;
    // Stops at a zero character or when fewer than two bytes remain, so unterminated text uses
    // every whole pair and drops an odd trailing byte.
    for (qsizetype at = 0; at + 2 <= value.bytes.size(); at += 2) {
        const quint16 c = U16(value.bytes, at);
        if (c == 0) break;
        text.append(QChar(c));
    }
    return text;
}

}  // namespace about
