// value_writer.cpp: conversions into the external types.
#include "value_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "column_shape.h"
#include "format/date_time.h"
#include "format/oracle_number.h"

namespace ociw32 {
namespace {

// Converts one SQLite value either straight into the host's define buffers or into a string from
// which a byte range is cut. For a fetched row, WriteRow hands each present define to WriteColumn,
// which finds the row's slot, converts by external type and stores data before the codes that
// describe it. Conversion failures return before anything in the slot is touched. Piecewise reads
// go through ValueForPieces and CopyPiece and use no slot. Throughout, a value's text or blob
// pointer is fetched before its byte count, since the count describes the form last asked for.
constexpr char kHex[] = "0123456789ABCDEF";

// One row's cells within the host's arrays. Each pointer may be null, when the host gave no such
// array, so writers test it before use.
struct Slot {
    std::uint8_t* data;
    std::int16_t* indicator;
    std::uint16_t* returnedLength;
    std::uint16_t* returnCode;
};

// The buffer advances by define.length bytes per row, the other arrays by one element. With a
// length of 10, row 3 starts at byte 30 and uses indicator 3.
Slot SlotOf(const Define& define, std::uint32_t row) {
    Slot slot{};
    slot.data = define.buffer == nullptr
                    ? nullptr
                    : define.buffer + static_cast<size_t>(row) * static_cast<size_t>(define.length);
    // The null test comes before the addition, so a missing array stays null and Finish can
    // recognise it.
    slot.indicator = define.indicators == nullptr ? nullptr : define.indicators + row;
    slot.returnedLength =
        define.returnedLengths == nullptr ? nullptr : define.returnedLengths + row;
    slot.returnCode = define.returnCodes == nullptr ? nullptr : define.returnCodes + row;
    return slot;
}

void Finish(const Slot& slot, std::int16_t indicator, std::uint16_t length, OraCode code) {
    if (slot.indicator != nullptr) *slot.indicator = indicator;
    if (slot.returnedLength != nullptr) *slot.returnedLength = length;
    if (slot.returnCode != nullptr) *slot.returnCode = code;
}

// Writes the codes only; the data bytes keep what they held before. The code is returned too, so
// that WriteRow can act when the host has no place to read it from.
OraCode Null(const Slot& slot) {
    Finish(slot, -1, 0, ora::kNullFetched);
    return ora::kNullFetched;
}

// The characters of a value, held in `scratch` when converted.
struct Characters {
    const char* data = nullptr;
    // Counts output characters, so for a RAW value it is twice the number of bytes.
    size_t length = 0;
    // Never less than length once filled in; the difference is written as blanks.
    size_t padded = 0;  // length with CHAR padding
    bool null = false;
    // When this is set, data stays null and the hex digits are made only while copying, so a large
    // RAW needs no scratch room.
    const std::uint8_t* hexOf = nullptr;  // a RAW value: its characters are hex of these bytes
};

// The result points into scratch or into memory owned by the SQLite value, so it must be used
// before either of them changes.
Characters CharactersOf(sqlite3_value* value, int type, const ColumnConversion& conversion,
                        const DateFormat& dateFormat, char* scratch, size_t scratchSize) {
    Characters c;
    switch (type) {
        case SQLITE_NULL:
            c.null = true;
            return c;
        case SQLITE_INTEGER:
            c.data = scratch;
            c.length = FormatInteger(sqlite3_value_int64(value), scratch);
            break;
        case SQLITE_FLOAT:
            c.data = scratch;
            c.length = FormatNumber(sqlite3_value_double(value), scratch);
            break;
        case SQLITE_BLOB:
            c.hexOf = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
            // Three bytes give six characters.
            c.length = static_cast<size_t>(sqlite3_value_bytes(value)) * 2;
            break;
        default: {
            c.data = reinterpret_cast<const char*>(sqlite3_value_text(value));
            c.length = static_cast<size_t>(sqlite3_value_bytes(value));
            DateTime date;
            // A text is reformatted only if the column is a DATE, the text parses as a stored date
            // and the longest formatted result fits scratch. Otherwise the stored text itself is
            // handed on.
            if (conversion.oracleType == oratype::kDate && c.length <= kStoredDateLength &&
                ParseStoredDate({c.data, c.length}, &date) &&
                dateFormat.MaxLength() <= scratchSize) {
                c.data = scratch;
                c.length = dateFormat.Format(date, scratch);
            }
            break;
        }
    }
    // Decided before padding, so an empty CHAR(5) value is null and does not become five blanks.
    if (c.length == 0) c.null = true;
    c.padded = c.length;
    // 'AB' in a CHAR(5) column keeps length 2 and gets padded 5; a value already at or above the
    // size is left alone.
    if (conversion.oracleType == oratype::kChar && conversion.charSize > 0 &&
        static_cast<size_t>(conversion.charSize) > c.length) {
        c.padded = static_cast<size_t>(conversion.charSize);
    }
    return c;
}

// Writes exactly count characters, which may be fewer than the value has or, with padding, more.
// The caller makes sure that out has room for them.
void CopyCharacters(const Characters& c, size_t count, std::uint8_t* out) {
    size_t real = count < c.length ? count : c.length;
    if (c.hexOf != nullptr) {
        for (size_t i = 0; i < real; ++i) {
            std::uint8_t byte = c.hexOf[i / 2];
            // Even positions take the high half of a byte and odd ones the low half, so a cut may
            // fall inside a byte: three characters of 1F A0 are "1FA".
            out[i] = static_cast<std::uint8_t>(kHex[i % 2 == 0 ? byte >> 4 : byte & 15]);
        }
    } else if (real > 0) {
        std::memcpy(out, c.data, real);
    }
    if (count > real) std::memset(out + real, ' ', count - real);
}

// Stores the first `room` characters (all when they fit) and sets the slot's codes.
OraCode StoreCut(const Slot& slot, const Characters& c, size_t room, bool terminate) {
    // The padded length decides whether the value is cut. A CHAR(5) 'AB' with room 4 is stored as
    // 'AB' and two blanks, with indicator 5 and the truncated code.
    size_t stored = c.padded <= room ? c.padded : room;
    if (slot.data != nullptr) {
        CopyCharacters(c, stored, slot.data);
        // Needs one byte beyond room, which is why WriteColumn takes the terminator off the length
        // first.
        if (terminate) slot.data[stored] = 0;
    }
    if (c.padded <= room) {
        // The returned length is a 16-bit cell, so it is capped at 65535 and does not wrap round.
        Finish(slot, 0, static_cast<std::uint16_t>(stored > 65535 ? 65535 : stored), ora::kSuccess);
        return ora::kSuccess;
    }
    // A full length above 32767 cannot be held by the 16-bit indicator, and -2 stands in for it.
    std::int16_t indicator =
        c.padded > 32767 ? std::int16_t{-2} : static_cast<std::int16_t>(c.padded);
    Finish(slot, indicator, static_cast<std::uint16_t>(stored > 65535 ? 65535 : stored),
           ora::kTruncated);
    return ora::kTruncated;
}

struct Number {
    double real = 0;
    std::int64_t integer = 0;
    // Tells WriteInteger whether integer can be taken as it is; when false, real is rounded
    // instead.
    bool isInteger = false;
    bool isNull = false;
};

// A terminated text into a buffer of 0 bytes: only the codes can tell of the value.
OraCode CutBeforeTerminator(sqlite3_value* value, const ColumnConversion& conversion,
                            const DateFormat& dateFormat, const Slot& slot) {
    char scratch[kNumberTextRoom + 200];
    Characters c = CharactersOf(value, sqlite3_value_type(value), conversion, dateFormat, scratch,
                                sizeof scratch);
    if (c.null) return Null(slot);
    // The returned length is 0 and no data is written, as not even the terminator has a place.
    Finish(slot, c.padded > 32767 ? std::int16_t{-2} : static_cast<std::int16_t>(c.padded), 0,
           ora::kTruncated);
    return ora::kTruncated;
}

// A number from the column for types 3 and 4.
OraCode NumberOf(sqlite3_value* value, const ColumnConversion& conversion, Number* n) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            n->isNull = true;
            return ora::kSuccess;
        case SQLITE_INTEGER:
            n->integer = sqlite3_value_int64(value);
            // Both forms are filled, so WriteFloat can use real without asking which kind the
            // value was.
            n->real = static_cast<double>(n->integer);
            n->isInteger = true;
            return ora::kSuccess;
        case SQLITE_FLOAT:
            n->real = sqlite3_value_double(value);
            return ora::kSuccess;
        case SQLITE_BLOB:
            return ora::kInconsistentTypes;
        default: {
            // Comes before parsing, so a stored date is refused as a type mismatch and never
            // reported as a malformed number.
            if (conversion.oracleType == oratype::kDate) return ora::kInconsistentTypes;
            std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                  static_cast<size_t>(sqlite3_value_bytes(value)));
            // An empty text counts as null here, in line with the character conversions, and does
            // not reach ParseNumber.
            if (text.empty()) {
                n->isNull = true;
                return ora::kSuccess;
            }
            if (!ParseNumber(text, &n->real, &n->integer, &n->isInteger))
                return ora::kInvalidNumber;
            return ora::kSuccess;
        }
    }
}

