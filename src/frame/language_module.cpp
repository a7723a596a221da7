// language_module.cpp: finding and checking the language resource module.
#include "frame/language_module.h"

#include <cstdio>
#include <cstring>

namespace quex {
namespace {

constexpr unsigned kOwnPathSize = 771;
constexpr unsigned kLanguageCodeSize = 257;

}  // namespace

void LanguageCandidatePath(const char* ownPath, const char* prefix, const char* code,
                           char* out) {
    char drive[platform::kMaxDrive];
    // One character more than a path needs, so that the separator added below still fits behind a
    // directory of full length.
    char directory[platform::kMaxPath + 1];
    char name[platform::kMaxPath];
    char extension[platform::kMaxPath];
    platform::SplitPath(ownPath, drive, directory, name, extension);
    std::size_t length = std::strlen(directory);
    // A separator is added only to a directory that lacks one: "app" gains a backslash, "app/"
    // stays. An empty directory stays empty, since a lone backslash would mean the root of the
    // drive.
    if (length > 0 && directory[length - 1] != '/' && directory[length - 1] != '\\') {
        directory[length] = '\\';
        directory[length + 1] = '\0';
    }
    char candidate[platform::kMaxPath];
    // A prefix and code that do not fit a file name give no candidate rather than a cut one.
    int written = std::snprintf(candidate, sizeof candidate, "%s%s", prefix, code);
    // snprintf returns the length it wanted without the terminator, so a result equal to the
    // buffer's size already means a lost character.
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof candidate) {
        out[0] = '\0';
        return;
    }
    platform::MakePath(out, drive, directory, candidate, ".dll");
}

platform::Module LoadLanguageCandidate(const char* path) {
    // An empty path is how LanguageCandidatePath reports a name that does not fit.
    if (path == nullptr || path[0] == '\0') return nullptr;
    unsigned previous = platform::SetProcessErrorMode(platform::kFailCriticalErrors |
                                                      platform::kNoOpenFileErrorBox);
    platform::Module module = platform::LoadModuleFile(path);
    // The error mode belongs to the whole process, so the earlier one is put back before any
    // return.
    platform::SetProcessErrorMode(previous);
    if (!platform::ModuleLoaded(module)) return nullptr;
    auto version = reinterpret_cast<GetResDllVersionFn>(
        platform::FindModuleSymbol(module, "GetResDllVersion"));
    if (version != nullptr && version() == kLanguageModuleVersion) return module;
    // The caller gets only null for a refused module, so its handle must be released here.
    platform::ReleaseModule(module);
    return nullptr;
}

platform::Module SelectTextModule(platform::Module ownModule, const char* prefix,
                                  platform::Module* languageSlot) {
    // A second start without a stop reuses the loaded module, which keeps one load for the one
    // release in StopLibrary.
    if (*languageSlot != nullptr) return *languageSlot;

    char ownPath[kOwnPathSize];
    if (platform::ModuleFileName(ownModule, ownPath, sizeof ownPath) == 0) ownPath[0] = '\0';
    platform::OemToAnsiInPlace(ownPath);

    char code[kLanguageCodeSize];
    if (platform::ProfileString("intl", "sLanguage", "", code, sizeof code) == 0) {
        return ownModule;
    }

    char path[platform::kMaxPath];
    LanguageCandidatePath(ownPath, prefix, code, path);
    if (platform::Module module = LoadLanguageCandidate(path); module != nullptr) {
        *languageSlot = module;
        return module;
    }
    // "DEU" becomes "DE" for the second attempt. A code of one or two characters is unchanged, and
    // the same path is tried again.
    code[2] = '\0';  // the code has at least one character here, so index 2 is inside it
    LanguageCandidatePath(ownPath, prefix, code, path);
    if (platform::Module module = LoadLanguageCandidate(path); module != nullptr) {
        *languageSlot = module;
        return module;
    }
    *languageSlot = nullptr;
    return ownModule;
}

}  // namespace quex
