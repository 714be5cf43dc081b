/*
 * Checks that AddLine first ends appended text that lacks a line end, that an empty line adds just
 * a line end, and that Clear empties the log.
 */
#include <gtest/gtest.h>

#include "support/qtprint.h"

#include "convert/conversionlog.h"

TEST(TextConversionLog, AddLineStartsOnANewLineAfterUnterminatedOutput) {
    TextConversionLog log;
    log.AddLine(QStringLiteral("cmd"));
    log.AppendText(QStringLiteral("partial"));
    log.AddLine(QStringLiteral("done"));
    log.AddLine(QString());
    EXPECT_EQ(log.Text(), QStringLiteral("cmd\npartial\ndone\n\n"));
    log.Clear();
    EXPECT_TRUE(log.Text().isEmpty());
}
