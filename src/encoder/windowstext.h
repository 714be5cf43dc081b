#pragma once

// Text for the Windows calls of the encoder program: its arguments are UTF-8 inside the
// program, wide characters at the system's interface.

#include <string>

namespace encoder {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
// The system's message for a Win32 error code.
std::string SystemMessage(unsigned long code);
// The folder that holds this program's executable, with a trailing backslash.
std::wstring OwnFolder();

}  // namespace encoder