template <typename T>
bool StoreInteger(std::int64_t value, std::uint8_t* out) {
    // The range is checked in 64 bits before narrowing: 200 for a one-byte target exceeds 127 and
    // is refused with out untouched.
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return false;
    T narrow = static_cast<T>(value);
    // memcpy is used because a row's address in the host's buffer need not be aligned for T. A
    // null out still gets the range check above.
    if (out != nullptr) std::memcpy(out, &narrow, sizeof narrow);
    return true;
}

OraCode WriteInteger(const Number& n, const Define& define, const Slot& slot) {
    std::int64_t integer = n.integer;
    if (!n.isInteger) {
        // std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        double rounded = std::round(n.real);
        // Casting a double outside the 64-bit range is undefined, so it is tested first. The upper
        // bound is exclusive because it equals 2^63, one more than the largest value; the negated
        // form also catches NaN, for which both comparisons are false.
        if (!(rounded >= -9.2233720368547758e18 && rounded < 9.2233720368547758e18)) {
            return ora::kIntegerOverflow;
        }
        integer = static_cast<std::int64_t>(rounded);
    }
    bool stored;
    // The define's length selects the integer width. A null never gets here, so it is reported as
    // null whatever the length is.
    switch (define.length) {
        case 1:
            stored = StoreInteger<std::int8_t>(integer, slot.data);
            break;
        case 2:
            stored = StoreInteger<std::int16_t>(integer, slot.data);
            break;
        case 4:
            stored = StoreInteger<std::int32_t>(integer, slot.data);
            break;
        case 8:
            stored = StoreInteger<std::int64_t>(integer, slot.data);
            break;
        default:
            return ora::kUnreasonableConversion;
    }
    if (!stored) return ora::kIntegerOverflow;
    Finish(slot, 0, static_cast<std::uint16_t>(define.length), ora::kSuccess);
    return ora::kSuccess;
}

