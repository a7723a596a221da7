// pg_column_types.cpp: type numbers of the server's catalog and the text forms of its values.
#include "pg/pg_column_types.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sql/declared_type.h"

namespace ociw32 {
namespace {

// The fixed type numbers of the server's catalog (pg_type.oid).
constexpr unsigned kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700,
                   kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
                   kTimestamp = 1114, kNumeric = 1700;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// YYYY-MM-DD, or YYYY-MM-DD HH:MM:SS with an optional fraction, and nothing more.
bool IsoDateTime(const std::string& value) {
    static constexpr char kPattern[] = "dddd-dd-dd dd:dd:dd";
    if (value.size() != 10 && value.size() < 19) return false;
    for (size_t i = 0; i < value.size() && i < 19; ++i) {
        bool digit = value[i] >= '0' && value[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : value[i] != kPattern[i]) return false;
    }
    if (value.size() == 10 || value.size() == 19) return true;
    if (value[19] != '.') return false;
    for (size_t i = 20; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return false;
    }
    return value.size() > 20;
}

}  // namespace

bool MapServerType(unsigned oid, int typmod, bool fromTable, ServerColumnType* out) {
    *out = ServerColumnType{};
    std::string declared;
    switch (oid) {
        case kInt2:
            out->form = ValueForm::kInteger;
            declared = "NUMBER(5,0)";
            break;
        case kInt4:
            out->form = ValueForm::kInteger;
            declared = "NUMBER(10,0)";
            break;
        case kInt8:
            out->form = ValueForm::kInteger;
            declared = "NUMBER(19,0)";
            break;
        case kNumeric:
            out->form = ValueForm::kDecimal;
            if (typmod >= 4) {
                int precision = ((typmod - 4) >> 16) & 0xffff;
                int scale = (typmod - 4) & 0xffff;
                declared =
                    "NUMBER(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
            } else {
                declared = "NUMBER";
            }
            break;
        case kFloat4:
            out->form = ValueForm::kFloat;
            declared = "REAL";
            break;
        case kFloat8:
            out->form = ValueForm::kFloat;
            declared = "FLOAT";
            break;
        case kVarchar:
            declared = typmod >= 4 ? "VARCHAR2(" + std::to_string(typmod - 4) + ")" : "VARCHAR2";
            out->measure = typmod < 4;
            break;
        case kBpchar:
            // An expression of CHAR (MAX, DECODE, UNION of CHAR columns) keeps no length: its
            // values come padded, and the longest gives the size, as for VARCHAR2.
            declared = typmod >= 4 ? "CHAR(" + std::to_string(typmod - 4) + ")" : "CHAR";
            out->measure = typmod < 4;
            break;
        case kText:
        case kUnknown:
            declared = fromTable ? "LONG" : "VARCHAR2";
            out->measure = !fromTable;
            break;
        case kDate:
            out->form = ValueForm::kDate;
            declared = "DATE";
            break;
        case kTimestamp:
            out->form = ValueForm::kTimestamp;
            declared = "DATE";
            break;
        case kBytea:
            out->form = ValueForm::kBytes;
            declared = "LONG RAW";
            break;
        default:
            return false;
    }
    // Oracle gives an expression's number no precision of its own.
    if (out->form == ValueForm::kInteger && !fromTable) declared = "NUMBER";
    ShapeFromDeclaredType(declared, &out->shape);
    return true;
}

OraCode BindServerValue(sqlite3_stmt* stmt, int index, ValueForm form, const char* text,
                        int length) {
    switch (form) {
        case ValueForm::kInteger:
        case ValueForm::kDecimal: {
            if (std::strpbrk(text, ".eEN") == nullptr) {
                errno = 0;
                char* end = nullptr;
                long long whole = std::strtoll(text, &end, 10);
                if (errno == 0 && end != nullptr && *end == '\0') {
                    sqlite3_bind_int64(stmt, index, whole);
                    return ora::kSuccess;
                }
            }
            [[fallthrough]];
        }
        case ValueForm::kFloat: {
            char* end = nullptr;
            double value = std::strtod(text, &end);
            if (end == text || *end != '\0' || std::isnan(value)) return ora::kInvalidNumber;
            if (std::isinf(value)) return ora::kNumericOverflow;
            sqlite3_bind_double(stmt, index, value);
            return ora::kSuccess;
        }
        case ValueForm::kText:
            sqlite3_bind_text(stmt, index, text, length, SQLITE_TRANSIENT);
            return ora::kSuccess;
        case ValueForm::kDate:
        case ValueForm::kTimestamp: {
            // ISO output: YYYY-MM-DD[ HH:MM:SS[.fraction]]; a DATE keeps whole seconds. Years
            // before 1 (" BC") and beyond 9999, and infinity, have no DATE.
            std::string value(text, static_cast<size_t>(length));
            if (!IsoDateTime(value)) return ora::kYearOutOfRange;
            if (value.size() == 10) value += " 00:00:00";
            value.resize(19);
            sqlite3_bind_text(stmt, index, value.data(), 19, SQLITE_TRANSIENT);
            return ora::kSuccess;
        }
        case ValueForm::kBytes: {
            // Hex output: \x then two digits a byte.
            if (length < 2 || text[0] != '\\' || text[1] != 'x' || length % 2 != 0) {
                return ora::kInvalidHexNumber;
            }
            std::string bytes(static_cast<size_t>(length - 2) / 2, '\0');
            for (size_t k = 0; k < bytes.size(); ++k) {
                int high = HexDigit(text[2 + 2 * k]), low = HexDigit(text[3 + 2 * k]);
                if (high < 0 || low < 0) return ora::kInvalidHexNumber;
                bytes[k] = static_cast<char>(high * 16 + low);
            }
            sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
            return ora::kSuccess;
        }
    }
    return ora::kInternalError;
}

}  // namespace ociw32
