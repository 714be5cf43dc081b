#include "convert/outputtail.h"

#include <gtest/gtest.h>

#include "support/qtprint.h"

// Output split anywhere; ffmpeg's status line redrawn with carriage returns
// counts once, as its last drawing; indentation stays, blank lines go.
TEST(OutputTail, KeepsTheLastLinesAsATerminalShowsThem) {
    OutputTail tail(3);
    for (const char* piece :
         {"Input #0, image2\n  Stream #0:0: Vid", "eo: mjpeg\n\n",
          "frame=  1 time=00:00:00.04\rframe=  2 time=00:00:00.08\r",
          "frame= 50 time=00:00:02.00\r\n[webm @ 0x1] Only VP8 or VP9\n", "Conversion failed!"})
        tail.Feed(QString::fromLatin1(piece));
    EXPECT_EQ(tail.Lines(), (QStringList{QStringLiteral("frame= 50 time=00:00:02.00"),
                                         QStringLiteral("[webm @ 0x1] Only VP8 or VP9"),
                                         QStringLiteral("Conversion failed!")}));

    OutputTail few(20);
    few.Feed(QStringLiteral("Input #0, image2\n  Stream #0:0: Video\r\n"));
    EXPECT_EQ(few.Lines(), (QStringList{QStringLiteral("Input #0, image2"),
                                        QStringLiteral("  Stream #0:0: Video")}));
}
