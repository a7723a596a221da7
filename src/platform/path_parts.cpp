// path_parts.cpp: SplitPath and MakePath of platform.h, the same code on every platform.
//
// The C runtime's _splitpath and _makepath have no length checks, and their checked forms
// (_splitpath_s, _makepath_s) are missing from the msvcrt.dll of older Windows, which the
// library must load on. These follow their rules: a drive is a letter and a colon, '/' and
// '\' both separate folders, the extension starts at the last dot of the name. A path too long
// for the buffers gives no parts at all rather than shortened ones.
#include <cctype>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace quex::platform {
namespace {

void CopyPart(char* out, std::size_t room, const char* begin, const char* end) {
    if (out == nullptr) return;
    std::size_t length = static_cast<std::size_t>(end - begin);
    if (length > room - 1) length = room - 1;
    std::memcpy(out, begin, length);
    out[length] = '\0';
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

void SplitPath(const char* path, char* drive, char* directory, char* name, char* extension) {
    if (path == nullptr || std::strlen(path) >= kMaxPath) path = "";
    const char* cursor = path;
    const char* end = path + std::strlen(path);
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        CopyPart(drive, kMaxDrive, path, path + 2);
        cursor += 2;
    } else {
        CopyPart(drive, kMaxDrive, path, path);
    }
    const char* lastSeparator = nullptr;
    for (const char* p = cursor; p < end; ++p) {
        if (IsSeparator(*p)) lastSeparator = p;
    }
    const char* nameStart = lastSeparator != nullptr ? lastSeparator + 1 : cursor;
    CopyPart(directory, kMaxPath, cursor, nameStart);
    const char* dot = nullptr;
    for (const char* p = nameStart; p < end; ++p) {
        if (*p == '.') dot = p;
    }
    const char* nameEnd = dot != nullptr ? dot : end;
    CopyPart(name, kMaxPath, nameStart, nameEnd);
    CopyPart(extension, kMaxPath, nameEnd, end);
}

void MakePath(char* path, const char* drive, const char* directory, const char* name,
              const char* extension) {
    std::string result;
    if (drive != nullptr && drive[0] != '\0') {
        result += drive[0];
        result += ':';
    }
    if (directory != nullptr && directory[0] != '\0') {
        result += directory;
        if (!IsSeparator(result.back())) result += '\\';
    }
    if (name != nullptr) result += name;
    if (extension != nullptr && extension[0] != '\0') {
        if (extension[0] != '.') result += '.';
        result += extension;
    }
    // A path that does not fit is no path at all, never a shortened one.
    if (result.size() >= kMaxPath) result.clear();
    std::memcpy(path, result.c_str(), result.size() + 1);
}

}  // namespace quex::platform
