// language_module.h: the choice of the module whose string table the library reads.
//
// Beside the library's own file the library looks for a language resource module named after
// the Windows language setting (win.ini, section intl, value sLanguage): "ZUNEV" + the code +
// ".dll", then the same with the code cut to two letters. A module counts only when it exports
// GetResDllVersion returning kLanguageModuleVersion; every failure ends silently in the
// library's own resources.
#ifndef QUEX_FRAME_LANGUAGE_MODULE_H
#define QUEX_FRAME_LANGUAGE_MODULE_H

#include <cstdint>

#include "platform/platform.h"
#include "quex/language_module.h"

namespace quex {

inline constexpr char kLanguageModulePrefix[] = "ZUNEV";
constexpr std::uint32_t kLanguageModuleVersion = QUEX_LANGUAGE_MODULE_VERSION;

// The signature of a language module's GetResDllVersion.
using GetResDllVersionFn = QuexGetResDllVersionFn;

// Returns the text module. When *languageSlot already holds a module, that module; otherwise
// the language module found (stored in *languageSlot) or ownModule (*languageSlot set to null).
platform::Module SelectTextModule(platform::Module ownModule, const char* prefix,
                                  platform::Module* languageSlot);

// The full path of a language module candidate beside the file at ownPath: drive and
// directory of ownPath, prefix + code as the name, ".dll" as the extension. out holds
// platform::kMaxPath characters; it is empty when the path does not fit.
void LanguageCandidatePath(const char* ownPath, const char* prefix, const char* code, char* out);

// Loads a candidate without the system's error boxes and keeps it only when its
// GetResDllVersion returns kLanguageModuleVersion; else releases it. Null when refused.
platform::Module LoadLanguageCandidate(const char* path);

}  // namespace quex

#endif  // QUEX_FRAME_LANGUAGE_MODULE_H