OraCode WriteFloat(const Number& n, const Define& define, const Slot& slot) {
    if (define.length == 8) {
        if (slot.data != nullptr) std::memcpy(slot.data, &n.real, sizeof n.real);
    } else if (define.length == 4) {
        // Narrowing to four bytes may lose digits, and this is not reported as truncation.
        float narrow = static_cast<float>(n.real);
        if (slot.data != nullptr) std::memcpy(slot.data, &narrow, sizeof narrow);
    } else {
        return ora::kUnreasonableConversion;
    }
    Finish(slot, 0, static_cast<std::uint16_t>(define.length), ora::kSuccess);
    return ora::kSuccess;
}

OraCode WriteRaw(sqlite3_value* value, const ColumnConversion& conversion, const Define& define,
                 const Slot& slot) {
    int type = sqlite3_value_type(value);
    // Tested before the type checks, so a null in a DATE or number column is still a null and not
    // a type mismatch.
    if (type == SQLITE_NULL) return Null(slot);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT || conversion.oracleType == oratype::kDate) {
        return ora::kInconsistentTypes;
    }
    Characters bytes;
    if (type == SQLITE_BLOB) {
        bytes.data = static_cast<const char*>(sqlite3_value_blob(value));
    } else {
        bytes.data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    }
    // Equal lengths mean that no CHAR padding is added, and hexOf stays null so that StoreCut
    // copies the bytes themselves.
    bytes.length = bytes.padded = static_cast<size_t>(sqlite3_value_bytes(value));
    if (bytes.length == 0) return Null(slot);
    return StoreCut(slot, bytes, static_cast<size_t>(define.length), false);
}

