// name_formatter.cpp: quoting, alias cleaning and the split of table names.
#include "sqlgen/name_formatter.h"

#include <cstring>

#include "platform/platform.h"

namespace quex::sqlgen {

namespace {

constexpr char kQuote = '"';

bool IsCleaned(char c) { return c == ' ' || c == '.'; }

char Cleaned(char c, char substitute) { return IsCleaned(c) ? substitute : c; }

// Puts text between quotes; a character that reads as a quote once cleaned is doubled. In the
// emit pass the text is already clean, so each run put is exactly what the cleaned text holds;
// in the measure pass only the run lengths count, and they are the same.
void PutIdentifierOf(TextWriter& out, std::string_view text, bool clean, char substitute) {
    out.Put(kQuote);
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = clean ? Cleaned(text[i], substitute) : text[i];
        if (c != kQuote) continue;
        out.Put(text.substr(run, i + 1 - run));
        out.Put(kQuote);
        run = i + 1;
    }
    out.Put(text.substr(run));
    out.Put(kQuote);
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void PutQuotedIdentifier(TextWriter& out, std::string_view name) {
    PutIdentifierOf(out, name, false, '\0');
}

void CleanAlias(char* alias, char substitute) {
    if (alias == nullptr) return;
    for (char* p = alias; *p != '\0'; ++p) {
        if (IsCleaned(*p)) *p = substitute;
    }
}

void PutCleanedAlias(TextWriter& out, char* alias, char substitute) {
    if (!out.measuring()) CleanAlias(alias, substitute);
    PutIdentifierOf(out, alias, true, substitute);
}

bool CleanedAliasesEqual(const char* a, const char* b, char substitute) {
    for (;; ++a, ++b) {
        if (Cleaned(*a, substitute) != Cleaned(*b, substitute)) return false;
        if (*a == '\0') return true;
    }
}

bool AliasesEqualIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (FoldCase(*a) != FoldCase(*b)) return false;
        if (*a == '\0') return true;
    }
}

void PutTableReference(TextWriter& out, const char* fullName) {
    const char* end = fullName + std::strlen(fullName);

    // The last '@' that starts a character; the link part follows it.
    const char* at = nullptr;
    for (const char* p = fullName; *p != '\0'; p = platform::NextChar(p)) {
        if (*p == '@') at = p;
    }
    const char* tableEnd = at != nullptr ? at : end;

    // The last dot before it, byte by byte; the owner part precedes it.
    const char* dot = nullptr;
    for (const char* p = fullName; p < tableEnd; ++p) {
        if (*p == '.') dot = p;
    }

    const std::string_view owner =
        dot != nullptr ? std::string_view(fullName, dot - fullName) : std::string_view();
    const char* tableStart = dot != nullptr ? dot + 1 : fullName;
    const std::string_view table(tableStart, tableEnd - tableStart);
    const std::string_view link =
        at != nullptr ? std::string_view(at + 1, end - (at + 1)) : std::string_view();

    if (!owner.empty()) {
        PutQuotedIdentifier(out, owner);
        out.Put('.');
    }
    PutQuotedIdentifier(out, table);
    if (!link.empty()) {
        out.Put('@');
        PutQuotedIdentifier(out, link);
    }
}

}  // namespace quex::sqlgen
