// oci_interface.h: the seven operations of the Oracle Call Interface 7 client that the library
// calls, with the argument lists of the client's C interface.
//
// On Windows the library imports them from OCIW32.dll by ordinal (given beside each), so the
// same library runs against any client that offers these ordinals; on POSIX it links
// libociw32.so by the names below. Every operation works on a cursor area that the host
// opened; the library never logs on, opens or closes a cursor. Any client module that
// implements these declarations (ours over SQLite, or a test double) includes this header.
#ifndef QUEX_ORACLE_OCI_INTERFACE_H
#define QUEX_ORACLE_OCI_INTERFACE_H

#include <cstdint>

#include "platform/platform.h"

namespace quex::oci {

// The 64-byte OCI 7 cursor data area. The library reads and writes only the two fields named;
// the rest belongs to the client.
struct CursorArea {
    std::uint8_t bytes[64];
};
constexpr int kRowsProcessedOffset = 4;  // 32-bit: rows fetched so far by the statement
constexpr int kReturnCodeOffset = 12;    // unsigned 16-bit: 0 = success

// The OCI 7 login data area, opaque to the library; used only for message texts.
struct LoginArea;

// Return codes that the library relies on or stores itself.
constexpr std::uint16_t kNotConnected = 1001;      // stored by the library
constexpr std::uint16_t kVariableNotInList = 1007; // describe past the last select item
constexpr std::uint16_t kCannotBuildBuffers = 1019;// stored by the library
constexpr std::uint16_t kNoMoreRows = 1403;
constexpr std::uint16_t kNullValue = 1405;
constexpr std::uint16_t kTruncated = 1406;

// External data types of define and the long-piece fetch.
constexpr int kExternalInteger = 3;
constexpr int kExternalFloat = 4;
constexpr int kExternalString = 5;
constexpr int kExternalLong = 8;
constexpr int kExternalLongRaw = 24;

// The piece size of long columns.
constexpr int kLongPieceSize = 4000;

}  // namespace quex::oci

extern "C" {

// Ordinal 28. deferred 1 keeps the parse until the first describe or execute; language 2 is
// Oracle 7 behaviour. 0 = parsed.
int QUEX_STDCALL oparse(quex::oci::CursorArea* cursor, const char* statement,
                        std::int32_t length, int deferred, std::uint32_t language);

// Ordinal 11. Describes select item position (from 1). nameLength is in/out (in: room).
// 0 = described; otherwise the return code is 1007 past the last item.
int QUEX_STDCALL odescr(quex::oci::CursorArea* cursor, int position, std::int32_t* maxSize,
                        std::int16_t* oracleType, char* name, std::int32_t* nameLength,
                        std::int32_t* displaySize, std::int16_t* precision,
                        std::int16_t* scale, std::int16_t* nullOk);

// Ordinal 10. Defines the output buffer of select item position; indicators and returnCodes
// have one 16-bit element per row; returnedLength is null or one 16-bit value for long columns.
int QUEX_STDCALL odefin(quex::oci::CursorArea* cursor, int position, void* buffer,
                        int bufferLength, int externalType, int scale,
                        std::int16_t* indicators, const char* format, int formatLength,
                        int formatType, std::uint16_t* returnedLength,
                        std::uint16_t* returnCodes);

// Ordinal 16. Executes the statement and fetches up to rows rows.
int QUEX_STDCALL oexfet(quex::oci::CursorArea* cursor, std::uint32_t rows, int cancel,
                        int exact);

// Ordinal 18. Fetches up to rows more rows.
int QUEX_STDCALL ofen(quex::oci::CursorArea* cursor, int rows);

// Ordinal 20. Reads up to bufferLength bytes of the long column position of the current row,
// starting at offset. 0 = piece read; a returned length below bufferLength = last piece.
int QUEX_STDCALL oflng(quex::oci::CursorArea* cursor, int position, void* buffer,
                       std::int32_t bufferLength, int dataType, std::uint32_t* returnedLength,
                       std::int32_t offset);

// Ordinal 13. The terminated message text of returnCode, cut to bufferSize.
int QUEX_STDCALL oerhms(quex::oci::LoginArea* login, std::int16_t returnCode, char* buffer,
                        int bufferSize);

}  // extern "C"

#endif  // QUEX_ORACLE_OCI_INTERFACE_H
