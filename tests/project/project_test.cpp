// Project files: written and read back through real files, the paths as they
// are stored, and every kind of file that is no project it can open.
#include "project/projectfile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "platform/filenames.h"
#include "project/projectformat.h"
#include "project/projectpaths.h"
#include "support/ownmount.h"
#include "support/projectprint.h"
#include "support/qtprint.h"

using namespace Qt::StringLiterals;
using project::LoadProjectFile;
using project::SaveProjectFile;

namespace {

class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }

    QString Path(const QString& relative) const { return root_.filePath(relative); }
    QByteArray Bytes(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Write(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Every choice away from its default.
    static ShowChoices OddChoices(const QString& audio) {
        ShowChoices s;
        s.audioPath = audio;
        s.durationMs = 2750;
        s.format = VideoFormat::Webm;
        s.resolution = Resolution::Custom;
        s.encoder = EncoderChoice::Software;
        s.fit = ImageFit::Fill;
        s.smoothScaling = true;
        s.gifQuality = GifQuality::High;
        s.audioEnd = AudioEnd::FitToTrack;
        s.transition = Transition::FadeThroughBlack;
        s.transitionMs = 1000;
        s.motion = Motion::PanAndZoom;
        return s;
    }

    QTemporaryDir root_;
};

// Names with spaces, quotes, '#', '%', a backslash, letters beyond ASCII and
// bytes that are not UTF-8, below the project's folder, beside it and far
// away, each with or without a duration of its own: all come back as they
// were, in order.
TEST_F(ProjectFileTest, ARoundTripKeepsEveryEntryInOrderAndEveryChoice) {
    ASSERT_TRUE(QDir(root_.path()).mkpath(u"show/Fotos «Été» #1/50% off"_s));
    const QString show = Path(u"show"_s);
    Show saved;
    saved.entries = {{show + u"/a b.jpg"_s, 0},
                     {show + u"/Fotos «Été» #1/50% off/\"quoted\" 'name'.png"_s, 1500},
                     {show + u"/日本語 ünï\\cödé.jpg"_s, 0},
                     {Path(u"beside.png"_s), 999999999},
                     {u"/somewhere/else entirely/x.gif"_s, 1},
                     {show + u"/a b.jpg"_s, 40},
                     // A name whose bytes are not UTF-8, as the system may hold it.
                     {show + platform::FileNameFromBytes("/caf\xE9 \xFF.jpg"), 0}};
    saved.choices = OddChoices(show + u"/music/track #2.mp3"_s);
    const QString file = show + u"/my show.imagoreel"_s;

    ASSERT_TRUE(SaveProjectFile(file, saved));
    const base::Result<Show> opened = LoadProjectFile(file);

    ASSERT_TRUE(opened) << opened.Error().MessageWithReason().toStdString();
    EXPECT_EQ(opened->entries, saved.entries);
    EXPECT_EQ(opened->choices, saved.choices);
    // As stored: relative below the project's folder, absolute elsewhere.
    const QString text = QString::fromUtf8(Bytes(file));
    EXPECT_TRUE(text.contains(u"\"path\": \"a b.jpg\""_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"\"path\": \"Fotos «Été» #1/50% off/\\\"quoted\\\" 'name'.png\""_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"\"path\": \"%1\""_s.arg(Path(u"beside.png"_s))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"\"audio\": \"music/track #2.mp3\""_s)) << text.toStdString();
    // The choices by the words project files have always held.
    for (const QString& stored :
         {u"\"format\": \"WEBM\""_s, u"\"resolution\": 6"_s, u"\"encoder\": \"software\""_s,
          u"\"fit\": \"fill\""_s, u"\"gifQuality\": \"high\""_s, u"\"audioEnd\": \"fit\""_s,
          u"\"transition\": \"fade-black\""_s, u"\"motion\": \"pan-zoom\""_s})
        EXPECT_TRUE(text.contains(stored)) << stored.toStdString();
}

TEST_F(ProjectFileTest, AFolderMovedWithItsProjectStillFindsItsImages) {
    ASSERT_TRUE(QDir(root_.path()).mkpath(u"before/photos"_s));
    Show saved;
    saved.entries = {{Path(u"before/photos/1.jpg"_s), 0}, {Path(u"before/2.jpg"_s), 300}};
    saved.choices.audioPath = Path(u"before/song.mp3"_s);
    ASSERT_TRUE(SaveProjectFile(Path(u"before/show.imagoreel"_s), saved));

    ASSERT_TRUE(QDir(root_.path()).rename(u"before"_s, u"after"_s));
    const base::Result<Show> opened = LoadProjectFile(Path(u"after/show.imagoreel"_s));

    ASSERT_TRUE(opened) << opened.Error().MessageWithReason().toStdString();
    EXPECT_EQ(opened->entries, (std::vector<ShowEntry>{{Path(u"after/photos/1.jpg"_s), 0},
                                                       {Path(u"after/2.jpg"_s), 300}}));
    EXPECT_EQ(opened->choices.audioPath, Path(u"after/song.mp3"_s));
}

TEST(ProjectPathsTest, BelowTheFolderIsRelativeAnythingElseAbsoluteAlwaysWithSlashes) {
    const struct {
        const char* path;
        const char* stored;
    } cases[] = {
        {"/p/show/a.jpg", "a.jpg"},
        {"/p/show/sub/dir/a.jpg", "sub/dir/a.jpg"},
        {"/p/show/./sub/../b.jpg", "b.jpg"},
        {"/p/other/a.jpg", "/p/other/a.jpg"},
        {"/p/showroom/a.jpg", "/p/showroom/a.jpg"},
        {"/p/a.jpg", "/p/a.jpg"},
        {"/p/show/..hidden.jpg", "..hidden.jpg"},
        // Qt would take a path that starts with ':' for a built-in resource.
        {"/p/show/:colon.jpg", ":colon.jpg"},
        {"/p/show/:dir/a.jpg", ":dir/a.jpg"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        const QString stored = project::StoredPath(path, u"/p/show"_s);
        EXPECT_EQ(stored, QString::fromUtf8(c.stored)) << c.path;
        if (!path.isEmpty())
            EXPECT_EQ(project::ResolvedPath(stored, u"/p/show"_s), QDir::cleanPath(path)) << c.path;
    }
    // A stored name that starts with ':' is a file in the project's folder, never a resource.
    EXPECT_EQ(project::ResolvedPath(u":sub/../d.jpg"_s, u"/p/show"_s), u"/p/show/d.jpg"_s);
    EXPECT_EQ(project::ResolvedPath(u":d.jpg"_s, u"/p/show"_s), u"/p/show/:d.jpg"_s);
}

// A choice this version doesn't know (or a number out of its range) takes
// its default; the project still opens.
TEST_F(ProjectFileTest, UnknownChoicesTakeTheirDefaults) {
    const QString file = Path(u"later.imagoreel"_s);
    Write(file, R"({"format": "imagoreel-project", "version": 1,
        "images": [{"path": "a.jpg", "durationMs": -5}, {"path": "b.jpg", "durationMs": "long"},
                   {"path": "c.jpg", "durationMs": 2.5}, {"path": "d.jpg", "future": true}],
        "show": {"imageDurationMs": 0, "format": "AV2", "resolution": 42, "encoder": "quantum",
                 "fit": "squash", "smoothScaling": "yes", "gifQuality": "best",
                 "transition": "spiral", "transitionMs": -1, "motion": "shake",
                 "audio": 7, "audioEnd": "loop"}})");

    const base::Result<Show> opened = LoadProjectFile(file);

    ASSERT_TRUE(opened) << opened.Error().MessageWithReason().toStdString();
    ASSERT_EQ(opened->entries.size(), 4u);
    for (const ShowEntry& entry : opened->entries)
        EXPECT_EQ(entry.durationMs, 0) << entry.path.toStdString();
    EXPECT_EQ(opened->choices, ShowChoices());
}

TEST_F(ProjectFileTest, ChoiceWordsAreReadInAnyLetterCaseAndChoicesMayBeLeftOut) {
    const QString file = Path(u"short.imagoreel"_s);
    Write(file, R"({"format": "imagoreel-project", "version": 1, "images": [],
                    "show": {"format": "gif", "encoder": "SOFTWARE", "transition": "Fade-Black"}})");

    const base::Result<Show> opened = LoadProjectFile(file);

    ASSERT_TRUE(opened) << opened.Error().MessageWithReason().toStdString();
    EXPECT_TRUE(opened->entries.empty());
    ShowChoices expected;
    expected.format = VideoFormat::Gif;
    expected.encoder = EncoderChoice::Software;
    expected.transition = Transition::FadeThroughBlack;
    EXPECT_EQ(opened->choices, expected);
}

