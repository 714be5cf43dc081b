#pragma once

#include <QString>

namespace testsupport {

// The build folder that holds the executables, the encoder program and font.ttf.
QString BinDir();
// The folder of the test executables and of the helper programs built for tests.
QString TestsDir();
// tests/data in the source tree.
QString DataDir();

}  // namespace testsupport
