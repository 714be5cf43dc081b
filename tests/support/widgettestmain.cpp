// Test entry for window tests: a QApplication on the offscreen platform around
// GoogleTest, so that real widgets run without a display. The windows carry
// the program's icon as they do in the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/programicon.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::PresentToDesktop();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