// Every file a project can't be read from fails with a message that says
// which kind it is, naming the file.
TEST_F(ProjectFileTest, FilesThatAreNoReadableProjectFailWithTheirOwnMessage) {
    Show good;
    good.entries = {{Path(u"a.jpg"_s), 0}, {Path(u"b.jpg"_s), 200}};
    const QByteArray whole = project::ProjectBytes(good, root_.path());
    const QString notAProject = u"\"x.imagoreel\" is not an Imagoreel project."_s;
    const QString damaged =
        u"\"x.imagoreel\" is a damaged Imagoreel project and can't be opened."_s;
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
        const char* reasonPart;
    } cases[] = {
        {"plain text", "Holiday pictures, in order\n", notAProject, ""},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), notAProject, ""},
        {"other JSON", R"({"format": "something-else", "version": 1, "images": []})", notAProject,
         ""},
        {"a JSON array", "[1, 2, 3]", notAProject, ""},
        {"empty", "", damaged, "empty"},
        {"cut short", whole.left(whole.size() / 2), damaged, "ends too early"},
        {"garbled", QByteArray(whole).replace("\"images\"", "\"images\" ]"), damaged, "broken"},
        {"no images", R"({"format": "imagoreel-project", "version": 1})", damaged,
         "list of images"},
        {"an image without a name", R"({"format": "imagoreel-project", "version": 1,
                                        "images": [{"path": "a.jpg"}, {"durationMs": 5}]})",
         damaged, "Image 2"},
        {"no version", R"({"format": "imagoreel-project", "images": []})", damaged,
         "format version"},
        {"a newer version", R"({"format": "imagoreel-project", "version": 2, "images": []})",
         u"\"x.imagoreel\" was made by a newer version of Imagoreel and can't be opened with this one."_s,
         "format 2"},
        {"a version beyond 32 bits", R"({"format": "imagoreel-project", "version": 1e10,
                                         "images": []})",
         u"\"x.imagoreel\" was made by a newer version of Imagoreel and can't be opened with this one."_s,
         "format 10000000000"},
        {"a version that is no whole number",
         R"({"format": "imagoreel-project", "version": 1.5, "images": []})", damaged,
         "format version"},
        // A name is cut at a NUL by every file call: "a.jpg\0x" would open a.jpg.
        {"a NUL in an image's name", R"({"format": "imagoreel-project", "version": 1,
                                         "images": [{"path": "a.jpg\u0000x"}]})",
         damaged, "Image 1"},
        {"a NUL in the audio file's name", R"({"format": "imagoreel-project", "version": 1,
                                               "images": [], "show": {"audio": "a.mp3\u0000x"}})",
         damaged, "audio"},
    };
    const QString file = Path(u"x.imagoreel"_s);
    for (const auto& c : cases) {
        Write(file, c.bytes);
        const base::Result<Show> opened = LoadProjectFile(file);
        ASSERT_FALSE(opened) << c.name;
        EXPECT_EQ(opened.Error().message, c.message) << c.name;
        EXPECT_TRUE(opened.Error().reason.contains(QString::fromUtf8(c.reasonPart)))
            << c.name << ": " << opened.Error().reason.toStdString();
        EXPECT_EQ(opened.Error().item, file) << c.name;
    }
}

