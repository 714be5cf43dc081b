/*
 * Tests ReadFileVersionInfo against object files that objcopy makes in a temporary folder. It
 * returns the bytes of the .versioninfo section from 32- and 64-bit little-endian files, capped at
 * kMaxVersionInfoSize. Otherwise it throws OsError, whose code gives the reason. The fixture's
 * ErrorOf turns that throw into an errno value, so one loop can check a whole table of failing
 * files.
 */
#include "platform/fileversioninfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/elffixture.h"
#include "platform/oserror.h"

using namespace Qt::StringLiterals;

namespace {

class FileVersionInfoTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }

    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The error code ReadFileVersionInfo raises for `path`, or 0 when it succeeds.
    static int ErrorOf(const QString& path) {
        try {
            platform::ReadFileVersionInfo(path);
        } catch (const platform::OsError& e) {
            // A raised error must carry readable text as well as a code.
            EXPECT_FALSE(e.Text().isEmpty());
            return e.Code();
        }
        return 0;
    }

    QTemporaryDir dir_;
};

TEST_F(FileVersionInfoTest, ReadsTheSectionOf32And64BitFiles) {
    // The explicit 28-byte length keeps the zero byte. Built from the C string alone, the array
    // would end there.
    const QByteArray resource("\x5c\x01\x34\x00VS_VERSION_INFO and more", 28);
    for (const QString& format : {u"elf64-little"_s, u"elf32-little"_s}) {
        SCOPED_TRACE(format.toStdString());
        const QString path = Path(format);
        testsupport::WriteElfWithSection(path, resource, QStringLiteral(".versioninfo"), format);
        EXPECT_EQ(platform::ReadFileVersionInfo(path), resource);
    }
}

TEST_F(FileVersionInfoTest, ReadsNoMoreThanTheLargestPossibleResource) {
    // The section is bigger than the cap, so the read must return exactly kMaxVersionInfoSize
    // bytes rather than refusing the file.
    const QByteArray big(0x12345, 'x');
    testsupport::WriteElfWithSection(Path(u"big"_s), big);
    EXPECT_EQ(platform::ReadFileVersionInfo(Path(u"big"_s)).size(), platform::kMaxVersionInfoSize);
}

TEST_F(FileVersionInfoTest, RaisesTheReasonWhenThereIsNoResource) {
    testsupport::WriteElfWithSection(Path(u"other"_s), "data", QStringLiteral(".data"));
    testsupport::WriteElfWithSection(Path(u"longer"_s), "data", QStringLiteral(".versioninfo2"));
    testsupport::WriteElfWithSection(Path(u"big-endian"_s), "data", QStringLiteral(".versioninfo"),
                                     QStringLiteral("elf64-big"));
    // A genuine 200-byte file is made first, so the truncated copy below keeps a real header with
    // its tables cut off.
    testsupport::WriteElfWithSection(Path(u"whole"_s), QByteArray(200, 'v'));
    QFile whole(Path(u"whole"_s));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    WriteFile(u"truncated"_s, whole.read(whole.size() - 60));  // cuts into the section table
    // Seven bytes: the ELF magic followed by a few identification bytes and nothing else.
    WriteFile(u"header-only"_s, QByteArray("\x7f"
                                           "ELF\x02\x01\x01",
                                           7));
    WriteFile(u"empty"_s, {});
    WriteFile(u"text"_s, "CompanyName=ZELPRAM\n");

    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"missing", ENOENT},     {"other", ENODATA},     {"longer", ENODATA},
        {"big-endian", ENOEXEC}, {"truncated", ENOEXEC}, {"header-only", ENOEXEC},
        {"empty", ENOEXEC},      {"text", ENOEXEC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(Path(QString::fromLatin1(c.name))), c.code);
    }
    // The folder itself, opened as if it were a file, must be refused with EISDIR.
    EXPECT_EQ(ErrorOf(dir_.path()), EISDIR);
}

}  // namespace
