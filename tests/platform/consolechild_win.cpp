// A small program for the Windows platform tests, started through
// platform::ConsoleProcess:
//   consolechild args ARG...     prints each argument on a line of its own (UTF-8), on
//                                standard output, then "done" on standard error
//   consolechild exit CODE       ends with that exit code
//   consolechild echo            copies standard input to standard output
//   consolechild tree            starts "consolechild sleep" as its own child, prints that
//                                child's process id and sleeps; ending the tree must end both
//   consolechild sleep           sleeps for a minute
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

int StartSleeper() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" sleep";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return 2;
    std::printf("%lu\n", info.dwProcessId);
    std::fflush(stdout);
    Sleep(60000);
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring mode = count > 1 ? args[1] : L"";
    if (mode == L"args") {
        for (int i = 2; i < count; ++i) std::printf("%s\n", Utf8(args[i]).c_str());
        std::fflush(stdout);
        std::fprintf(stderr, "done\n");
        return 0;
    }
    if (mode == L"exit" && count > 2) return _wtoi(args[2]);
    if (mode == L"echo") {
        int c;
        while ((c = std::getchar()) != EOF) std::putchar(c);
        return 0;
    }
    if (mode == L"tree") return StartSleeper();
    if (mode == L"sleep") {
        Sleep(60000);
        return 0;
    }
    return 3;
}
