#include "about/versionquery.h"
#include "fuzzbodies.h"

#include <algorithm>

namespace fuzzing {

void FuzzVersionQuery(const std::uint8_t* data, std::size_t size) {
    // Up to the first zero byte: the path asked for (Latin-1); the rest: the resource.
    const std::uint8_t* end = data + size;
    const std::uint8_t* zero = std::find(data, end, std::uint8_t{0});
    const QString path = QString::fromLatin1(reinterpret_cast<const char*>(data), zero - data);
    const std::uint8_t* begin = zero == end ? end : zero + 1;
    // A copy of its own, so that AddressSanitizer sees every read past its end.
    const QByteArray resource(reinterpret_cast<const char*>(begin), end - begin);

    for (const QString& subBlock :
         {path, QStringLiteral("\\"), QStringLiteral("\\VarFileInfo\\Translation")}) {
        const std::optional<about::VersionValue> value =
            about::QueryVersionValue(QByteArrayView(resource), subBlock);
        if (!value) continue;
        const char* first = value->bytes.data();
        FuzzCheck(value->bytes.isEmpty() ||
                      (first >= resource.constData() &&
                       first + value->bytes.size() <= resource.constData() + resource.size()),
                  "a value outside the resource");
        if (value->isText) about::VersionText(*value);
    }
}

}  // namespace fuzzing
