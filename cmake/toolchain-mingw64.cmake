# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-x86-64-posix). The "posix" thread model is the one Qt 6 needs: the
# "win32" variant has no std::thread, std::mutex or std::condition_variable.
#
# Used directly to build Qt itself; the project is configured through the
# qt.toolchain.cmake of that Qt, which loads this file first and adds the Qt prefix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(DE4_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DE4_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DE4_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DE4_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW tree (and the prefixes added by Qt's own
# toolchain file), never from the build machine; programs are the build machine's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${DE4_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime stays in DLLs (libgcc_s_seh-1, libstdc++-6, libwinpthread-1),
# shared by Qt and the programs; the package carries them next to the programs, as
# windeployqt does for a MinGW build.
