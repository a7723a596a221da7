// code_pages.cpp: language-driver bytes, code-page names and decoding into UTF-8.
#include "code_pages.h"

#include <cctype>

namespace quex::tool {
namespace {

// Language-driver bytes of dBASE and FoxPro headers and the code page each names.
struct LanguageDriver {
    // The header byte is compared for equality with this value, so each id should appear once: a
    // second entry with the same id would never be reached.
    std::uint8_t id;
    int codePage;
};

// Several ids may share one page, as 0x02 and 0x0A both give 850. A page number listed here but
// absent from kCodePages still ends in null, because PageNumbered makes the final decision.
constexpr LanguageDriver kLanguageDrivers[] = {
    {0x01, 437},  {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},
    {0x0A, 850},  {0x0B, 437},   {0x0D, 437},   {0x0E, 850},   {0x0F, 437},  {0x10, 850},
    {0x11, 437},  {0x12, 850},   {0x14, 850},   {0x15, 437},   {0x16, 850},  {0x17, 865},
    {0x18, 437},  {0x19, 437},   {0x1A, 850},   {0x1B, 437},   {0x1C, 863},  {0x1D, 850},
    {0x1F, 852},  {0x22, 852},   {0x23, 852},   {0x24, 860},   {0x25, 850},  {0x26, 866},
    {0x37, 850},  {0x40, 852},   {0x50, 874},   {0x57, 1252},  {0x58, 1252}, {0x59, 1252},
    {0x64, 852},  {0x65, 866},   {0x66, 865},   {0x67, 861},   {0x68, 895},  {0x69, 620},
    {0x6A, 737},  {0x6B, 857},   {0x6C, 863},   {0x7C, 874},   {0x86, 737},  {0x87, 852},
    {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0xC8, 1250}, {0xC9, 1251},
    {0xCA, 1254}, {0xCB, 1253},  {0xCC, 1257},
};

const CodePage* PageNumbered(int number) {
    for (std::size_t i = 0; i < kCodePageCount; ++i) {
        if (kCodePages[i].number == number) return &kCodePages[i];
    }
    return nullptr;
}

// The cast to unsigned char matters: std::tolower is undefined for the negative values that bytes
// above 0x7F take where char is signed.
std::string Lower(std::string_view text) {
    std::string out;
    for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Three bytes are enough because the characters come from char16_t tables. For example U+0416
// takes the middle branch: 0x416 >> 6 is 0x10, giving 0xD0, and the low six bits 0x16 give 0x96.
void AppendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

const CodePage* CodePageOfLanguageDriver(std::uint8_t languageDriver) {
    for (const LanguageDriver& d : kLanguageDrivers) {
        if (d.id == languageDriver) return PageNumbered(d.codePage);
    }
    return nullptr;
}

const CodePage* CodePageNamed(std::string_view name) {
    std::string key = Lower(name);
    // At most one prefix is removed, and only when a digit follows it, so "windows-1251" becomes
    // "1251" while a bare "cp" stays whole and fails the digit test below.
    for (const char* prefix : {"windows-", "cp", "ibm", "dos"}) {
        const std::string p = prefix;
        if (key.rfind(p, 0) == 0 && key.size() > p.size() &&
            std::isdigit(static_cast<unsigned char>(key[p.size()]))) {
            key = key.substr(p.size());
            break;
        }
    }
    if (key == "latin1" || key == "latin-1" || key == "iso-8859-1" || key == "iso8859-1") {
        return PageNumbered(28591);
    }
    if (key == "mac" || key == "macroman" || key == "mac_roman") return PageNumbered(10000);
    // Five digits cover the largest page numbers used here and keep the sum below at 99999 or
    // less, so it cannot overflow an int.
    if (key.empty() || key.size() > 5) return nullptr;
    int number = 0;
    for (char c : key) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return nullptr;
        number = number * 10 + (c - '0');
    }
    return PageNumbered(number);
}

std::string ToUtf8(const CodePage& page, std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // The subtraction maps bytes 0x80 to 0xFF onto indexes 0 to 127. An undefined byte is not
        // dropped: its U+FFFD is written as EF BF BD.
        AppendUtf8(&out, b < 0x80 ? b : page.upper[b - 0x80]);
    }
    return out;
}

}  // namespace quex::tool
