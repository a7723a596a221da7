# Cross build for 32-bit Windows with the MinGW-w64 toolchain. The test executables run under
# Wine through CTest's emulator; WINEPREFIX comes from the environment of the run.
#
# The binaries must load on Windows XP SP3. The compilers are those of the win32 thread model:
# the posix model links winpthread, which imports kernel32 functions XP lacks. The Windows
# headers are held to XP's interface, so a later function fails to compile rather than to load,
# and the PE headers name XP (5.1) as the oldest system they run on.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(QUEX_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${QUEX_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${QUEX_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${QUEX_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${QUEX_MINGW_PREFIX}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${QUEX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0501 -DWINVER=0x0501")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0501 -DWINVER=0x0501")

# Wine and Windows need no MinGW runtime DLLs when everything is linked statically.
set(QUEX_MINGW_LINK_FLAGS "-static -static-libgcc -static-libstdc++ \
-Wl,--major-os-version,5,--minor-os-version,1,--major-subsystem-version,5,--minor-subsystem-version,1")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${QUEX_MINGW_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${QUEX_MINGW_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${QUEX_MINGW_LINK_FLAGS}")

find_program(QUEX_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUEX_WINE})
