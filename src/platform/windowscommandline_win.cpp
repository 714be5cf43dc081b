#include "platform/windowscommandline.h"

namespace platform {
namespace {

// One argument quoted for the CommandLineToArgvW rules: a run of backslashes
// is doubled before a quote (which gets one more) and before the closing
// quote, and left as it is elsewhere.
std::wstring QuotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            quoted.append(backslashes * 2, L'\\');  // before the closing quote
            break;
        }
        if (*it == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted.push_back(*it);
    }
    quoted.push_back(L'"');
    return quoted;
}

}  // namespace

std::wstring WindowsCommandLine(const std::wstring& program,
                                const std::vector<std::wstring>& arguments) {
    std::wstring line = QuotedArgument(program);
    for (const std::wstring& argument : arguments) line += L' ' + QuotedArgument(argument);
    return line;
}

}  // namespace platform
