// posix.cpp: the Windows services of platform.h on Linux, with their Windows meaning.
//
// Also exports GlobalAlloc, GlobalLock, GlobalUnlock, GlobalFree and GlobalSize with C linkage,
// so that a host on POSIX releases the global memory blocks the library hands it exactly as a
// Windows host would.
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/platform.h"
#include "quex/quex.h"  // the global-memory functions hosts call, declared for them

namespace quex::platform {
namespace {

// Copies text into buffer as the Win32 "copy and terminate" functions do: at most size - 1
// characters. Returns the number copied.
unsigned CopyCut(const char* text, char* buffer, unsigned size) {
    if (buffer == nullptr || size == 0) return 0;
    std::size_t length = std::strlen(text);
    if (length > size - 1) length = size - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<unsigned>(length);
}

// A Windows module path as a POSIX one: '\' becomes '/', a trailing ".dll" becomes ".so".
std::string PosixModulePath(const char* path) {
    std::string result(path);
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    if (result.size() >= 4 && strcasecmp(result.c_str() + result.size() - 4, ".dll") == 0) {
        result.replace(result.size() - 4, 4, ".so");
    }
    return result;
}

unsigned g_errorMode = 0;

}  // namespace

// ---- Modules -----------------------------------------------------------------------------

Module LoadModuleFile(const char* path) {
    if (path == nullptr) return nullptr;
    std::string posixPath = PosixModulePath(path);
    if (posixPath.find('/') == std::string::npos) {
        // A bare name as Windows looks it up: a module of that name already loaded, then the
        // folder of this library, then the plain name. The loader's own search would depend
        // on which object calls dlopen, which an interposed dlopen (sanitizers, hosts) changes.
        if (Module loaded = dlopen(posixPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
            return loaded;
        }
        Dl_info self;
        if (dladdr(reinterpret_cast<const void*>(&LoadModuleFile), &self) != 0 &&
            self.dli_fname != nullptr) {
            std::string beside(self.dli_fname);
            const std::size_t slash = beside.rfind('/');
            if (slash != std::string::npos) {
                beside.replace(slash + 1, std::string::npos, posixPath);
                if (Module module = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
            }
        }
    }
    return dlopen(posixPath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindModuleSymbol(Module module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return dlsym(module, name);
}

void ReleaseModule(Module module) {
    if (module != nullptr) dlclose(module);
}

Module ModuleContaining(const void* address) {
    Dl_info info;
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    // The handle of an object that is already loaded, without adding a reference that would
    // keep it loaded for ever: dlopen counts references, so give this one back at once.
    Module module = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    // The main program is not known by its file name to the loader; its handle is dlopen's
    // handle for no name.
    if (module == nullptr) module = dlopen(nullptr, RTLD_NOW);
    if (module != nullptr) dlclose(module);
    return module;
}

unsigned ModuleFileName(Module module, char* buffer, unsigned size) {
    if (module == nullptr || buffer == nullptr || size == 0) return 0;
    // dlinfo gives the link map of the handle, whose l_name is the path it was loaded from;
    // the main program has an empty name there, so ask the kernel for it instead.
    struct link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return 0;
    if (map->l_name != nullptr && map->l_name[0] != '\0') {
        char resolved[PATH_MAX];
        const char* name = realpath(map->l_name, resolved) != nullptr ? resolved : map->l_name;
        return CopyCut(name, buffer, size);
    }
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 0;
    self[length] = '\0';
    return CopyCut(self, buffer, size);
}

unsigned SetProcessErrorMode(unsigned mode) {
    unsigned previous = g_errorMode;
    g_errorMode = mode;
    return previous;
}

// ---- Windows directory and profile -------------------------------------------------------

unsigned WindowsDirectory(char* buffer, unsigned size) {
    std::string directory;
    if (const char* windir = std::getenv("WINDIR"); windir != nullptr && windir[0] != '\0') {
        directory = windir;
    } else {
        static const int anchor = 0;
        char own[PATH_MAX];
        if (ModuleFileName(ModuleContaining(&anchor), own, sizeof own) == 0) return 0;
        directory = own;
        std::size_t slash = directory.find_last_of('/');
        directory.erase(slash == std::string::npos ? 0 : slash);
    }
    while (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\')) {
        directory.pop_back();
    }
    if (directory.size() + 1 > size) return static_cast<unsigned>(directory.size() + 1);
    return CopyCut(directory.c_str(), buffer, size);
}

namespace {

std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// The value of key in section of the ini file at path, as Windows reads profiles: names
// compared without regard to case, blanks around names and values dropped, one pair of
// quotes around a value removed. False when the file, section or key is missing.
bool ReadIniValue(const std::string& path, const char* section, const char* key,
                  std::string& value) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    bool inSection = false;
    bool found = false;
    char line[1024];
    while (!found && std::fgets(line, sizeof line, file) != nullptr) {
        std::string text = Trim(line);
        if (text.empty() || text[0] == ';') continue;
        if (text[0] == '[') {
            std::size_t close = text.find(']');
            std::string name = Trim(text.substr(1, close == std::string::npos ? std::string::npos
                                                                              : close - 1));
            inSection = strcasecmp(name.c_str(), section) == 0;
            continue;
        }
        std::size_t equals = text.find('=');
        if (!inSection || equals == std::string::npos) continue;
        if (strcasecmp(Trim(text.substr(0, equals)).c_str(), key) != 0) continue;
        value = Trim(text.substr(equals + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        found = true;
    }
    std::fclose(file);
    return found;
}

}  // namespace

unsigned ProfileString(const char* section, const char* key, const char* defaultValue,
                       char* buffer, unsigned size) {
    char directory[PATH_MAX];
    std::string value;
    unsigned length = WindowsDirectory(directory, sizeof directory);
    if (length > 0 && length < sizeof directory &&
        ReadIniValue(std::string(directory) + "/win.ini", section, key, value)) {
        return CopyCut(value.c_str(), buffer, size);
    }
    return CopyCut(defaultValue != nullptr ? defaultValue : "", buffer, size);
}

void OemToAnsiInPlace(char*) {}

// ---- String tables -----------------------------------------------------------------------

int LoadStringResource(Module module, unsigned id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    auto* table =
        static_cast<const StringTableEntry*>(FindModuleSymbol(module, "QuexStringTable"));
    if (table == nullptr) return 0;
    for (; table->text != nullptr; ++table) {
        if (table->id == id) {
            return static_cast<int>(CopyCut(table->text, buffer, static_cast<unsigned>(size)));
        }
    }
    return 0;
}

// ---- Global memory -----------------------------------------------------------------------

namespace {

// A block is a header followed by its bytes; the handle is the header's address. The magic
// value lets every call refuse what is not a live block instead of writing through it.
struct GlobalBlock {
    static constexpr std::uint32_t kLive = 0x51474d42;  // "QGMB"
    std::uint32_t magic;
    std::uint32_t lockCount;
    std::size_t size;
    alignas(std::max_align_t) unsigned char bytes[1];
};

constexpr std::size_t kHeaderSize = offsetof(GlobalBlock, bytes);

GlobalBlock* LiveBlock(GlobalHandle handle) {
    auto* block = static_cast<GlobalBlock*>(handle);
    return block != nullptr && block->magic == GlobalBlock::kLive ? block : nullptr;
}

}  // namespace

GlobalHandle GlobalBlockAlloc(unsigned flags, std::size_t bytes) {
    if (bytes > SIZE_MAX - kHeaderSize) return nullptr;
    void* memory = std::malloc(kHeaderSize + (bytes == 0 ? 1 : bytes));
    if (memory == nullptr) return nullptr;
    auto* block = static_cast<GlobalBlock*>(memory);
    block->magic = GlobalBlock::kLive;
    block->lockCount = 0;
    block->size = bytes;
    if ((flags & kGmemZeroInit) != 0) std::memset(block->bytes, 0, bytes);
    return block;
}

void* GlobalBlockLock(GlobalHandle handle) {
    GlobalBlock* block = LiveBlock(handle);
    if (block == nullptr) return nullptr;
    ++block->lockCount;
    return block->bytes;
}

bool GlobalBlockUnlock(GlobalHandle handle) {
    GlobalBlock* block = LiveBlock(handle);
    if (block == nullptr || block->lockCount == 0) return false;
    --block->lockCount;
    return block->lockCount > 0;
}

GlobalHandle GlobalBlockFree(GlobalHandle handle) {
    GlobalBlock* block = LiveBlock(handle);
    if (block == nullptr) return handle;
    block->magic = 0;
    std::free(block);
    return nullptr;
}

std::size_t GlobalBlockSize(GlobalHandle handle) {
    GlobalBlock* block = LiveBlock(handle);
    return block == nullptr ? 0 : block->size;
}

GlobalHandle GlobalBlockHandleOf(const void* address) {
    if (address == nullptr) return nullptr;
    auto* block = reinterpret_cast<GlobalBlock*>(
        const_cast<unsigned char*>(static_cast<const unsigned char*>(address)) - kHeaderSize);
    return LiveBlock(block);
}

// ---- ANSI text ---------------------------------------------------------------------------

namespace {

bool DoubleByteCodePage() {
    const char* codePage = std::getenv("QUEX_ANSI_CODEPAGE");
    return codePage != nullptr && std::strcmp(codePage, "932") == 0;
}

}  // namespace

bool IsLeadByte(unsigned char byte) {
    // Shift-JIS lead bytes; a single-byte code page has none.
    return DoubleByteCodePage() && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

const char* NextChar(const char* text) {
    if (text == nullptr || *text == '\0') return text;
    if (IsLeadByte(static_cast<unsigned char>(*text)) && text[1] != '\0') return text + 2;
    return text + 1;
}

// ---- Files -------------------------------------------------------------------------------

bool FileAttributesReadable(const char* path) {
    struct stat info;
    return path != nullptr && stat(path, &info) == 0;
}

bool MakeReadWrite(const char* path) {
    return path != nullptr && chmod(path, S_IRUSR | S_IWUSR) == 0;
}

// unlink, not remove: a path that names a folder is no file to delete, as on Windows.
bool DeleteFileAt(const char* path) { return path != nullptr && unlink(path) == 0; }

}  // namespace quex::platform

// ---- Global memory for hosts -------------------------------------------------------------

extern "C" {

__attribute__((visibility("default"))) void* GlobalAlloc(unsigned flags, std::size_t bytes) {
    return quex::platform::GlobalBlockAlloc(flags, bytes);
}
__attribute__((visibility("default"))) void* GlobalLock(void* handle) {
    return quex::platform::GlobalBlockLock(handle);
}
__attribute__((visibility("default"))) int GlobalUnlock(void* handle) {
    return quex::platform::GlobalBlockUnlock(handle) ? 1 : 0;
}
__attribute__((visibility("default"))) void* GlobalFree(void* handle) {
    return quex::platform::GlobalBlockFree(handle);
}
__attribute__((visibility("default"))) std::size_t GlobalSize(void* handle) {
    return quex::platform::GlobalBlockSize(handle);
}

}  // extern "C"
