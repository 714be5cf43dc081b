#pragma once

#include <QString>
#include <functional>

// The system's side of platform/filemanager.h (filemanager_posix.cpp,
// filemanager_win.cpp): the FileManager1 method ("ShowItems" or
// "ShowItemProperties") carried out for one path.
namespace platform {

void CallFileManager(const QString& method, const QString& path,
                     const std::function<void()>& unavailable);

}  // namespace platform
