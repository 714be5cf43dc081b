// The Debian package, made by CPack from this build tree's install rules (the
// configuration scripts/package runs on a Release build) in the fixture test
// package_build: its name, its
// control fields with the dependencies found from the binaries, the files it
// holds, a packaged program that still runs after stripping, and lintian's
// verdict.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/programrun.h"
#include "support/qtprint.h"

namespace {

using namespace Qt::StringLiterals;

using testsupport::ProgramRun;
using testsupport::RunProgram;

// The package that the fixture test package_build made.
class PackageTest : public ::testing::Test {
protected:
    // Every .deb in PACKAGE_DIR is collected once for the suite. SetUp then requires exactly one,
    // since with two, which of them got tested would be arbitrary.
    static void SetUpTestSuite() {
        const QDir folder(QStringLiteral(PACKAGE_DIR));
        debs = new QStringList;
        for (const QString& name : folder.entryList({u"*.deb"_s}, QDir::Files))
            *debs << folder.filePath(name);
    }
    static void TearDownTestSuite() { delete debs; }
    void SetUp() override {
        ASSERT_EQ(debs->size(), 1) << debs->join(u' ').toStdString();
        // deb points into the list that debs owns, and stays valid until TearDownTestSuite deletes
        // it.
        deb = &debs->first();
    }

    static QString Field(const char* name) {
        // `dpkg-deb -f` prints the value of one control field. A multi-line field such as
        // Description keeps its continuation lines after trimming.
        return RunProgram(QStringLiteral(DPKG_DEB), {u"-f"_s, *deb, QString::fromLatin1(name)})
            .output.trimmed();
    }

