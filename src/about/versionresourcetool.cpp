// Build step: writes the C++ source that puts an executable's version
// resource into its version section.
//
//   imagoreel-versionres OUTPUT FILEVERSION PRODUCTVERSION TRANSLATION [NAME=TEXT]...
//
// FILEVERSION and PRODUCTVERSION are up to four dot-separated numbers
// (2.6.0.0), TRANSLATION is the language and code page as eight hex digits
// (040904e4), and each NAME=TEXT becomes one string of that language.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <optional>

#include "about/versionresourcewriter.h"
#include "platform/fileversioninfo.h"

namespace {

// Missing parts stay zero, so "2.6" gives {2, 6, 0, 0}. Each part must be a decimal number from 0
// to 65535, so an empty string or "2..6" is rejected.
std::optional<std::array<quint16, 4>> ParseVersion(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 4) return std::nullopt;
    std::array<quint16, 4> version{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        version[i] = parts[i].toUShort(&ok);
        if (!ok) return std::nullopt;
    }
    return version;
}

std::optional<about::VersionTranslation> ParseTranslation(const QString& text) {
    bool languageOk = false;
    bool codePageOk = false;
    // Both halves are parsed before the length check at the next step, which rejects texts such as
    // "0409e4" even when both halves parse. "040904e4" gives language 0x0409 and code page 0x04e4.
    const about::VersionTranslation t{text.left(4).toUShort(&languageOk, 16),
                                      text.mid(4).toUShort(&codePageOk, 16)};
    if (text.size() != 8 || !languageOk || !codePageOk) return std::nullopt;
    return t;
}

// Writes the resource as a decimal byte array placed in the platform's version section with 4-byte
// alignment. The used attribute keeps the array even though no code refers to it.
QByteArray SourceFor(const QByteArray& resource) {
    QByteArray source =
        "// Written by imagoreel-versionres at build time: this executable's version\n"
        "// resource, which the program reads from its own file at run time.\n"
        "[[gnu::used, gnu::section(\"";
    source += platform::kVersionInfoSection;
    source += "\"), gnu::aligned(4)]]\nextern const unsigned char imagoreel_version_resource[] = {";
    for (qsizetype i = 0; i < resource.size(); ++i) {
        // Starts a new indented line every 16 bytes.
        source += i % 16 == 0 ? "\n   " : "";
        // The quint8 cast makes bytes above 127 print as 128 to 255 instead of negative numbers.
        source += ' ' + QByteArray::number(quint8(resource[i])) + ',';
    }
    source += "\n};\n";
    return source;
}

int Fail(const char* message) {
    std::fprintf(stderr, "imagoreel-versionres: %s\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5)
        return Fail("usage: OUTPUT FILEVERSION PRODUCTVERSION TRANSLATION [NAME=TEXT]...");
    const auto fileVersion = ParseVersion(QString::fromLocal8Bit(argv[2]));
    const auto productVersion = ParseVersion(QString::fromLocal8Bit(argv[3]));
    const auto translation = ParseTranslation(QString::fromLocal8Bit(argv[4]));
    if (!fileVersion || !productVersion) return Fail("a version is not up to four numbers");
    if (!translation) return Fail("the translation is not eight hex digits");

    about::VersionResourceContent content;
    content.fileVersion = *fileVersion;
    content.productVersion = *productVersion;
    content.translations = {*translation};
    about::VersionStringTable table{about::TranslationKey(*translation), {}};
    // Strings come from the fifth argument on and keep their order. Only the first "=" splits, so
    // the text may itself contain "=". A missing "=" (-1) or an empty name (0) is rejected.
    for (int i = 5; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals <= 0) return Fail("a string is not NAME=TEXT");
        table.strings.append({argument.left(equals), argument.mid(equals + 1)});
    }
    content.stringTables = {table};

    QByteArray resource;
    try {
        // Throws std::length_error when a block would exceed 65535 bytes; the message is reported
        // and the tool exits with 1.
        resource = about::WriteVersionResource(content);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    QSaveFile out(QFile::decodeName(argv[1]));
    // QSaveFile replaces the output only on a successful commit, so a failed write leaves any
    // earlier output file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(SourceFor(resource)) < 0 || !out.commit())
        return Fail(out.errorString().toLocal8Bit().constData());
    return 0;
}
