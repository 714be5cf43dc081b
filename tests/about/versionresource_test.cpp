/*
 * Runs the version-resource code end to end. WriteVersionResource builds a VS_VERSIONINFO block,
 * the fixture wraps it as a section of an ELF file, and GetEXEVersionData, DeriveIdentity and
 * ReadFixedFileVersionMS read it back. String values are looked up in the table of the first
 * translation only, and absent entries leave their fields unchanged. A missing or unusable
 * resource raises platform::OsError with an errno code. The writer's bytes are also checked at
 * fixed offsets, the raw query is fed cut and corrupted buffers, and the built program's own
 * resource must match the identity given to the build.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>

#include "about/exeversiondata.h"
#include "about/identity.h"
#include "about/versionquery.h"
#include "about/versionresourcewriter.h"
#include "platform/elffixture.h"
#include "platform/oserror.h"
#include "support/testpaths.h"

using namespace Qt::StringLiterals;
using about::TEXEVersionData;
using about::VersionResourceContent;
using about::VersionStringTable;
using about::VersionTranslation;

namespace {

// Language 0x0409 with code page 0x04E4, which gives the table name "040904e4" used below.
constexpr VersionTranslation kUsEnglish1252{0x0409, 0x04E4};

// The twelve string names, in the same order as the fields compared in ReadsEveryFieldInItsOrder;
// the non-ASCII comment checks that such text is read back intact.
QList<std::pair<QString, QString>> EveryEntry(const QString& company) {
    return {{u"CompanyName"_s, company},       {u"FileDescription"_s, u"Description"_s},
            {u"FileVersion"_s, u"2.6.0.0"_s},  {u"InternalName"_s, u"imagoreel"_s},
            {u"LegalCopyright"_s, u"(C)"_s},   {u"LegalTrademarks"_s, u"TM"_s},
            {u"OriginalFileName"_s, u"o"_s},   {u"ProductName"_s, u"Imagoreel"_s},
            {u"ProductVersion"_s, u"2.6"_s},   {u"Comments"_s, u"Ein Kommentar äöü"_s},
            {u"PrivateBuild"_s, u"private"_s}, {u"SpecialBuild"_s, u"special"_s}};
}

VersionResourceContent ProgramLike() {
    VersionResourceContent content;
    content.fileVersion = {2, 6, 0, 0};
    content.productVersion = {2, 6, 0, 0};
    content.translations = {kUsEnglish1252};
    // The table name matches the only translation, so a lookup by the first translation finds it.
    content.stringTables = {{u"040904e4"_s, EveryEntry(u"ZELPRAM"_s)}};
    return content;
}

class VersionResourceTest : public ::testing::Test {
protected:
    // An executable-like file carrying `content` as its version resource.
    QString FileWith(const VersionResourceContent& content) {
        // Each call writes a new numbered file, so one test may create several files in the same
        // temporary directory.
        const QString path = dir_.filePath(QString::number(++count_));
        testsupport::WriteElfWithSection(path, about::WriteVersionResource(content));
        return path;
    }

    QTemporaryDir dir_;
    int count_ = 0;
};

TEST_F(VersionResourceTest, ReadsEveryFieldInItsOrder) {
    TEXEVersionData data;
    about::GetEXEVersionData(FileWith(ProgramLike()), data);
    const QStringList got = {data.CompanyName,      data.FileDescription, data.FileVersion,
                             data.InternalName,     data.LegalCopyright,  data.LegalTrademarks,
                             data.OriginalFileName, data.ProductName,     data.ProductVersion,
                             data.Comments,         data.PrivateBuild,    data.SpecialBuild};
    QStringList expected;
    for (const auto& entry : EveryEntry(u"ZELPRAM"_s)) expected.append(entry.second);
    EXPECT_EQ(got, expected);
}

struct TranslationCase {
    const char* name;
    QList<VersionTranslation> translations;
    QList<VersionStringTable> tables;
    QString expectedCompany;  // empty: no table of the first translation
};

class TranslationTest : public VersionResourceTest,
                        public ::testing::WithParamInterface<TranslationCase> {};

TEST_P(TranslationTest, ReadsTheTableOfTheFirstTranslationOnly) {
    VersionResourceContent content = ProgramLike();
    content.translations = GetParam().translations;
    content.stringTables = GetParam().tables;
    TEXEVersionData data;
    about::GetEXEVersionData(FileWith(content), data);
    EXPECT_EQ(data.CompanyName, GetParam().expectedCompany);
}

// The cases: only the table matching the translation's code page is read, even when another table
// comes first; the first translation wins whatever the order of the tables; an upper-case table
// name is still matched; and no table for the first translation gives an empty company even though
// another table exists.
INSTANTIATE_TEST_SUITE_P(
    Tables, TranslationTest,
    ::testing::Values(TranslationCase{"Unicode_040904b0",
                                      {{0x0409, 0x04B0}},
                                      {{u"040904e4"_s, EveryEntry(u"wrong"_s)},
                                       {u"040904b0"_s, EveryEntry(u"right"_s)}},
                                      u"right"_s},
                      TranslationCase{"SeveralTranslations",
                                      {{0x0407, 0x04E4}, kUsEnglish1252},
                                      {{u"040904e4"_s, EveryEntry(u"second"_s)},
                                       {u"040704e4"_s, EveryEntry(u"first"_s)}},
                                      u"first"_s},
                      TranslationCase{"TableNamedInUpperCase",
                                      {kUsEnglish1252},
                                      {{u"040904E4"_s, EveryEntry(u"ZELPRAM"_s)}},
                                      u"ZELPRAM"_s},
                      TranslationCase{"NoTableForTheFirstTranslation",
                                      {{0x0409, 0x04B0}, kUsEnglish1252},
                                      {{u"040904e4"_s, EveryEntry(u"ZELPRAM"_s)}},
                                      QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionResourceTest, AbsentEntriesLeaveTheirFieldsAsTheyWere) {
    VersionResourceContent content = ProgramLike();
    // Comments is removed from the only table, which leaves eleven entries.
    content.stringTables[0].strings.removeIf([](const auto& e) { return e.first == u"Comments"; });
    TEXEVersionData data;
    data.Comments = u"left alone"_s;
    about::GetEXEVersionData(FileWith(content), data);
    EXPECT_EQ(data.Comments, u"left alone");
    EXPECT_EQ(data.CompanyName, u"ZELPRAM");
    EXPECT_EQ(data.SpecialBuild, u"special");
}

TEST_F(VersionResourceTest, RaisesAnOsErrorAndFillsNothingWithoutUsableResource) {
    const QString noResource = dir_.filePath(u"plain"_s);
    // A file whose one section holds other content and no version resource.
    testsupport::WriteElfWithSection(noResource, "code", u".text"_s);
    VersionResourceContent noTranslations = ProgramLike();
    noTranslations.translations.clear();
    const QString notAStructure = dir_.filePath(u"garbage"_s);
    // Every length field in these bytes reads 0x1111 = 4369, more than the 64 bytes present.
    testsupport::WriteElfWithSection(notAStructure, QByteArray(64, '\x11'));

    // Each case gives the errno it expects: no resource, no file, a resource without translations,
    // and bytes that don't form a structure.
    const struct {
        QString path;
        int code;
    } cases[] = {{noResource, ENODATA},
                 {dir_.filePath(u"missing"_s), ENOENT},
                 {FileWith(noTranslations), ENODATA},
                 {notAStructure, ENODATA}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TEXEVersionData data;
        // This sentinel shows that a failed read writes no field at all, not even part of them.
        data.CompanyName = u"untouched"_s;
        try {
            about::GetEXEVersionData(c.path, data);
            ADD_FAILURE() << "no error raised";
        } catch (const platform::OsError& e) {
            EXPECT_EQ(e.Code(), c.code);
            EXPECT_FALSE(e.Text().isEmpty());
        }
        EXPECT_EQ(data.CompanyName, u"untouched");
        EXPECT_TRUE(data.ProductName.isEmpty());
    }
}

struct IdentityCase {
    const char* name;
    std::array<quint16, 4> fileVersion;
    bool hasFixedInfo;
    QString expectedVersion;
};

class IdentityTest : public VersionResourceTest,
                     public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityTest, VersionIsMajorDotMinorOfTheFixedFileVersion) {
    VersionResourceContent content = ProgramLike();
    content.fileVersion = GetParam().fileVersion;
    content.hasFixedInfo = GetParam().hasFixedInfo;
    const about::AppIdentity identity = about::DeriveIdentity(FileWith(content));
    EXPECT_EQ(identity.version, GetParam().expectedVersion);
    EXPECT_EQ(identity.companyName, u"ZELPRAM");
    EXPECT_EQ(identity.productName, u"Imagoreel");
    EXPECT_EQ(identity.title, u"ZELPRAM - Imagoreel");
}

// The version is the top two 16-bit words of the fixed file version; without fixed info
// ReadFixedFileVersionMS gives 0xFFFFFFFF, whose halves print as 65535.65535.
INSTANTIATE_TEST_SUITE_P(
    Versions, IdentityTest,
    ::testing::Values(IdentityCase{"Program", {2, 6, 0, 0}, true, u"2.6"_s},
                      IdentityCase{"ReleaseAndBuildIgnored", {10, 0, 3, 7}, true, u"10.0"_s},
                      IdentityCase{"Unsigned", {65534, 40000, 1, 1}, true, u"65534.40000"_s},
                      IdentityCase{"NoFixedVersion", {2, 6, 0, 0}, false, u"65535.65535"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionResourceTest, FixedVersionWithoutItsSignatureCantBeRead) {
    QByteArray resource = about::WriteVersionResource(ProgramLike());
    // The signature is stored little-endian, so clearing its first byte turns 0xFEEF04BD into
    // 0xFEEF0400.
    resource[40] = 0;  // first byte of the signature 0xFEEF04BD
    const QString path = dir_.filePath(u"unsigned"_s);
    testsupport::WriteElfWithSection(path, resource);
    EXPECT_EQ(about::ReadFixedFileVersionMS(path), 0xFFFFFFFFu);
    EXPECT_EQ(about::DeriveIdentity(path).version, u"65535.65535");
}

// The layout as the structure's public description gives it, byte for byte,
// so that the writer and the reader can't agree on a private mistake.
TEST(VersionResourceWriter, LaysOutTheBlocksAsDescribed) {
    VersionResourceContent content;
    content.fileVersion = {2, 6, 1, 9};
    content.productVersion = {2, 6, 0, 0};
    content.stringTables = {{u"040904e4"_s, {{u"A"_s, u"xy"_s}}}};
    content.translations = {kUsEnglish1252};
    const QByteArray r = about::WriteVersionResource(content);
    // Lengths and fields in the block are little-endian, and keys are UTF-16.
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(r.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(r.constData() + at); };
    const auto key = [&](int at, int chars) {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(r.constData() + at), chars);
    };

    // VS_VERSIONINFO: header, key, padding to 40, VS_FIXEDFILEINFO of 52 bytes.
    EXPECT_EQ(u16(0), r.size());
    // wValueLength is the 52-byte fixed info and wType 0 marks binary data.
    EXPECT_EQ(u16(2), 52);
    EXPECT_EQ(u16(4), 0);
    // The key's 16 UTF-16 units, starting at offset 6, end at 38, and padding brings the fixed
    // info to 40.
    EXPECT_EQ(key(6, 16), u"VS_VERSION_INFO\0"_s);
    EXPECT_EQ(u32(40), 0xFEEF04BDu);
    // The major and minor parts are packed into one word: 2 and 6 give 0x00020006, and the next
    // word holds 1 and 9 as 0x00010009.
    EXPECT_EQ(u32(48), 0x00020006u);  // file version, most significant part
    EXPECT_EQ(u32(52), 0x00010009u);
    EXPECT_EQ(u32(56), 0x00020006u);  // product version
    // StringFileInfo at 92: header, "StringFileInfo" + 0 (30 bytes), padding to 128.
    EXPECT_EQ(u16(94), 0);
    // wType 1 marks text; StringFileInfo has no value of its own, so its wValueLength is 0.
    EXPECT_EQ(u16(96), 1);
    EXPECT_EQ(key(98, 15), u"StringFileInfo\0"_s);
    // StringTable at 128: key of 9 characters ends at 152, already aligned.
    EXPECT_EQ(key(134, 9), u"040904e4\0"_s);
    // String at 152: "A" + 0 ends at 162, value at 164: "xy" + 0 in 3 characters.
    EXPECT_EQ(u16(152), 170 - 152);
    // For a string, wValueLength counts characters: "xy" plus its terminator is 3.
    EXPECT_EQ(u16(154), 3);
    EXPECT_EQ(u16(156), 1);
    EXPECT_EQ(key(164, 3), u"xy\0"_s);
    // Each parent's wLength covers its children, so the String, the table and StringFileInfo all
    // end at 170, before the padding to 172.
    EXPECT_EQ(u16(128), 170 - 128);
    EXPECT_EQ(u16(92), 170 - 92);
    // VarFileInfo at 172 with Var "Translation" at 204: key ends at 234, value 0409, 04e4 at 236.
    EXPECT_EQ(key(178, 12), u"VarFileInfo\0"_s);
    EXPECT_EQ(key(210, 12), u"Translation\0"_s);
    // The Var's value is binary (type 0) and 4 bytes long: one language and code-page pair.
    EXPECT_EQ(u16(206), 4);
    EXPECT_EQ(u16(208), 0);
    EXPECT_EQ(u16(236), 0x0409);
    EXPECT_EQ(u16(238), 0x04E4);
    EXPECT_EQ(u16(172), 240 - 172);
    // The total of 240 ends right after the translation pair at 236 to 239, with no trailing
    // padding.
    EXPECT_EQ(r.size(), 240);
}

// Damaged resources: every query answers or declines, and (under
// AddressSanitizer) never reads a byte outside the resource.
TEST(VersionQuery, DamagedResourcesAreNeverReadOutside) {
    const QByteArray whole = about::WriteVersionResource(ProgramLike());
    const QString paths[] = {u"\\"_s, u"\\VarFileInfo\\Translation\\"_s,
                             u"\\StringFileInfo\\040904e4\\Comments"_s,
                             u"\\StringFileInfo\\040904e4\\SpecialBuild"_s};
    // Every prefix of the block, from empty up to one byte short, gets each query; each prefix is
    // its own copy so that AddressSanitizer catches any read past its end.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        const QByteArray cut = whole.left(size);  // its own buffer, so reads beyond are caught
        for (const QString& path : paths) about::QueryVersionValue(cut, path);
    }
    // Each even offset in turn has its 16-bit word set to 0xFFFF, which hits a length, a type or a
    // key character depending on where it lands; any answer is also passed to VersionText.
    for (qsizetype at = 0; at + 1 < whole.size(); at += 2) {
        QByteArray damaged = whole;
        qToLittleEndian<quint16>(0xFFFF, damaged.data() + at);
        for (const QString& path : paths)
            if (const auto value = about::QueryVersionValue(damaged, path))
                about::VersionText(*value);
    }
    // The undamaged block must still answer, so the loops above cannot pass merely because every
    // query declines.
    const auto intact = about::QueryVersionValue(whole, paths[2]);
    ASSERT_TRUE(intact);
    EXPECT_EQ(about::VersionText(*intact), u"Ein Kommentar äöü");
}

TEST(ProgramExecutable, CarriesTheIdentitySetInTheBuild) {
    // The built executable, next to the test binaries; the EXPECTED_ strings are compile
    // definitions set by the build.
    const QString program = QDir(testsupport::BinDir()).filePath(u"imagoreel"_s);
    TEXEVersionData data;
    about::GetEXEVersionData(program, data);
    EXPECT_EQ(data.CompanyName, QStringLiteral(EXPECTED_COMPANY));
    EXPECT_EQ(data.ProductName, QStringLiteral(EXPECTED_PRODUCT));
    EXPECT_EQ(data.FileVersion, QStringLiteral(EXPECTED_FILE_VERSION));
    EXPECT_EQ(data.ProductVersion, QStringLiteral(EXPECTED_FILE_VERSION));
    EXPECT_EQ(data.OriginalFileName, u"imagoreel");
    EXPECT_TRUE(data.Comments.isEmpty());

    const about::AppIdentity& identity = about::InitAppIdentity(program);
    EXPECT_EQ(about::AppCompanyName(), QStringLiteral(EXPECTED_COMPANY));
    EXPECT_EQ(about::AppProductName(), QStringLiteral(EXPECTED_PRODUCT));
    EXPECT_EQ(about::AppVersion(), QStringLiteral(EXPECTED_APP_VERSION));
    EXPECT_EQ(about::AppTitle(), QStringLiteral(EXPECTED_COMPANY " - " EXPECTED_PRODUCT));
    // InitAppIdentity returns a reference to the same stored identity that AppTitle reads from,
    // not a copy.
    EXPECT_EQ(&identity.title, &about::AppTitle());
}

}  // namespace
