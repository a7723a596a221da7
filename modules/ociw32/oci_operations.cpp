// oci_operations.cpp: the seven call-interface operations the library imports.
//
// Each one finds the client's cursor from the area it is given, does its work and stores the
// return code (and the rows processed) back into that same area, so that the host's area and
// the library's copy of it each show the outcome of the calls made on them. Nothing throws out
// of these functions.
#include "ociw32/oci7.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "area_layout.h"
#include "client_cursor.h"
#include "entry_guard.h"
#include "handle_registry.h"
#include "oracle_errors.h"

namespace {

using ociw32::ClientCursor;
using ociw32::OraCode;
namespace ora = ociw32::ora;

// Stores the outcome in the area and returns it as the function result.
int Finish(OciCursorArea* area, ClientCursor* cursor, OraCode code) {
    if (area != nullptr) {
        ociw32::area::WriteReturnCode(area->bytes, code);
        if (cursor != nullptr) {
            ociw32::area::Write32(area->bytes, ociw32::area::kRowsProcessed,
                                  cursor->rowsProcessed());
        }
    }
    return code;
}

// Runs an operation on the cursor of area, with 1001 for an area that holds no open cursor and
// 1019 for an allocation that failed deep inside.
template <typename Operation>
int WithCursor(OciCursorArea* area, Operation operation) {
    if (area == nullptr) return ora::kInvalidCursor;
    ClientCursor* cursor = ociw32::FindCursor(area->bytes);
    if (cursor == nullptr) return Finish(area, nullptr, ora::kInvalidCursor);
    return Finish(area, cursor, ociw32::Guarded([&] { return operation(*cursor); }));
}

}  // namespace

extern "C" {

OCIW32_EXPORTED int OCI7_CALL oparse(OciCursorArea* cursor, const char* statement,
                                     std::int32_t length, int deferred,
                                     std::uint32_t /*language*/) {
    return WithCursor(cursor, [&](ClientCursor& c) -> OraCode {
        if (statement == nullptr) return ora::kMissingParameter;
        std::string_view text = length < 0
                                    ? std::string_view(statement)
                                    : std::string_view(statement, static_cast<size_t>(length));
        return c.Parse(text, deferred != 0);
    });
}

OCIW32_EXPORTED int OCI7_CALL odescr(OciCursorArea* cursor, int position, std::int32_t* maxSize,
                                     std::int16_t* oracleType, char* name, std::int32_t* nameLength,
                                     std::int32_t* displaySize, std::int16_t* precision,
                                     std::int16_t* scale, std::int16_t* nullOk) {
    return WithCursor(cursor, [&](ClientCursor& c) -> OraCode {
        ociw32::ColumnShape shape;
        OraCode code = c.Describe(position, &shape);
        if (code != ora::kSuccess) return code;
        if (maxSize != nullptr) *maxSize = shape.size;
        if (oracleType != nullptr) *oracleType = shape.oracleType;
        if (nameLength != nullptr) {
            std::int32_t room = std::max<std::int32_t>(*nameLength, 0);
            auto length =
                std::min<std::int32_t>(room, static_cast<std::int32_t>(shape.name.size()));
            if (name != nullptr && length > 0)
                std::memcpy(name, shape.name.data(), static_cast<size_t>(length));
            *nameLength = length;
        }
        if (displaySize != nullptr) {
            switch (shape.oracleType) {
                case ociw32::oratype::kNumber:
                    *displaySize = shape.precision > 0 ? shape.precision + 2 : 40;
                    break;
                case ociw32::oratype::kDate:
                    *displaySize = 9;
                    break;
                case ociw32::oratype::kRaw:
                    *displaySize = shape.size * 2;
                    break;
                case ociw32::oratype::kRowid:
                    *displaySize = 18;
                    break;
                default:
                    *displaySize = shape.size;
                    break;
            }
        }
        if (precision != nullptr) *precision = shape.precision;
        if (scale != nullptr) *scale = shape.scale;
        if (nullOk != nullptr) *nullOk = shape.nullable ? 1 : 0;
        return ora::kSuccess;
    });
}

OCIW32_EXPORTED int OCI7_CALL odefin(OciCursorArea* cursor, int position, void* buffer,
                                     int bufferLength, int externalType, int /*scale*/,
                                     std::int16_t* indicators, const char* /*format*/,
                                     int /*formatLength*/, int /*formatType*/,
                                     std::uint16_t* returnedLength, std::uint16_t* returnCodes) {
    return WithCursor(cursor, [&](ClientCursor& c) -> OraCode {
        ociw32::Define define;
        define.buffer = static_cast<std::uint8_t*>(buffer);
        define.length = bufferLength;
        define.externalType = externalType;
        define.indicators = indicators;
        define.returnedLengths = returnedLength;
        define.returnCodes = returnCodes;
        return c.Define(position, define);
    });
}

OCIW32_EXPORTED int OCI7_CALL oexfet(OciCursorArea* cursor, std::uint32_t rows, int cancel,
                                     int exact) {
    return WithCursor(cursor,
                      [&](ClientCursor& c) { return c.Execute(rows, cancel != 0, exact != 0); });
}

OCIW32_EXPORTED int OCI7_CALL ofen(OciCursorArea* cursor, int rows) {
    return WithCursor(cursor, [&](ClientCursor& c) {
        return c.Fetch(rows > 0 ? static_cast<std::uint32_t>(rows) : 0);
    });
}

OCIW32_EXPORTED int OCI7_CALL oflng(OciCursorArea* cursor, int position, void* buffer,
                                    std::int32_t bufferLength, int dataType,
                                    std::uint32_t* returnedLength, std::int32_t offset) {
    return WithCursor(cursor, [&](ClientCursor& c) {
        return c.ReadPiece(position, buffer, bufferLength, dataType, returnedLength, offset);
    });
}

OCIW32_EXPORTED int OCI7_CALL oerhms(OciLoginArea* /*login*/, std::int16_t returnCode, char* buffer,
                                     int bufferSize) {
    return ociw32::FormatMessage(static_cast<OraCode>(returnCode), buffer, bufferSize);
}

}  // extern "C"
