// code_pages.h: the single-byte code pages in which dBASE tables keep their texts, and their
// decoding into UTF-8 for quex show.
//
// A table names its code page by the language-driver byte of its header; --encoding names one
// by its number or name ("cp866", "866", "windows-1251", "latin1"). The pages' upper halves
// are generated at build time (make_code_pages.py); every page agrees with ASCII below 0x80.
#ifndef QUEX_TOOL_CODE_PAGES_H
#define QUEX_TOOL_CODE_PAGES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quex::tool {

struct CodePage {
    int number;           // 1252
    const char* name;     // "cp1252"
    char16_t upper[128];  // the characters of bytes 0x80 to 0xFF; U+FFFD where undefined
};

extern const CodePage kCodePages[];
extern const std::size_t kCodePageCount;

// The code page a language-driver byte names; null for one that names none or a page that
// is not single-byte.
const CodePage* CodePageOfLanguageDriver(std::uint8_t languageDriver);

// The code page --encoding names; null when it names none of kCodePages.
const CodePage* CodePageNamed(std::string_view name);

// text, in page, as UTF-8.
std::string ToUtf8(const CodePage& page, std::string_view text);

}  // namespace quex::tool

#endif  // QUEX_TOOL_CODE_PAGES_H
