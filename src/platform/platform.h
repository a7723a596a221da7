// platform.h: the Windows services the library uses, with their Windows meaning.
//
// win32.cpp forwards each function to the real Win32 call; posix.cpp provides the same
// behaviour on Linux:
//   - modules are shared objects; in a module path '\' becomes '/' and a trailing ".dll" (any
//     case) becomes ".so", so callers keep writing Windows names;
//   - the Windows directory is $WINDIR, else the folder of the module holding this layer;
//   - profile values come from win.ini in the Windows directory (case-insensitive names);
//   - a string table is the symbol QuexStringTable of a module (see StringTableEntry);
//   - global memory is a handle-based allocator with the Win32 semantics;
//   - the ANSI code page is single-byte unless QUEX_ANSI_CODEPAGE=932 is set, which turns on
//     the Shift-JIS lead-byte rules.
// Every function is safe to call with the failure values the others return (a null module,
// a null global handle).
#ifndef QUEX_PLATFORM_PLATFORM_H
#define QUEX_PLATFORM_PLATFORM_H

#include <cstddef>
#include <cstdint>

#include "quex/language_module.h"


namespace quex::platform {

// ---- Modules -----------------------------------------------------------------------------

// A module handle (HMODULE). Null when a load failed.
using Module = void*;

// LoadLibraryA. Returns null when the module cannot be loaded.
Module LoadModuleFile(const char* path);

// The Win32 loader's success test: a handle of 32 or less means the load failed.
inline bool ModuleLoaded(Module module) {
    return reinterpret_cast<std::uintptr_t>(module) > 32;
}

// GetProcAddress. Null for a missing symbol or a null module.
void* FindModuleSymbol(Module module, const char* name);

// FreeLibrary. Does nothing for a null module.
void ReleaseModule(Module module);

// The module that contains the given code or data address, or null. On Windows the handle
// that DllMain receives is the same value.
Module ModuleContaining(const void* address);

// GetModuleFileNameA: the full path of a loaded module, terminated and cut to size. Returns
// its length, 0 on failure.
unsigned ModuleFileName(Module module, char* buffer, unsigned size);

// SetErrorMode: sets the process error mode and returns the previous one.
constexpr unsigned kFailCriticalErrors = 0x0001;
constexpr unsigned kNoOpenFileErrorBox = 0x8000;
unsigned SetProcessErrorMode(unsigned mode);

// ---- Windows directory and profile -------------------------------------------------------

// GetWindowsDirectoryA: the directory without a trailing separator. Returns its length; when
// the buffer is too small, returns the size needed and writes nothing.
unsigned WindowsDirectory(char* buffer, unsigned size);

// GetProfileStringA: the value of key in section of win.ini, or the default. Copies at most
// size - 1 characters, terminates, and returns the number copied.
unsigned ProfileString(const char* section, const char* key, const char* defaultValue,
                       char* buffer, unsigned size);

// OemToCharA in place (the identity on POSIX).
void OemToAnsiInPlace(char* text);

// ---- String tables -----------------------------------------------------------------------

// One text of a module's string table, as POSIX modules export it (an array named
// QuexStringTable, ended by an entry whose text is null).
using StringTableEntry = ::QuexStringTableEntry;

// LoadStringA: copies text id of module's string table into buffer, cut to size - 1 and
// terminated. Returns the number of characters copied; 0 when the text is missing.
int LoadStringResource(Module module, unsigned id, char* buffer, int size);

// ---- Global memory -----------------------------------------------------------------------

using GlobalHandle = void*;
constexpr unsigned kGmemMoveable = 0x0002;
constexpr unsigned kGmemZeroInit = 0x0040;
constexpr unsigned kGmemDdeShare = 0x2000;

// GlobalAlloc. Null on failure.
GlobalHandle GlobalBlockAlloc(unsigned flags, std::size_t bytes);
// GlobalLock: the block's address, null for a bad handle.
void* GlobalBlockLock(GlobalHandle handle);
// GlobalUnlock: true while the block stays locked.
bool GlobalBlockUnlock(GlobalHandle handle);
// GlobalFree: null on success, the handle itself on failure.
GlobalHandle GlobalBlockFree(GlobalHandle handle);
// GlobalSize: the block's size in bytes, 0 for a bad handle.
std::size_t GlobalBlockSize(GlobalHandle handle);
// GlobalHandle: the handle of a block from its locked address.
GlobalHandle GlobalBlockHandleOf(const void* address);

// ---- ANSI text ---------------------------------------------------------------------------

// IsDBCSLeadByte for the ANSI code page.
bool IsLeadByte(unsigned char byte);

// CharNextA: the next character after text; text itself at its terminator. A lead byte
// followed by the terminator counts as one character.
const char* NextChar(const char* text);
inline char* NextChar(char* text) {
    return const_cast<char*>(NextChar(static_cast<const char*>(text)));
}

// ---- Files -------------------------------------------------------------------------------

// True when the file attributes of path can be read (a folder counts too).
bool FileAttributesReadable(const char* path);

// _chmod(path, read | write): clears a read-only attribute. True on success.
bool MakeReadWrite(const char* path);

// remove: true when the file was deleted.
bool DeleteFileAt(const char* path);

// _splitpath and _makepath over buffers of kMaxPath characters (drive kMaxDrive). A missing
// part is empty; the directory keeps its trailing separator, the extension its dot. MakePath
// adds a separator after a directory without one and a dot before an extension without one;
// a result that does not fit kMaxPath characters is the empty text.
constexpr std::size_t kMaxPath = 260;
constexpr std::size_t kMaxDrive = 4;
void SplitPath(const char* path, char* drive, char* directory, char* name, char* extension);
void MakePath(char* path, const char* drive, const char* directory, const char* name,
              const char* extension);

}  // namespace quex::platform

#endif  // QUEX_PLATFORM_PLATFORM_H
