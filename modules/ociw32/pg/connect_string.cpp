// connect_string.cpp: recognising a server connect string and hiding its password.
#include <cctype>
#include <string>
#include <string_view>

#include "pg/connect_string.h"

namespace ociw32 {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsServerConnectString(std::string_view connect) {
    return StartsWithNoCase(connect, "postgresql://") || StartsWithNoCase(connect, "postgres://");
}

std::string RedactConnectString(std::string_view connect) {
    std::string out(connect);
    size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        // user:password@host: the user-info part ends at the last '@' before the path.
        size_t start = scheme + 3;
        size_t pathStart = out.find_first_of("/?", start);
        size_t at = out.rfind('@', pathStart == std::string::npos ? out.size() : pathStart);
        if (at != std::string::npos && at >= start) {
            size_t colon = out.find(':', start);
            if (colon != std::string::npos && colon < at)
                out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // A password given as a query parameter: ...?password=secret&...
    for (size_t at = 0; (at = out.find("password=", at)) != std::string::npos;) {
        bool starts = at == 0 || out[at - 1] == '?' || out[at - 1] == '&' || out[at - 1] == ' ';
        at += 9;
        if (!starts) continue;
        size_t end = out.find_first_of("& ", at);
        if (end == std::string::npos) end = out.size();
        out.replace(at, end - at, "***");
        at += 3;
    }
    return out;
}

std::string HidePasswords(std::string text, std::string_view connect) {
    // The redacted string differs from connect exactly where the passwords stand.
    std::string redacted = RedactConnectString(connect);
    size_t at = 0, from = 0;
    while (at < redacted.size()) {
        size_t mark = redacted.find("***", at);
        if (mark == std::string::npos) break;
        size_t begin = from + (mark - at);
        // The password ends where connect continues as the redacted text does after "***".
        std::string_view rest = std::string_view(redacted).substr(mark + 3);
        size_t end = rest.empty() ? connect.size() : connect.find(rest.substr(0, 1), begin);
        if (end == std::string_view::npos) end = connect.size();
        std::string secret(connect.substr(begin, end - begin));
        if (!secret.empty() && secret != "***") {
            for (size_t k = 0; (k = text.find(secret, k)) != std::string::npos; k += 3) {
                text.replace(k, secret.size(), "***");
            }
        }
        at = mark + 3;
        from = end;
    }
    return text;
}

}  // namespace ociw32