// The two forms of nearly every fetched value, each written in a few steps: a stored number
// into an 8-byte float, and a stored text (no DATE, no CHAR to pad) that fits a terminated
// text. True when the value was written, with the codes of a whole value; false leaves the
// value untouched for WriteAnyForm, which writes these forms the same way.
inline bool WriteCommonForm(sqlite3_value* value, const ColumnConversion& conversion,
                            const Define& define, std::uint32_t row) {
    if (define.buffer == nullptr) return false;
    std::uint8_t* data =
        define.buffer + static_cast<size_t>(row) * static_cast<size_t>(define.length);
    size_t written;
    if (define.externalType == 4 && define.length == 8) {
        written = StoreFloat8(value, data);
    } else if (define.externalType == 5 && conversion.charSize == 0 &&
               conversion.oracleType != oratype::kDate) {
        written = StoreFittingText(value, data, static_cast<size_t>(define.length));
    } else {
        return false;
    }
    if (written == 0) return false;
    const auto length = static_cast<std::uint16_t>(written > 65535 ? 65535 : written);
    if (define.indicators != nullptr) define.indicators[row] = 0;
    if (define.returnedLengths != nullptr) define.returnedLengths[row] = length;
    if (define.returnCodes != nullptr) define.returnCodes[row] = ora::kSuccess;
    return true;
}

}  // namespace

// Has to agree with the cases of the switch in WriteColumn, which answers other types with
// kUnreasonableConversion.
bool SupportedExternalType(int type) {
    return type == 3 || type == 4 || type == 5 || type == 8 || type == 24;
}

OraCode StoreDefine(const DefineTarget& target, int position, const Define& define,
                    std::vector<Define>* defines) {
    if (!target.parsed) return ora::kNoStatementParsed;
    if (position < 1) return ora::kVariableNotInList;
    if (target.prepared && (!target.query || position > target.columns)) {
        return ora::kVariableNotInList;
    }
    if (!SupportedExternalType(define.externalType) || define.length < 0) {
        return ora::kUnreasonableConversion;
    }
    size_t index = static_cast<size_t>(position - 1);
    if (defines->size() <= index) defines->resize(index + 1);
    (*defines)[index] = define;
    (*defines)[index].present = true;
    return ora::kSuccess;
}

