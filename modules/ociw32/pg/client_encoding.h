// client_encoding.h: the encoding in which texts travel between the client and the server.
//
// The host hands the client texts in its ANSI code page and expects them back in it, so the
// server is asked to convert to and from that code page. AnsiCodePage is the system's on
// Windows; elsewhere code page 1252, or the one QUEX_ANSI_CODEPAGE names (as the library's
// own text functions read it). ServerEncodingOfCodePage gives the server's name for a Windows
// code page, or nullptr for one the server cannot convert.
#ifndef OCIW32_PG_CLIENT_ENCODING_H
#define OCIW32_PG_CLIENT_ENCODING_H

namespace ociw32 {

unsigned AnsiCodePage();
const char* ServerEncodingOfCodePage(unsigned codePage);

}  // namespace ociw32

#endif
