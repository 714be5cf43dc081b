// The main window's process ended from outside in the middle of a conversion,
// as a logout (SIGTERM), Ctrl+C in its terminal (SIGINT), a closed terminal
// (SIGHUP) or the window's close box ends it: the conversion is cancelled,
// the encoder program and its ffmpeg children end, no box opens, the process
// ends, and neither an unfinished video nor the working folder stays behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/processes.h"
#include "support/testpaths.h"

using namespace Qt::StringLiterals;

namespace {

struct WindowSignalCase {
    const char* name;
    const char* encoder;   // as settings.ini stores it
    int signal;            // 0: the window's close box, clicked
    int encoderProcesses;  // the encoder program and the ffmpeg it runs
};

class WindowEndsEverything : public ::testing::TestWithParam<WindowSignalCase> {};

TEST_P(WindowEndsEverything, OnAStopSignalOrItsCloseBox) {
    const WindowSignalCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString image = dir.filePath(u"a b.png"_s);
    ASSERT_TRUE(picture.save(image));
    QFile settings(dir.filePath(u"settings.ini"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // Three images of a day each: the encoder runs far longer than the test, also with
    // OpenH264, which writes the repeats of a still picture as skipped frames.
    settings.write("[Settings]\r\nDestination=" + dir.filePath(u"out"_s).toUtf8() +
                   "\r\nDuration=86400000\r\nEncoder=" + c.encoder + "\r\n");
    settings.close();

    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    window.setProcessEnvironment(env);
    window.start(QDir(testsupport::TestsDir()).filePath(u"imagoreel-windowprocess"_s),
                 {testsupport::BinDir(), dir.path(), image, image, image});
    ASSERT_TRUE(window.waitForStarted());

    const QString output = dir.filePath(u"out/Imagoreel.mp4"_s);
    const QList<qint64> started =
        testsupport::WaitForEncoder(window.processId(), c.encoderProcesses, output);
    ASSERT_EQ(started.size(), c.encoderProcesses) << "the encoder never ran";

    if (c.signal != 0) {
        ASSERT_EQ(::kill(pid_t(window.processId()), c.signal), 0);
    } else {
        window.write("close\n");
    }
    ASSERT_TRUE(window.waitForFinished(30000)) << "the window did not end";
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_TRUE(testsupport::StillRunning(started).isEmpty());
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_FALSE(QDir(dir.filePath(u"appdata/ZELPRAM/Imagoreel/temp"_s)).exists());
    EXPECT_EQ(window.readAllStandardOutput(), QByteArray()) << "a box was shown";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, WindowEndsEverything,
    ::testing::Values(WindowSignalCase{"LogoutOpenH264", "OpenH264", SIGTERM, 3},
                      WindowSignalCase{"InterruptSoftware", "Software", SIGINT, 1},
                      WindowSignalCase{"HangUpOpenH264", "OpenH264", SIGHUP, 3},
                      WindowSignalCase{"CloseBoxOpenH264", "OpenH264", 0, 3},
                      WindowSignalCase{"CloseBoxSoftware", "Software", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
