/*
 * Each path is a string macro that the build fixes when it compiles this file.
 */
#include "support/testpaths.h"

namespace testsupport {

QString BinDir() {
    return QStringLiteral(IMAGOREEL_BUILD_BIN_DIR);
}
QString TestsDir() {
    return QStringLiteral(IMAGOREEL_BUILD_TESTS_DIR);
}
QString DataDir() {
    return QStringLiteral(IMAGOREEL_TEST_DATA_DIR);
}

}  // namespace testsupport
