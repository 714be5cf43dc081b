# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers (the
# posix-thread variants, which std::thread and Qt need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(IMAGOREEL_MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${IMAGOREEL_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${IMAGOREEL_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${IMAGOREEL_MINGW_HOST}-windres)
set(CMAKE_AR ${IMAGOREEL_MINGW_HOST}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${IMAGOREEL_MINGW_HOST}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${IMAGOREEL_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under Wine when a build step needs to run one.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# The cache of cross-built libraries (scripts/windows-deps) is searched too.
if(DEFINED ENV{IMAGOREEL_WIN_PREFIX})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{IMAGOREEL_WIN_PREFIX})
endif()