TEST_F(ProjectFileTest, AFileThatCantBeReadSaysSo) {
    const base::Result<Show> missing = LoadProjectFile(Path(u"gone.imagoreel"_s));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error().message, u"\"gone.imagoreel\" can't be opened."_s);
    EXPECT_FALSE(missing.Error().reason.isEmpty());

    ASSERT_TRUE(QDir(root_.path()).mkdir(u"folder.imagoreel"_s));
    EXPECT_FALSE(LoadProjectFile(Path(u"folder.imagoreel"_s)));
}

// A save that can't be completed (here a file size limit, as a full disk
// would) says why and leaves the project that was there.
TEST_F(ProjectFileTest, AFailedSaveSaysWhyAndLeavesTheOldFile) {
    const QString file = Path(u"show.imagoreel"_s);
    Show small;
    small.entries = {{Path(u"a.jpg"_s), 0}};
    ASSERT_TRUE(SaveProjectFile(file, small));
    const QByteArray before = Bytes(file);
    Show large;
    for (int i = 0; i < 200; ++i) large.entries.push_back({Path(u"image %1.jpg"_s.arg(i)), i});

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(before.size() + 100), previous.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    const base::Result<void> saved = SaveProjectFile(file, large);
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.Error().message, u"The project can't be saved as \"show.imagoreel\"."_s);
    EXPECT_FALSE(saved.Error().reason.isEmpty());
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(QDir(root_.path()).entryList(QDir::Files), QStringList{u"show.imagoreel"_s});

    const base::Result<void> nowhere =
        SaveProjectFile(Path(u"no such folder/x.imagoreel"_s), large);
    ASSERT_FALSE(nowhere);
    EXPECT_FALSE(nowhere.Error().reason.isEmpty());
}

// A disk without a free byte and a project far smaller than any write
// buffer: the save fails with the system's reason and the project that was
// there stays whole (a save flushed only before its rename left it empty
// and said it had saved).
TEST(ProjectFileOnAFullDisk, ASaveFailsAndTheOldProjectStaysWhole) {
    const testsupport::OwnMount disk("size=64k");
    if (!disk.IsHere()) return;
    const QString file = QDir(disk.Path()).filePath(u"show.imagoreel"_s);
    ASSERT_TRUE(SaveProjectFile(file, {{{u"/photos/a.jpg"_s, 0}}, {}}));
    const base::Result<Show> before = LoadProjectFile(file);
    ASSERT_TRUE(before);
    disk.Fill();

    const base::Result<void> saved =
        SaveProjectFile(file, {{{u"/photos/a.jpg"_s, 0}, {u"/photos/b.jpg"_s, 0}}, {}});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.Error().message, u"The project can't be saved as \"show.imagoreel\"."_s);
    EXPECT_EQ(saved.Error().reason, u"No space left on device"_s);
    const base::Result<Show> after = LoadProjectFile(file);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->entries, before->entries);
}

}  // namespace
