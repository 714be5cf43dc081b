#include "settings/settingsstore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <climits>
#include <cstring>
#include <thread>

#include "support/ownmount.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSettings = u"Settings"_s;

class SettingsStoreTest : public ::testing::Test {
protected:
    QString Path() const { return dir_.filePath(u"settings.ini"_s); }

    void WriteFile(const QByteArray& bytes) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray FileBytes() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(SettingsStoreTest, WritesUtf8WithBomAndCrLfInTheOrderKeysWereFirstWritten) {
    SettingsStore store(Path());
    store.WriteString(kSettings, u"Destination"_s, u"/home/ünïcode/Desktop"_s);
    store.WriteString(kSettings, u"Format"_s, u"MP4"_s);
    store.WriteInteger(kSettings, u"Duration"_s, 1000);
    store.WriteString(u"Other"_s, u"Empty"_s, QString());
    store.WriteString(kSettings, u"format"_s, u"GIF"_s);  // same key, any case: replaced in place
    store.UpdateFile();

    EXPECT_EQ(FileBytes(),
              "\xEF\xBB\xBF[Settings]\r\n"
              "Destination=/home/\xC3\xBCn\xC3\xAF"
              "code/Desktop\r\n"
              "Format=GIF\r\n"
              "Duration=1000\r\n"
              "\r\n"
              "[Other]\r\n"
              "Empty=\r\n"
              "\r\n");
}

struct ReadCase {
    const char* name;
    QByteArray file;
    QString key;
    QString expected;  // "<default>" when the key reads as missing
};

class ReadingRulesTest : public SettingsStoreTest,
                         public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadingRulesTest, ReadsTheValue) {
    WriteFile(GetParam().file);
    const SettingsStore store = SettingsStore::Open(Path());
    EXPECT_EQ(store.ReadString(kSettings, GetParam().key, u"<default>"_s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReadingRulesTest,
    ::testing::Values(
        ReadCase{"Plain", "\xEF\xBB\xBF[Settings]\r\nAudio=a.mp3\r\n", u"Audio"_s, u"a.mp3"_s},
        ReadCase{"WithoutBom", "[Settings]\r\nAudio=a.mp3\r\n", u"Audio"_s, u"a.mp3"_s},
        ReadCase{"LineFeedsOnly", "[Settings]\nAudio=a.mp3\n", u"Audio"_s, u"a.mp3"_s},
        ReadCase{"BlanksTrimmed", "\r\n  [ Settings ] \t\r\n\r\n   Audio \t=  a b.mp3  \r\n",
                 u"Audio"_s, u"a b.mp3"_s},
        ReadCase{"CaseIgnored", "[SETTINGS]\r\naUDIO=x\r\n", u"Audio"_s, u"x"_s},
        ReadCase{"FirstEqualsSplits", "[Settings]\r\nAudio=a=b\r\n", u"Audio"_s, u"a=b"_s},
        ReadCase{"EmptyValueIsNotMissing", "[Settings]\r\nAudio=\r\n", u"Audio"_s, QString()},
        ReadCase{"Comment", "[Settings]\r\n;Audio=x\r\n", u"Audio"_s, u"<default>"_s},
        ReadCase{"BeforeFirstSection", "Audio=x\r\n[Settings]\r\n", u"Audio"_s, u"<default>"_s},
        ReadCase{"LineWithoutEquals", "[Settings]\r\nAudio\r\n", u"Audio"_s, u"<default>"_s},
        ReadCase{"OtherSection", "[Settings]\r\n[Other]\r\nAudio=x\r\n", u"Audio"_s,
                 u"<default>"_s},
        ReadCase{"SectionRepeated", "[Settings]\r\nA=1\r\n[Other]\r\n[settings]\r\nAudio=x\r\n",
                 u"Audio"_s, u"x"_s},
        ReadCase{"FirstOfTwoKeys", "[Settings]\r\nAudio=1\r\nAudio=2\r\n", u"Audio"_s, u"1"_s},
        ReadCase{"NoFile", {}, u"Audio"_s, u"<default>"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, IntegersAreDecimalOrHexAfter0x) {
    const struct {
        const char* value;
        int expected;  // 7 is the default
    } cases[] = {
        {"1000", 1000},
        {"0", 0},
        {"-5", -5},
        {"+12", 12},
        {"0x10", 16},
        {"0X1f", 31},
        {"0x7FFFFFFF", INT_MAX},
        {"0x", 7},
        {"0x-5", 7},
        {"0x+5", 7},
        {"0xg", 7},
        {"abc", 7},
        {"", 7},
        {"1.5", 7},
        {"2147483647", INT_MAX},
        {"2147483648", 7},
        {"0x80000000", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        WriteFile(QByteArray("[Settings]\r\nDuration=") + c.value + "\r\n");
        EXPECT_EQ(SettingsStore::Open(Path()).ReadInteger(kSettings, u"Duration"_s, 7), c.expected);
    }
    EXPECT_EQ(SettingsStore::Open(Path()).ReadInteger(kSettings, u"Missing"_s, 7), 7);
}

TEST_F(SettingsStoreTest, UnknownSectionsKeysAndLinesSurviveRewrites) {
    WriteFile(
        "\xEF\xBB\xBF; a comment\r\n"
        "[Settings]\r\n"
        "Future=kept\r\n"
        "just a line\r\n"
        "Format=MP4\r\n"
        "\r\n"
        "[Plugin]\r\n"
        "Path=C:\\x\r\n");
    SettingsStore store = SettingsStore::Open(Path());
    store.WriteString(kSettings, u"Format"_s, u"WEBM"_s);
    store.WriteInteger(kSettings, u"Duration"_s, 40);
    store.UpdateFile();
    store.WriteString(kSettings, u"Audio"_s, u"a.mp3"_s);
    store.UpdateFile();

    EXPECT_EQ(FileBytes(),
              "\xEF\xBB\xBF[Settings]\r\n"
              "Future=kept\r\n"
              "just a line\r\n"
              "Format=WEBM\r\n"
              "Duration=40\r\n"
              "Audio=a.mp3\r\n"
              "\r\n"
              "[Plugin]\r\n"
              "Path=C:\\x\r\n"
              "\r\n");
}

// The options a newer build writes in a section after the basic keys: a build
// that reads only the basic keys, and adds one chosen for the first time,
// keeps them where they are, so the basic keys stay first and in order.
TEST_F(SettingsStoreTest, AnOptionsSectionSurvivesABuildThatKnowsOnlyTheBasicKeys) {
    const QByteArray options =
        "[Options]\r\n"
        "ImageFit=Fill\r\n"
        "SmoothScaling=1\r\n"
        "GifQuality=High\r\n"
        "AudioEnd=Images\r\n"
        "Thumbnails=1\r\n"
        "\r\n";
    WriteFile("\xEF\xBB\xBF[Settings]\r\nDestination=/v\r\nFormat=MP4\r\nDuration=1000\r\n\r\n" +
              options);
    SettingsStore store = SettingsStore::Open(Path());
    store.WriteString(kSettings, u"Format"_s, u"GIF"_s);
    store.WriteString(kSettings, u"Encoder"_s, u"Software"_s);
    store.UpdateFile();
    EXPECT_EQ(FileBytes(),
              "\xEF\xBB\xBF[Settings]\r\nDestination=/v\r\nFormat=GIF\r\nDuration=1000\r\n"
              "Encoder=Software\r\n\r\n" +
                  options);
}

TEST_F(SettingsStoreTest, LineBreaksThatWouldCorruptTheFileAreRefused) {
    SettingsStore store(Path());
    store.WriteString(kSettings, u"Audio"_s, u"a.mp3"_s);
    EXPECT_THROW(store.WriteString(kSettings, u"Audio"_s, u"x\r\n[Evil]\r\nk=v"_s), SettingsError);
    EXPECT_THROW(store.WriteString(kSettings, u"Au=dio"_s, u"x"_s), SettingsError);
    EXPECT_THROW(store.WriteString(u"Se\nttings"_s, u"Audio"_s, u"x"_s), SettingsError);
    store.UpdateFile();
    EXPECT_EQ(FileBytes(), "\xEF\xBB\xBF[Settings]\r\nAudio=a.mp3\r\n\r\n");
}

// A file edited in an 8-bit editor: the line it broke is read as Latin-1, the
// others as UTF-8, and a rewrite keeps every line, in UTF-8.
TEST_F(SettingsStoreTest, LinesThatAreNotUtf8AreReadAsLatin1AndKept) {
    WriteFile(
        "\xEF\xBB\xBF[Settings]\r\n"
        "Audio=C:\\M\xFCsik\\a.mp3\r\n"
        "Destination=/home/\xC3\xA9t\xC3\xA9\r\n"
        "Broken=\xFF\xFE\r\n");
    SettingsStore store = SettingsStore::Open(Path());
    EXPECT_EQ(store.ReadString(kSettings, u"Audio"_s, {}), u"C:\\M\u00FCsik\\a.mp3");
    EXPECT_EQ(store.ReadString(kSettings, u"Destination"_s, {}), u"/home/\u00E9t\u00E9");
    store.WriteInteger(kSettings, u"Duration"_s, 40);
    store.UpdateFile();
    EXPECT_EQ(FileBytes(),
              "\xEF\xBB\xBF[Settings]\r\n"
              "Audio=C:\\M\xC3\xBCsik\\a.mp3\r\n"
              "Destination=/home/\xC3\xA9t\xC3\xA9\r\n"
              "Broken=\xC3\xBF\xC3\xBE\r\n"
              "Duration=40\r\n"
              "\r\n");
}

// 40,000 sections made loading take 16 s when each new section was looked up
// among all before it; a lookup by name keeps it linear. The bound is far
// above a linear load, even under sanitizers, and far below a quadratic one.
TEST_F(SettingsStoreTest, ManySectionsLoadInLinearTime) {
    QByteArray text;
    for (int i = 0; i < 90000; ++i) text += "[s" + QByteArray::number(i) + "]\n";
    text += "[Settings]\nDuration=7\n";
    ASSERT_LT(text.size(), SettingsStore::kMaxFileBytes);
    WriteFile(text);
    QElapsedTimer timer;
    timer.start();
    const SettingsStore store = SettingsStore::Open(Path());
    EXPECT_EQ(store.ReadInteger(kSettings, u"Duration"_s, 0), 7);
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST_F(SettingsStoreTest, AFileOverTheSizeLimitIsRefusedUnread) {
    WriteFile("[Settings]\r\nDuration=7\r\n" + QByteArray(SettingsStore::kMaxFileBytes, ';'));
    EXPECT_THROW(SettingsStore::Open(Path()), SettingsTooLarge);
}

TEST_F(SettingsStoreTest, FailedWriteGivesTheSystemReasonAndKeepsTheValue) {
    // A settings.ini that is a folder can't be replaced, not even by root.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(u"settings.ini"_s));
    SettingsStore store(Path());
    store.WriteString(kSettings, u"Audio"_s, u"kept.mp3"_s);
    try {
        store.UpdateFile();
        ADD_FAILURE() << "no error raised";
    } catch (const SettingsError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(Path())) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"it is a folder"_s)) << e.what();
    }
    EXPECT_EQ(store.ReadString(kSettings, u"Audio"_s, {}), u"kept.mp3");

    ASSERT_TRUE(QDir(dir_.path()).rmdir(u"settings.ini"_s));
    store.WriteString(kSettings, u"Format"_s, u"MP4"_s);
    store.UpdateFile();
    EXPECT_EQ(FileBytes(), "\xEF\xBB\xBF[Settings]\r\nAudio=kept.mp3\r\nFormat=MP4\r\n\r\n");

    // A folder below a plain file doesn't exist for anyone.
    SettingsStore underFile(Path() + u"/settings.ini"_s);
    underFile.WriteString(kSettings, u"Audio"_s, u"x"_s);
    try {
        underFile.UpdateFile();
        ADD_FAILURE() << "no error raised";
    } catch (const SettingsError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QString::fromLocal8Bit(strerror(ENOTDIR))))
            << e.what();
    }
}

// A disk without a free byte: the file is left exactly as it was (a save
// flushed only before its rename emptied it), the error gives the system's
// reason, and the value reaches the file once there is room again.
TEST(SettingsStoreOnAFullDisk, TheFileStaysWholeAndTheValueWaits) {
    const testsupport::OwnMount disk("size=64k");
    if (!disk.IsHere()) return;
    const QString path = QDir(disk.Path()).filePath(u"settings.ini"_s);
    SettingsStore store(path);
    store.WriteString(kSettings, u"Destination"_s, u"/home/ana/Videos"_s);
    store.UpdateFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    disk.Fill();

    store.WriteString(kSettings, u"Audio"_s, u"waves.mp3"_s);
    try {
        store.UpdateFile();
        ADD_FAILURE() << "no error raised";
    } catch (const SettingsError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(u": No space left on device"_s))
            << e.what();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    ASSERT_TRUE(QFile::remove(QDir(disk.Path()).filePath(u"filler"_s)));
    store.UpdateFile();
    EXPECT_EQ(SettingsStore::Open(path).ReadString(kSettings, u"Audio"_s, {}), u"waves.mp3");
}

// Two instances with the file open: each write changes only its own key, so
// neither writes back the other's old value.
TEST_F(SettingsStoreTest, TwoInstancesEachChangeOnlyTheirOwnKeys) {
    WriteFile("\xEF\xBB\xBF[Settings]\r\nDuration=1000\r\nFormat=MP4\r\n\r\n");
    SettingsStore first = SettingsStore::Open(Path());
    SettingsStore second = SettingsStore::Open(Path());
    first.WriteInteger(kSettings, u"Duration"_s, 1001);
    first.UpdateFile();
    second.WriteString(kSettings, u"Format"_s, u"MKV"_s);
    second.UpdateFile();
    first.WriteString(kSettings, u"Audio"_s, u"a.mp3"_s);
    first.UpdateFile();
    EXPECT_EQ(FileBytes(),
              "\xEF\xBB\xBF[Settings]\r\nDuration=1001\r\nFormat=MKV\r\nAudio=a.mp3\r\n\r\n");
}

// Two writers at the same moment take turns under the lock: the last value of
// each one's key is in the file.
TEST_F(SettingsStoreTest, WritersAtTheSameTimeLoseNothing) {
    const auto writer = [this](const QString& key) {
        SettingsStore store(Path());
        for (int i = 1; i <= 60; ++i) {
            store.WriteInteger(kSettings, key, i);
            store.UpdateFile();
        }
    };
    std::thread a(writer, u"A"_s);
    std::thread b(writer, u"B"_s);
    a.join();
    b.join();
    const SettingsStore reread = SettingsStore::Open(Path());
    EXPECT_EQ(reread.ReadInteger(kSettings, u"A"_s, 0), 60);
    EXPECT_EQ(reread.ReadInteger(kSettings, u"B"_s, 0), 60);
    EXPECT_FALSE(QFile::exists(Path() + u".lock"_s));
}

// One instance rewrites the file over and over while another opens it: each
// open sees a whole file, never a partly written one.
TEST_F(SettingsStoreTest, ReadersNeverSeeAPartlyWrittenFile) {
    const QString payload(200000, u'x');
    {
        SettingsStore store(Path());
        store.WriteString(kSettings, u"Payload"_s, payload);
        store.WriteString(kSettings, u"End"_s, u"0"_s);
        store.UpdateFile();
    }
    std::atomic<bool> done = false;
    std::thread writer([&] {
        SettingsStore store(Path());
        store.WriteString(kSettings, u"Payload"_s, payload);
        for (int i = 1; i <= 150; ++i) {
            store.WriteInteger(kSettings, u"End"_s, i);
            store.UpdateFile();
        }
        done = true;
    });
    int reads = 0;
    bool allWhole = true;
    while (allWhole && (!done || reads == 0)) {
        const SettingsStore reader = SettingsStore::Open(Path());
        allWhole = reader.ReadString(kSettings, u"Payload"_s, {}).size() == payload.size() &&
                   reader.ReadInteger(kSettings, u"End"_s, -1) >= 0;
        ++reads;
    }
    writer.join();
    EXPECT_TRUE(allWhole) << "read number " << reads << " saw a partly written file";
    EXPECT_EQ(SettingsStore::Open(Path()).ReadInteger(kSettings, u"End"_s, -1), 150);
}

}  // namespace
