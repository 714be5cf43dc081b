#include "support/ownmount.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {
namespace {

// Set in the run on the mount: the mount's folder.
constexpr char kMountVariable[] = "IMAGOREEL_TEST_OWN_MOUNT";

QString CurrentTestFilter() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("--gtest_filter=%1.%2")
        .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
}

// Runs the current test again in a mount namespace of its own, with a tmpfs
// mounted there with options, and fails the test when that run failed.
void RunOnOwnMount(const QByteArray& options) {
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    QStringList args = {QStringLiteral("--mount")};
    if (::geteuid() != 0) args << QStringLiteral("--map-root-user");
    args << QStringLiteral("sh") << QStringLiteral("-c")
         << QStringLiteral("mount -t tmpfs -o \"$1\" tmpfs \"$0\" && shift && exec \"$@\"")
         << mountPoint.path() << QString::fromLatin1(options)
         << QFile::symLinkTarget(QStringLiteral("/proc/self/exe")) << CurrentTestFilter();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kMountVariable), mountPoint.path());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("unshare"), args);
    ASSERT_TRUE(run.waitForFinished(300000)) << "the run on the mount did not end";
    const QByteArray output = run.readAll();
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        ADD_FAILURE() << "the run on its own mount (" << options.constData() << ") failed:\n"
                      << output.constData();
    else  // a test that did not run at all (a filter that named nothing) is no pass
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

}  // namespace

OwnMount::OwnMount(const QByteArray& options) {
    if (const QByteArray here = qgetenv(kMountVariable); !here.isEmpty())
        path_ = QFile::decodeName(here);
    else
        RunOnOwnMount(options);
}

void OwnMount::Fill() const {
    QFile filler(QDir(path_).filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    // Byte by byte into the last partial block, until nothing more goes.
    while (filler.write("x", 1) == 1) {
    }
}

}  // namespace testsupport
