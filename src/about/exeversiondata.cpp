/*
 * Reads an executable's version resource through the platform reader and walks it with
 * QueryVersionValue. The string fields come from the string table named by the first translation,
 * and the fixed file version comes from the root value. A missing translation table throws; a
 * missing fixed version gives a sentinel.
 */
#include "about/exeversiondata.h"

#include <QtEndian>
#include <cerrno>

#include "about/versionquery.h"
#include "platform/fileversioninfo.h"
#include "platform/oserror.h"

namespace about {
namespace {

// Value expected in the first four bytes of the fixed file information.
constexpr quint32 kFixedInfoSignature = 0xFEEF04BD;
// The fixed information must hold at least 52 bytes before any field is read.
constexpr qsizetype kFixedInfoSize = 52;
// Byte offset of the most significant 32 bits of the file version.
constexpr qsizetype kFileVersionMSOffset = 8;

}  // namespace

void GetEXEVersionData(const QString& fileName, TEXEVersionData& data) {
    const QByteArray resource = platform::ReadFileVersionInfo(fileName);
    const std::optional<VersionValue> translations =
        QueryVersionValue(resource, u"\\VarFileInfo\\Translation\\");
    // Each translation is two little-endian 16-bit values, so fewer than 4 bytes means no usable
    // translation and ENODATA is thrown before data is changed.
    if (!translations || translations->bytes.size() < 4) throw platform::OsError(ENODATA);

    // Only the first translation counts: language, then code page.
    const VersionTranslation first{qFromLittleEndian<quint16>(translations->bytes.constData()),
                                   qFromLittleEndian<quint16>(translations->bytes.constData() + 2)};
    // The string table path is the StringFileInfo prefix followed by the key TranslationKey builds
    // from the language and code page.
    const QString table = QStringLiteral("\\StringFileInfo\\") + TranslationKey(first);

    // Each entry name is paired with a pointer to the field it fills, so one loop reads all
    // twelve.
    const std::pair<const char16_t*, QString TEXEVersionData::*> fields[] = {
        {u"\\CompanyName", &TEXEVersionData::CompanyName},
        {u"\\FileDescription", &TEXEVersionData::FileDescription},
        {u"\\FileVersion", &TEXEVersionData::FileVersion},
        {u"\\InternalName", &TEXEVersionData::InternalName},
        {u"\\LegalCopyright", &TEXEVersionData::LegalCopyright},
        {u"\\LegalTrademarks", &TEXEVersionData::LegalTrademarks},
        {u"\\OriginalFileName", &TEXEVersionData::OriginalFileName},
        {u"\\ProductName", &TEXEVersionData::ProductName},
        {u"\\ProductVersion", &TEXEVersionData::ProductVersion},
        {u"\\Comments", &TEXEVersionData::Comments},
        {u"\\PrivateBuild", &TEXEVersionData::PrivateBuild},
        {u"\\SpecialBuild", &TEXEVersionData::SpecialBuild},
    };
    for (const auto& [entry, field] : fields) {
        const std::optional<VersionValue> value =
            QueryVersionValue(resource, table + QString::fromUtf16(entry));
        // An entry the table lacks leaves its field as it was.
        if (value) data.*field = VersionText(*value);
    }
}

quint32 ReadFixedFileVersionMS(const QString& fileName) {
    // Returned when the file can't be read or the fixed information is absent, too short or
    // without the signature.
    constexpr quint32 kUnreadable = 0xFFFFFFFF;
    QByteArray resource;
    // Only OsError is caught here; read failures become the sentinel instead of an exception.
    try {
        resource = platform::ReadFileVersionInfo(fileName);
    } catch (const platform::OsError&) {
        return kUnreadable;
    }
    const std::optional<VersionValue> fixed = QueryVersionValue(resource, u"\\");
    if (!fixed || fixed->bytes.size() < kFixedInfoSize ||
        qFromLittleEndian<quint32>(fixed->bytes.constData()) != kFixedInfoSignature)
        return kUnreadable;
    return qFromLittleEndian<quint32>(fixed->bytes.constData() + kFileVersionMSOffset);
}

}  // namespace about
