// Test entry for the logic libraries: a QCoreApplication around GoogleTest, so
// that Qt's event loop, QProcess and the application paths work as in the program.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