    static inline QStringList* debs = nullptr;
    static inline const QString* deb = nullptr;
};

TEST_F(PackageTest, IsNamedAfterTheVersionAndTheArchitecture) {
    // The architecture comes from dpkg on the machine running the tests, so the package must be
    // built for that machine. For example, version 2.7 on amd64 expects imagoreel_2.7_amd64.deb.
    const QString architecture =
        RunProgram(u"dpkg"_s, {u"--print-architecture"_s}).output.trimmed();
    EXPECT_EQ(QFileInfo(*deb).fileName(),
              u"imagoreel_"_s + QStringLiteral(PROJECT_VERSION) + u'_' + architecture + u".deb"_s);
    EXPECT_EQ(Field("Package"), u"imagoreel"_s);
    EXPECT_EQ(Field("Version"), QStringLiteral(PROJECT_VERSION));
    EXPECT_EQ(Field("Architecture"), architecture);
}

TEST_F(PackageTest, ControlFieldsNameTheLibrariesOfTheBinariesAndFfmpeg) {
    // `dpkg-deb -I` first checks that the archive and its control part can be read before single
    // fields are taken from it.
    const ProgramRun info = RunProgram(QStringLiteral(DPKG_DEB), {u"-I"_s, *deb});
    ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
    // Split at ", ", each entry is one dependency, such as "libc6 (>= 2.34)" or plain "ffmpeg".
    const QStringList depends = Field("Depends").split(u", "_s);
    // Each dependency is a package name, most with a lowest version.
    for (const char* name : {"ffmpeg", "libc6", "libqt6widgets6", "libqt6svg6", "libopenh264-7",
                             "libjpeg62-turbo", "libexif12", "libcurl4"}) {
        // Anchored at both ends, so "libc6-dev" doesn't count as libc6. escape makes any
        // regular-expression character in a name match literally.
        const QRegularExpression entry(u"^"_s +
                                       QRegularExpression::escape(QString::fromLatin1(name)) +
                                       u"( \\(>= [^)]+\\))?$"_s);
        EXPECT_FALSE(depends.filter(entry).isEmpty())
            << name << " in " << depends.join(u", "_s).toStdString();
    }
    EXPECT_FALSE(Field("Maintainer").isEmpty());
    EXPECT_EQ(Field("Section"), u"video"_s);
    EXPECT_EQ(Field("Priority"), u"optional"_s);
    EXPECT_GT(Field("Installed-Size").toInt(), 0);
    // A synopsis and an extended description below it.
    const QStringList description = Field("Description").split(u'\n');
    ASSERT_GE(description.size(), 2);
    EXPECT_LE(description.first().size(), 80);
    EXPECT_TRUE(description[1].startsWith(u' '));
}

TEST_F(PackageTest, HoldsTheProgramFolderLaunchersDesktopFilesAndDocumentation) {
    const ProgramRun contents = RunProgram(QStringLiteral(DPKG_DEB), {u"-c"_s, *deb});
    ASSERT_EQ(contents.exitCode, 0) << contents.output.toStdString();
    // "-rwxr-xr-x root/root 123 2026-12-13 15:00 ./usr/lib/imagoreel/imagoreel"
    QStringList entries;
    for (const QString& line : contents.output.split(u'\n', Qt::SkipEmptyParts)) {
        // simplified collapses the padding between columns, which are mode, owner, size, date,
        // time and path. Joining the path from column 5 on keeps names with spaces and a link's
        // "-> target" whole.
        const QStringList columns = line.simplified().split(u' ');
        ASSERT_GE(columns.size(), 6) << line.toStdString();
        EXPECT_EQ(columns[1], u"root/root"_s) << line.toStdString();
        // Directories only need the standard mode and are left out of the comparison, so the
        // expected list names only files and links.
        if (columns[0].startsWith(u'd')) {
            EXPECT_EQ(columns[0], u"drwxr-xr-x"_s) << line.toStdString();
            continue;
        }
        entries << columns.mid(5).join(u' ');
    }
    const QString app = u"./usr/lib/imagoreel/"_s;
    QStringList expected = {
        app + u"imagoreel"_s,
        app + u"imagoreel-cli"_s,
        app + u"ffmpeg"_s,
        app + u"font.ttf"_s,
        app + u"license.txt"_s,
        u"./usr/bin/imagoreel -> ../lib/imagoreel/imagoreel"_s,
        u"./usr/bin/imagoreel-cli -> ../lib/imagoreel/imagoreel-cli"_s,
        u"./usr/share/applications/imagoreel.desktop"_s,
        u"./usr/share/mime/packages/imagoreel.xml"_s,
        u"./usr/share/icons/hicolor/scalable/apps/imagoreel.svg"_s,
        u"./usr/share/metainfo/"_s + QStringLiteral(APPSTREAM_ID) + u".metainfo.xml"_s,
        u"./usr/share/doc/imagoreel/copyright"_s,
        u"./usr/share/doc/imagoreel/changelog.gz"_s,
    };
    // One PNG for each icon size, from the same ICON_SIZES list the install test reads.
    for (const QString& size : QStringLiteral(ICON_SIZES).split(u','))
        expected << u"./usr/share/icons/hicolor/%1x%1/apps/imagoreel.png"_s.arg(size);
    // Both lists are sorted so archive order doesn't matter; any extra or missing file fails.
    expected.sort();
    entries.sort();
    EXPECT_EQ(entries, expected);
}

// Stripped, the programs keep their version resource and still run.
TEST_F(PackageTest, APackagedProgramRunsAndReadsItsVersion) {
    QTemporaryDir root;
    // Extracting into a temporary root doesn't install anything. The launcher's link target is
    // relative, so it resolves inside that root.
    const ProgramRun extract = RunProgram(QStringLiteral(DPKG_DEB), {u"-x"_s, *deb, root.path()});
    ASSERT_EQ(extract.exitCode, 0) << extract.output.toStdString();
    const ProgramRun version =
        RunProgram(root.filePath(u"usr/bin/imagoreel-cli"_s), {u"--version"_s});
    EXPECT_EQ(version.exitCode, 0) << version.output.toStdString();
    EXPECT_TRUE(version.output.contains(u"Imagoreel"_s)) << version.output.toStdString();
}

TEST_F(PackageTest, LintianFindsNoErrors) {
    const ProgramRun lintian = RunProgram(QStringLiteral(LINTIAN), {*deb});
    // Only lines beginning with "E: " count as errors. Warnings stay visible in the printed
    // output, and the exit code must also be 0.
    const QStringList errors = lintian.output.split(u'\n').filter(QRegularExpression(u"^E: "_s));
    EXPECT_TRUE(errors.isEmpty()) << lintian.output.toStdString();
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output.toStdString();
}

}  // namespace
