# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the packages
# g++-mingw-w64-x86-64 and binutils-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VIDRO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VIDRO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VIDRO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VIDRO_MINGW_PREFIX}-windres)

# Headers and libraries come from the MinGW-w64 tree only; programs (the
# host's cmake, sh, groff) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VIDRO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own run-time libraries (libgcc, libstdc++, winpthread) are
# linked in, so the program needs no DLL that a Windows machine lacks.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
