// client_encoding.cpp: the host's code page and the server's name for it.
#include "pg/client_encoding.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ociw32 {

#ifndef _WIN32
namespace {
constexpr unsigned kWesternCodePage = 1252;
}  // namespace
#endif

unsigned AnsiCodePage() {
#ifdef _WIN32
    return GetACP();
#else
    const char* named = std::getenv("QUEX_ANSI_CODEPAGE");
    if (named == nullptr || *named == '\0') return kWesternCodePage;
    char* end = nullptr;
    unsigned long codePage = std::strtoul(named, &end, 10);
    // A setting that is no number names no code page the server knows.
    return *end == '\0' && codePage <= 65535 ? static_cast<unsigned>(codePage) : 0;
#endif
}

const char* ServerEncodingOfCodePage(unsigned codePage) {
    struct Entry {
        unsigned codePage;
        const char* encoding;
    };
    static constexpr Entry kEntries[] = {
        {866, "WIN866"},   {874, "WIN874"},   {932, "SJIS"},     {936, "GBK"},
        {949, "UHC"},      {950, "BIG5"},     {1250, "WIN1250"}, {1251, "WIN1251"},
        {1252, "WIN1252"}, {1253, "WIN1253"}, {1254, "WIN1254"}, {1255, "WIN1255"},
        {1256, "WIN1256"}, {1257, "WIN1257"}, {1258, "WIN1258"}, {65001, "UTF8"},
    };
    for (const Entry& entry : kEntries) {
        if (entry.codePage == codePage) return entry.encoding;
    }
    return nullptr;
}

}  // namespace ociw32
