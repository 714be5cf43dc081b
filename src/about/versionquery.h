#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace about {

// One entry of the translation table: a language identifier and a code page.
struct VersionTranslation {
    quint16 language = 0;
    quint16 codePage = 0;
};

// The eight lower-case hex digits that name the string table of
// `translation`: the language, then the code page ("040904e4").
QString TranslationKey(VersionTranslation translation);

// The value of one block of a version resource.
struct VersionValue {
    QByteArrayView bytes;  // the value as stored (may be empty)
    bool isText = false;   // wType 1: zero-terminated UTF-16LE text
};

// Finds the block named by `subBlock` in the VS_VERSIONINFO block `resource`,
// as the platform's version query does: the path's parts are separated by
// backslashes (empty parts, such as a leading or trailing backslash, are
// skipped), each part names a child of the block before it, names match
// without regard to case, and "\" alone is the root, whose value is the fixed
// file information. Answers nothing when a part is absent or the structure
// is damaged on the way; never reads outside `resource`.
std::optional<VersionValue> QueryVersionValue(QByteArrayView resource, QStringView subBlock);

// The text of a text value: up to its first zero character.
QString VersionText(const VersionValue& value);

}  // namespace about
