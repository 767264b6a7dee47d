# Cross-compiles for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
# The programs are linked statically, run-time libraries included, so tally.exe and
# gridprobe.exe need no DLL beside them. Tests built here run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MT_MINGW_PREFIX x86_64-w64-mingw32)
# The "posix" flavour of the compiler: std::thread and friends over winpthreads.
set(CMAKE_C_COMPILER ${MT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MT_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest, and gtest discovery if used, run the .exe files through Wine.
find_program(MT_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MT_WINE})
