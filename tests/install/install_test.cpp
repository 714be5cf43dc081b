// `cmake --install` into a temporary DESTDIR gives a desktop program: the
// program folder with everything the program expects beside itself, the
// launchers, a menu entry and AppStream metadata that the desktop's
// validators accept, and the icon in the hicolor theme.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "project/projectformat.h"
#include "support/programrun.h"
#include "support/qtprint.h"

namespace {

using namespace Qt::StringLiterals;

using testsupport::ProgramRun;
using testsupport::RunProgram;

// Reads a whole file. A file that can't be opened gives an empty array, so a comparison with the
// expected contents fails instead of the test stopping.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The install runs once for the whole suite. SetUpTestSuite runs `cmake --install` with prefix
// /usr and DESTDIR set to a fresh temporary folder, so every file lands under that folder's usr/
// and every test reads the same tree.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // destdir and install are created here and deleted in TearDownTestSuite. Deleting the
        // QTemporaryDir removes the folder and everything installed into it.
        destdir = new QTemporaryDir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // cmake reads DESTDIR from the environment of the install step. The rest of the system
        // environment, such as PATH, is kept.
        env.insert(u"DESTDIR"_s, destdir->path());
        install = new ProgramRun(
            RunProgram(QStringLiteral(CMAKE_COMMAND_PATH),
                       {u"--install"_s, QStringLiteral(BUILD_DIR), u"--prefix"_s, u"/usr"_s}, env));
    }
    static void TearDownTestSuite() {
        delete install;
        delete destdir;
    }
    // An install that failed fails every test at once, with cmake's output in the message, instead
    // of each test failing on files that aren't there.
    void SetUp() override { ASSERT_EQ(install->exitCode, 0) << install->output.toStdString(); }

    // Maps a folder given relative to the prefix into the DESTDIR tree, for example
    // Installed("bin", "x") gives <destdir>/usr/bin/x. With no name, the result is the folder
    // itself.
    static QString Installed(const char* dir, const QString& name = {}) {
        const QString folder = destdir->filePath(u"usr/"_s + QString::fromUtf8(dir));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }

    // Shared by all tests of the suite; both are null until SetUpTestSuite runs.
    static inline QTemporaryDir* destdir = nullptr;
    static inline ProgramRun* install = nullptr;
};

TEST_F(InstallTest, ProgramFolderHoldsTheProgramsAndTheirFiles) {
    const QDir appDir(Installed(INSTALL_APPDIR));
    QStringList names = appDir.entryList(QDir::Files);
    // Sorting makes the comparison independent of the order in which the folder lists its files;
    // any extra or missing file fails.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"ffmpeg"_s, u"font.ttf"_s, u"imagoreel"_s, u"imagoreel-cli"_s,
                                  u"license.txt"_s}));
    for (const char* program : {"imagoreel", "imagoreel-cli", "ffmpeg"})
        EXPECT_TRUE(QFileInfo(appDir.filePath(QString::fromUtf8(program))).isExecutable())
            << program;

    const QByteArray license = Contents(appDir.filePath(u"license.txt"_s));
    EXPECT_TRUE(license.startsWith("Imagoreel\nCopyright (C) ZELPRAM"));
    EXPECT_EQ(license, Contents(QStringLiteral(SOURCE_DIR "/data/license.txt")));
    // The build's bin folder has the same copy for the about box.
    EXPECT_EQ(license, Contents(QStringLiteral(BUILD_DIR "/bin/license.txt")));

    // The launchers in bin/ lead to the programs in the program folder, so
    // that each finds its companions beside its own file.
    for (const char* program : {"imagoreel", "imagoreel-cli"}) {
        const QFileInfo launcher(Installed(INSTALL_BINDIR, QString::fromUtf8(program)));
        // isSymLink checks the launcher itself is a link, so a copied binary fails.
        // canonicalFilePath resolves every link on both sides, so both must lead to the same real
        // file.
        EXPECT_TRUE(launcher.isSymLink()) << program;
        EXPECT_EQ(launcher.canonicalFilePath(),
                  QFileInfo(appDir.filePath(QString::fromUtf8(program))).canonicalFilePath());
    }
}

TEST_F(InstallTest, DesktopEntryPassesDesktopFileValidate) {
    const QString entry = Installed(INSTALL_DATADIR, u"applications/imagoreel.desktop"_s);
    // Stops before the validator is run on a path that doesn't exist.
    ASSERT_TRUE(QFileInfo::exists(entry));
    const ProgramRun check = RunProgram(QStringLiteral(DESKTOP_FILE_VALIDATE), {entry});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    // An exit code of 0 still allows printed hints; demanding empty output makes hints fail the
    // test too.
    EXPECT_EQ(check.output.trimmed(), QString()) << "no warnings or hints";
    const QByteArray text = Contents(entry);
    // The newlines on both sides make each match a whole line, so a line such as "Exec=imagoreel
    // %F --x" would not pass.
    EXPECT_TRUE(text.contains("\nExec=imagoreel %F\n"));
    EXPECT_TRUE(text.contains("\nIcon=imagoreel\n"));
    EXPECT_TRUE(text.contains("\nMimeType=application/x-imagoreel-project;\n"));
}