namespace {

// Every form WriteCommonForm leaves, with the codes of each outcome.
OraCode WriteAnyForm(sqlite3_value* value, const ColumnConversion& conversion, const Define& define,
                     std::uint32_t row, const DateFormat& dateFormat) {
    Slot slot = SlotOf(define, row);
    switch (define.externalType) {
        case 3:
        case 4: {
            Number n;
            OraCode code = NumberOf(value, conversion, &n);
            if (code != ora::kSuccess) return code;
            if (n.isNull) return Null(slot);
            return define.externalType == 3 ? WriteInteger(n, define, slot)
                                            : WriteFloat(n, define, slot);
        }
        case 24:
            return WriteRaw(value, conversion, define, slot);
        case 5:
        case 8: {
            bool terminate = define.externalType == 5;
            size_t room = static_cast<size_t>(define.length);
            if (terminate) {
                if (room == 0) return CutBeforeTerminator(value, conversion, dateFormat, slot);
                room -= 1;
            }
            int type = sqlite3_value_type(value);
            if (type == SQLITE_TEXT && conversion.charSize == 0) {
                // The common cases first: a text as it is, a DATE in the session's format.
                const char* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
                size_t length = static_cast<size_t>(sqlite3_value_bytes(value));
                if (length == 0) return Null(slot);
                DateTime date;
                if (conversion.oracleType == oratype::kDate && dateFormat.MaxLength() <= room &&
                    ParseStoredDate({data, length}, &date)) {
                    length = slot.data == nullptr
                                 ? 0
                                 : dateFormat.Format(date, reinterpret_cast<char*>(slot.data));
                    if (terminate && slot.data != nullptr) slot.data[length] = 0;
                    Finish(slot, 0, static_cast<std::uint16_t>(length), ora::kSuccess);
                    return ora::kSuccess;
                }
                if (conversion.oracleType != oratype::kDate) {
                    Characters c;
                    c.data = data;
                    c.length = c.padded = length;
                    return StoreCut(slot, c, room, terminate);
                }
            }
            // A DATE column written by another program may hold a text that is no stored date;
            // passed on as it is, it would read as a date in the session's format.
            if (type == SQLITE_TEXT && conversion.oracleType == oratype::kDate &&
                sqlite3_value_bytes(value) > 0) {
                DateTime date;
                std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                      static_cast<size_t>(sqlite3_value_bytes(value)));
                if (!ParseStoredDate(text, &date)) return ora::kLiteralDoesNotMatchFormat;
            }
            char scratch[kNumberTextRoom + 200];
            Characters c =
                CharactersOf(value, type, conversion, dateFormat, scratch, sizeof scratch);
            if (c.null) return Null(slot);
            return StoreCut(slot, c, room, terminate);
        }
        default:
            return ora::kUnreasonableConversion;
    }
}

}  // namespace

OraCode WriteColumn(sqlite3_value* value, const ColumnConversion& conversion, const Define& define,
                    std::uint32_t row, const DateFormat& dateFormat) {
    if (WriteCommonForm(value, conversion, define, row)) return ora::kSuccess;
    return WriteAnyForm(value, conversion, define, row, dateFormat);
}

