#pragma once

// The command line of a Windows process, for CreateProcessW. Plain C++ (no
// Qt), so that the encoder program's own process code uses it too.

#include <string>
#include <vector>

namespace platform {

// The program and each argument quoted so that the started program's
// start-up code (the CommandLineToArgvW rules) reads them back unchanged:
// blanks, quotes and backslashes included. Nothing passes through a command
// interpreter, so "&", "|" or "%" in a file name stay plain characters.
std::wstring WindowsCommandLine(const std::wstring& program,
                                const std::vector<std::wstring>& arguments);

}  // namespace platform