// The installed share/ as the desktop's data folder, with the caches that the
// package's triggers make: a project file is of the project type, by its name
// or, without the suffix, by its first bytes, and it opens in Imagoreel.
TEST_F(InstallTest, AProjectFileIsOfTheProjectTypeAndOpensInImagoreel) {
    const QString share = Installed(INSTALL_DATADIR);
    // update-mime-database builds its cache from the files in mime/packages, so without this file
    // the queries below would have nothing to find.
    ASSERT_TRUE(QFileInfo::exists(share + u"/mime/packages/imagoreel.xml"_s));
    QTemporaryDir scratch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables tell xdg-mime which desktop it runs in. Removing them keeps its method of
    // lookup the same whatever session the tests run in.
    for (const QString& desktop : {u"XDG_CURRENT_DESKTOP"_s, u"DESKTOP_SESSION"_s,
                                   u"KDE_FULL_SESSION"_s, u"GNOME_DESKTOP_SESSION_ID"_s})
        env.remove(desktop);
    // HOME and XDG_CONFIG_HOME point into the scratch folder, so the real user's settings can't
    // change the default application and nothing is written to the real home.
    env.insert(u"HOME"_s, scratch.path());
    env.insert(u"XDG_CONFIG_HOME"_s, scratch.filePath(u"config"_s));
    // The installed share is the user data folder, which lookups search first. /usr/share keeps
    // the system's types, such as application/json for the last case.
    env.insert(u"XDG_DATA_HOME"_s, share);
    env.insert(u"XDG_DATA_DIRS"_s, u"/usr/share"_s);

    // These are the tools the package's triggers run; here they write their caches into the
    // temporary install tree.
    const ProgramRun mime =
        RunProgram(QStringLiteral(UPDATE_MIME_DATABASE), {share + u"/mime"_s}, env);
    ASSERT_EQ(mime.exitCode, 0) << mime.output.toStdString();
    EXPECT_EQ(mime.output.trimmed(), QString()) << "no warnings";
    const ProgramRun apps =
        RunProgram(QStringLiteral(UPDATE_DESKTOP_DATABASE), {share + u"/applications"_s}, env);
    ASSERT_EQ(apps.exitCode, 0) << apps.output.toStdString();

    // Returns xdg-mime's trimmed output. A failing run gets an "exit N: " prefix, for example
    // "exit 4: ", so a failure shows up in the comparison instead of looking like an empty answer.
    const auto query = [&](const QStringList& args) {
        const ProgramRun run =
            RunProgram(QStringLiteral(XDG_MIME), QStringList{u"query"_s} + args, env);
        return (run.exitCode == 0 ? QString() : u"exit %1: "_s.arg(run.exitCode)) +
               run.output.trimmed();
    };

    // Writes the bytes into the scratch folder and returns the full path. A failed open is
    // reported, but the path is still returned, so the query then fails on it too.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(scratch.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
        return file.fileName();
    };
    const QString project = u"application/x-imagoreel-project"_s;
    // As the program writes a project of a few images.
    const QByteArray saved = project::ProjectBytes(
        {{{u"/home/ana/a.png"_s, 0}, {u"/home/ana/b.png"_s, 2500}}, {}}, u"/home/ana"_s);
    // The cases cover: the suffix in any case; content alone without a suffix, both as the program
    // saves it and in compact form; and a JSON file of another format, which must stay plain JSON
    // so that the content match doesn't claim every JSON file.
    const struct {
        const char* name;
        QByteArray bytes;
        QString type;
    } cases[] = {
        {"holiday photos.imagoreel", saved, project},
        {"SHOUTED.IMAGOREEL", "{}", project},
        {"saved without suffix", saved, project},
        {"compact", "{\"format\":\"imagoreel-project\",\"images\":[]}", project},
        {"other.json", "{\"format\": \"something else\"}", u"application/json"_s},
    };
    for (const auto& c : cases) {
        const QString path = write(QString::fromUtf8(c.name), c.bytes);
        EXPECT_EQ(query({u"filetype"_s, path}), c.type) << c.name;
    }
    // The default application for the type must be the installed desktop entry, found through the
    // applications cache made above.
    EXPECT_EQ(query({u"default"_s, project}), u"imagoreel.desktop"_s);
}

TEST_F(InstallTest, AppStreamMetadataPassesAppstreamcliValidate) {
    const QString metainfo = Installed(
        INSTALL_DATADIR, u"metainfo/"_s + QStringLiteral(APPSTREAM_ID) + u".metainfo.xml"_s);
    ASSERT_TRUE(QFileInfo::exists(metainfo));
    // --no-net keeps the validator from checking anything over the network, so the result depends
    // only on the file.
    const ProgramRun check =
        RunProgram(QStringLiteral(APPSTREAMCLI), {u"validate"_s, u"--no-net"_s, metainfo});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    // The launchable ties the metadata to the desktop entry tested above. Ending the match at "<"
    // makes the id exact.
    EXPECT_TRUE(Contents(metainfo).contains("<launchable type=\"desktop-id\">imagoreel.desktop<"));
}

TEST_F(InstallTest, IconInTheHicolorThemeAtEverySize) {
    const QString hicolor = Installed(INSTALL_DATADIR, u"icons/hicolor"_s);
    EXPECT_EQ(Contents(hicolor + u"/scalable/apps/imagoreel.svg"_s),
              Contents(QStringLiteral(SOURCE_DIR "/data/imagoreel.svg")));
    // ICON_SIZES is a comma-separated list from the build; for example, "16,32,64" leads to
    // 16x16/apps/imagoreel.png and so on. Requiring at least three sizes keeps an empty or
    // near-empty list from passing; an empty setting splits into one empty entry.
    const QStringList sizes = QStringLiteral(ICON_SIZES).split(u',');
    ASSERT_GE(sizes.size(), 3);
    for (const QString& size : sizes) {
        const QImage icon(hicolor + u'/' + size + u'x' + size + u"/apps/imagoreel.png"_s);
        ASSERT_FALSE(icon.isNull()) << size.toStdString();
        EXPECT_EQ(icon.size(), QSize(size.toInt(), size.toInt()));
        // Each PNG must load and be square at its nominal size. A fully opaque centre pixel
        // catches an image rendered blank or transparent.
        EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255)
            << size.toStdString();
    }
}

}  // namespace
