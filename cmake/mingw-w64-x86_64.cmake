# Cross-building for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix:
# the posix thread model, which std::thread and std::mutex need).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUARNITE_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QUARNITE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUARNITE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUARNITE_MINGW_PREFIX}-windres)

# Headers and libraries for the target come from the MinGW tree only; the build's own
# programs still come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUARNITE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry the compiler's runtime inside, so a bare .exe runs anywhere.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# zlib (libz-mingw-w64-dev) is linked from its static library, never its DLL's import
# library, which FindZLIB would pick first.
set(ZLIB_LIBRARY ${CMAKE_FIND_ROOT_PATH}/lib/libz.a CACHE FILEPATH "zlib, static")

# Tests and discovery run the .exe under Wine where it is installed.
find_program(QUARNITE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUARNITE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUARNITE_WINE})
endif()
