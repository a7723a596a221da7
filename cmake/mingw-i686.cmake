# Cross build for 32-bit Windows with the MinGW-w64 toolchain. The test executables run under
# Wine through CTest's emulator; WINEPREFIX comes from the environment of the run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(QUEX_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${QUEX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUEX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUEX_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${QUEX_MINGW_PREFIX}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${QUEX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Wine needs no MinGW runtime DLLs when everything is linked statically.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(QUEX_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUEX_WINE})
