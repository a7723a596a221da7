// win32.cpp: the services of platform.h, each forwarded to the Win32 call of the same meaning.
#include <windows.h>

#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace quex::platform {

// ---- Modules -----------------------------------------------------------------------------

Module LoadModuleFile(const char* path) {
    // The two failure cases look alike to the caller: a null path never reaches LoadLibraryA, and
    // a load that fails gives null too.
    return path == nullptr ? nullptr : reinterpret_cast<Module>(LoadLibraryA(path));
}

void* FindModuleSymbol(Module module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    // GetProcAddress returns a function pointer type, so the cast gives functions and data one
    // common type; the caller must cast back to the real one.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void ReleaseModule(Module module) {
    if (module != nullptr) FreeLibrary(static_cast<HMODULE>(module));
}

Module ModuleContaining(const void* address) {
    HMODULE module = nullptr;
    // With the FROM_ADDRESS flag the second argument is an address inside the module, not a name,
    // hence the odd cast. UNCHANGED_REFCOUNT means that the handle brings no reference of its own,
    // so the caller must not pass it to ReleaseModule.
    if (!GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCSTR>(address), &module)) {
        return nullptr;
    }
    return module;
}

unsigned ModuleFileName(Module module, char* buffer, unsigned size) {
    if (module == nullptr || buffer == nullptr || size == 0) return 0;
    DWORD length = GetModuleFileNameA(static_cast<HMODULE>(module), buffer, size);
    // A path that does not fit makes the call return size itself, and older systems leave the text
    // unterminated then. With size 10 and a longer path, buffer[9] becomes the terminator and 9 is
    // returned. A failure gives 0 and falls through, since size is at least 1 here.
    if (length >= size) {
        buffer[size - 1] = '\0';
        return size - 1;
    }
    return length;
}

unsigned SetProcessErrorMode(unsigned mode) { return SetErrorMode(mode); }

// ---- Windows directory and profile -------------------------------------------------------

unsigned WindowsDirectory(char* buffer, unsigned size) {
    // On success this is the length without terminator, but when the buffer is too small it is the
    // size needed, terminator included. For a directory of 10 characters, size 11 gives 10 and
    // size 10 gives 11, so callers must compare the result with size.
    return GetWindowsDirectoryA(buffer, size);
}

unsigned ProfileString(const char* section, const char* key, const char* defaultValue,
                       char* buffer, unsigned size) {
    return GetProfileStringA(section, key, defaultValue, buffer, size);
}

void OemToAnsiInPlace(char* text) {
    // The ANSI form of this call allows source and destination to be the same buffer.
    if (text != nullptr) OemToCharA(text, text);
}

// ---- String tables -----------------------------------------------------------------------

int LoadStringResource(Module module, unsigned id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    // LoadStringA takes a null instance as the program's own executable, so without this test a
    // module that failed to load would yield the host's strings.
    if (module == nullptr) return 0;
    return LoadStringA(static_cast<HINSTANCE>(module), id, buffer, size);
}

// ---- Global memory -----------------------------------------------------------------------

GlobalHandle GlobalBlockAlloc(unsigned flags, std::size_t bytes) {
    return GlobalAlloc(flags, bytes);
}

void* GlobalBlockLock(GlobalHandle handle) {
    return handle == nullptr ? nullptr : GlobalLock(handle);
}

bool GlobalBlockUnlock(GlobalHandle handle) {
    // True means that the block is still locked. False covers the last unlock as well as a
    // failure, so it is no error sign.
    return handle != nullptr && GlobalUnlock(handle) != 0;
}

GlobalHandle GlobalBlockFree(GlobalHandle handle) {
    // Null means released; a handle that could not be freed comes back unchanged.
    return handle == nullptr ? nullptr : GlobalFree(handle);
}

std::size_t GlobalBlockSize(GlobalHandle handle) {
    // This may be more than the bytes asked for, as Windows can round a block up.
    return handle == nullptr ? 0 : GlobalSize(handle);
}

GlobalHandle GlobalBlockHandleOf(const void* address) {
    // The leading :: picks the Win32 function, because GlobalHandle alone names the platform type
    // here.
    return address == nullptr ? nullptr : static_cast<GlobalHandle>(::GlobalHandle(address));
}

// ---- ANSI text ---------------------------------------------------------------------------

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != 0; }

const char* NextChar(const char* text) {
    if (text == nullptr) return nullptr;
    // At the terminator CharNextA returns the same address, so a loop must test for the end of the
    // text itself.
    return CharNextA(text);
}

// ---- Files -------------------------------------------------------------------------------

bool FileAttributesReadable(const char* path) {
    // A folder passes this test as well as a file.
    return path != nullptr && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool MakeReadWrite(const char* path) {
    return path != nullptr && _chmod(path, _S_IREAD | _S_IWRITE) == 0;
}

bool DeleteFileAt(const char* path) { return path != nullptr && std::remove(path) == 0; }

}  // namespace quex::platform
