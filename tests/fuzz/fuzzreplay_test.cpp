// Replays every seed and every input that ever found a fault through the fuzz targets' bodies,
// so that the ordinary test run keeps the fixed faults fixed.
#include "fuzzbodies.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <ostream>

namespace fuzzing {
// Names the target in the test's output.
void PrintTo(const FuzzTarget& target, std::ostream* out) {
    *out << target.name;
}
}  // namespace fuzzing

namespace {

QFileInfoList InputsOf(const QString& kind, std::string_view target) {
    const QDir folder(QStringLiteral(IMAGOREEL_FUZZ_DIR "/%1/%2")
                          .arg(kind, QString::fromUtf8(target.data(), target.size())));
    return folder.entryInfoList(QDir::Files, QDir::Name);
}

class FuzzReplay : public testing::TestWithParam<fuzzing::FuzzTarget> {};

TEST_P(FuzzReplay, SeedsAndRegressionInputsPass) {
    const fuzzing::FuzzTarget target = GetParam();
    EXPECT_FALSE(InputsOf(QStringLiteral("corpus"), target.name).isEmpty())
        << "no seeds for " << target.name;
    for (const QString& kind : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        for (const QFileInfo& info : InputsOf(kind, target.name)) {
            SCOPED_TRACE(info.filePath().toStdString());
            QFile file(info.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // A broken property aborts the test; the last file named here is the one.
            std::fprintf(stderr, "%s\n", qPrintable(info.filePath()));
            target.body(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(fuzzing::kFuzzTargets),
                         [](const testing::TestParamInfo<fuzzing::FuzzTarget>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
