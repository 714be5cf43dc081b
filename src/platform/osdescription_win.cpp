/*
 * Builds the Windows line for GetOSDescription. GetVersionExW gives the product type, the service
 * pack and a version. When that version is above 6.1, KernelVersion replaces it with
 * kernel32.dll's product version. GetNativeSystemInfo and GetSystemMetrics add the processor and
 * R2 flags. WindowsReleaseName turns these into a release name, and WindowsDescription formats the
 * whole line.
 */
#include "platform/osdescription.h"

#include "platform/wintext.h"

using namespace Qt::StringLiterals;

namespace platform {
namespace {

struct Version {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
};

// The product version of the system's kernel32.dll: GetVersionEx reports at
// most 6.2 to a program that does not declare later releases.
bool KernelVersion(Version& version) {
    // A length of MAX_PATH or more means the directory did not fit the buffer, and 0 means the
    // call failed.
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    const std::wstring path = std::wstring(folder) + L"\\kernel32.dll";
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return false;
    // The version block goes into a buffer of the size GetFileVersionInfoSizeW reported, and
    // VerQueryValueW with "\\" points into it at the fixed part.
    std::string data(size, '\0');
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
        return false;
    // The MS word holds major in its high half and minor in its low half; the LS word holds the
    // build in its high half, as in 10.0.19041.
    version = {HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
               HIWORD(fixed->dwProductVersionLS)};
    return true;
}

}  // namespace

QString WindowsReleaseName(unsigned major, unsigned minor, bool server, bool x64, bool r2) {
    // Major and minor become one number: 6.1 gives 61 and 10.0 gives 100.
    const unsigned version = major * 10 + minor;
    switch (version) {
        case 50:
            return u"Windows 2000"_s;
        case 51:
            return u"Windows XP"_s;
        case 52:
            // 5.2 on a 64-bit workstation is the x64 edition of XP.
            if (!server && x64) return u"Windows XP"_s;
            return r2 ? u"Windows Server 2003 R2"_s : u"Windows Server 2003"_s;
        case 60:
            return server ? u"Windows Server 2008"_s : u"Windows Vista"_s;
        case 61:
            return server ? u"Windows Server 2008 R2"_s : u"Windows 7"_s;
        case 62:
            return server ? u"Windows Server 2012"_s : u"Windows 8"_s;
        case 63:
            return server ? u"Windows Server 2012 R2"_s : u"Windows 8.1"_s;
        case 100:
            return server ? u"Windows Server 2016"_s : u"Windows 10"_s;
        default:
            return u"Windows"_s;
    }
}

QString WindowsDescription(const QString& release, unsigned servicePack, unsigned major,
                           unsigned minor, unsigned build, bool x64) {
    QString text = release;
    if (servicePack > 0) text += u" Service Pack "_s + QString::number(servicePack);
    return text + u" (Version %1.%2, Build %3, %4)"_s.arg(major).arg(minor).arg(build).arg(
                      x64 ? u"64-bit Edition"_s : u"32-bit Edition"_s);
}

QString GetOSDescription() {
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    // Deprecated, yet the one call that reports the product type and the
    // service pack together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info));
#pragma GCC diagnostic pop
    Version version{info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
    // Above 61 the reported version can be capped, so kernel32.dll's version is used. When reading
    // it fails, the reported version stays.
    if (version.major * 10 + version.minor > 61) KernelVersion(version);
    SYSTEM_INFO system = {};
    ::GetNativeSystemInfo(&system);
    const bool x64 = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
    const bool server = info.wProductType != VER_NT_WORKSTATION;
    const bool r2 = ::GetSystemMetrics(SM_SERVERR2) != 0;
    return WindowsDescription(WindowsReleaseName(version.major, version.minor, server, x64, r2),
                              info.wServicePackMajor, version.major, version.minor, version.build,
                              x64);
}

}  // namespace platform
