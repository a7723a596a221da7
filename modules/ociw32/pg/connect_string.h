// connect_string.h: which connect strings name a database server, and how one is shown.
#ifndef OCIW32_PG_CONNECT_STRING_H
#define OCIW32_PG_CONNECT_STRING_H

#include <string>
#include <string_view>

namespace ociw32 {

// Whether connect is a PostgreSQL connection URI (postgresql://... or postgres://..., any
// case) rather than an SQLite file.
bool IsServerConnectString(std::string_view connect);

// connect with the password of its user-info part (and of a password= parameter) replaced
// by "***", for messages that echo it.
std::string RedactConnectString(std::string_view connect);

// text (a library's message about connect) with every occurrence of connect's passwords
// replaced by "***": such a message may quote part of the string.
std::string HidePasswords(std::string text, std::string_view connect);

}  // namespace ociw32

#endif  // OCIW32_PG_CONNECT_STRING_H