// The result is an owned copy that stays valid after the statement moves on. No room limits apply
// as in CharactersOf, because the string grows as needed.
bool ValueForPieces(sqlite3_value* value, const ColumnConversion& conversion, bool raw,
                    const DateFormat& dateFormat, std::string* out, bool* isNull) {
    out->clear();
    *isNull = false;
    int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
        *isNull = true;
        return true;
    }
    if (raw) {
        // Numbers and dates have no byte form here, and returning false lets CopyPiece report the
        // mismatch.
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT ||
            conversion.oracleType == oratype::kDate) {
            return false;
        }
        const void* data = type == SQLITE_BLOB
                               ? sqlite3_value_blob(value)
                               : static_cast<const void*>(sqlite3_value_text(value));
        out->assign(static_cast<const char*>(data),
                    static_cast<size_t>(sqlite3_value_bytes(value)));
        return true;
    }
    switch (type) {
        case SQLITE_INTEGER: {
            char text[kNumberTextRoom];
            // FormatInteger fills text and returns the count while the arguments are evaluated, so
            // the buffer is ready when assign reads it.
            out->assign(text, FormatInteger(sqlite3_value_int64(value), text));
            break;
        }
        case SQLITE_FLOAT:
            *out = NumberText(sqlite3_value_double(value));
            break;
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
            size_t n = static_cast<size_t>(sqlite3_value_bytes(value));
            out->resize(n * 2);
            for (size_t i = 0; i < n; ++i) {
                (*out)[2 * i] = kHex[bytes[i] >> 4];
                (*out)[2 * i + 1] = kHex[bytes[i] & 15];
            }
            break;
        }
        default: {
            std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                  static_cast<size_t>(sqlite3_value_bytes(value)));
            DateTime date;
            // A DATE column whose text does not parse as a stored date gives that text unchanged.
            if (conversion.oracleType == oratype::kDate && ParseStoredDate(text, &date)) {
                *out = dateFormat.Format(date);
            } else {
                out->assign(text);
            }
            break;
        }
    }
    if (conversion.oracleType == oratype::kChar &&
        out->size() < static_cast<size_t>(conversion.charSize)) {
        out->resize(static_cast<size_t>(conversion.charSize), ' ');
    }
    *isNull = out->empty();
    return true;
}

OraCode WriteRow(sqlite3_stmt* current, const std::vector<Define>& defines,
                 const std::vector<ColumnConversion>& conversions, std::uint32_t row,
                 const DateFormat& dateFormat, bool* whole) {
    *whole = true;
    OraCode rowCode = ora::kSuccess;
    // Defines and conversions are paired by position, so the loop stops at the shorter list.
    size_t defined = std::min(defines.size(), conversions.size());
    for (size_t k = 0; k < defined; ++k) {
        const Define& define = defines[k];
        // A column without a define is skipped but keeps its position, so k still matches the
        // statement's column index.
        if (!define.present) continue;
        OraCode code = WriteColumn(sqlite3_column_value(current, static_cast<int>(k)),
                                   conversions[k], define, row, dateFormat);
        if (code == ora::kSuccess) continue;
        // One of the two arrays is enough, since each can show a null or a cut. The returned
        // lengths do not count as a report.
        bool reported = define.indicators != nullptr || define.returnCodes != nullptr;
        if (code == ora::kNullFetched || code == ora::kTruncated) {
            // With an indicator or a column code the row is whole; without, Oracle ends the
            // fetch at it.
            if (!reported && rowCode == ora::kSuccess) rowCode = code;
        } else {
            *whole = false;
            // Columns before this one have already been written for the row, which is why the
            // caller is told that it is not whole.
            return code;
        }
    }
    return rowCode;
}

OraCode CopyPiece(sqlite3_value* value, const ColumnConversion& conversion, int dataType,
                  const DateFormat& dateFormat, void* buffer, std::int32_t length,
                  std::int32_t offset, std::uint32_t* returned) {
    bool raw = dataType == 23 || dataType == 24;
    std::string bytes;
    bool isNull;
    // The whole value is converted anew on each call and then cut, so offset counts converted
    // characters: for a RAW read as hex, offset 2 is the second byte.
    if (!ValueForPieces(value, conversion, raw, dateFormat, &bytes, &isNull)) {
        return ora::kInconsistentTypes;
    }
    size_t from = static_cast<size_t>(offset);
    // An offset at or past the end gives 0 bytes with success, which also covers a null value.
    // With 10 bytes, offset 8 and length 4, the count is 2. Testing from first keeps the unsigned
    // subtraction from wrapping.
    size_t count =
        from >= bytes.size() ? 0 : std::min(bytes.size() - from, static_cast<size_t>(length));
    if (count > 0 && buffer != nullptr) std::memcpy(buffer, bytes.data() + from, count);
    if (returned != nullptr) *returned = static_cast<std::uint32_t>(count);
    return ora::kSuccess;
}

}  // namespace ociw32
