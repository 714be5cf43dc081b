#pragma once

#include <QString>

namespace platform {

// One line naming the running system for the update check:
// "<pretty product name> (Version <kernel major>.<minor>, Build <kernel patch>, <edition>)",
// the edition "64-bit Edition" on a 64-bit processor architecture, else "32-bit Edition".
QString GetOSDescription();

// The same line from its parts: QSysInfo's pretty product name, kernel
// version ("6.1.0-13-amd64") and processor architecture ("x86_64"). Parts of
// the kernel version that are missing or not numbers count as 0.
QString OSDescription(const QString& productName, const QString& kernelVersion,
                      const QString& cpuArchitecture);

#ifdef _WIN32
// The name of a Windows release from its version, whether it is a server
// product, whether the processor is x64 and whether the system reports the
// R2 release ("Windows 10", "Windows Server 2008 R2", else "Windows").
QString WindowsReleaseName(unsigned major, unsigned minor, bool server, bool x64, bool r2);
// The whole line from its parts; servicePack 0 means none.
QString WindowsDescription(const QString& release, unsigned servicePack, unsigned major,
                           unsigned minor, unsigned build, bool x64);
#endif

}  // namespace platform
