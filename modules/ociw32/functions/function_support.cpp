// function_support.cpp: value conversions shared by the Oracle SQL functions.
#include "functions/function_support.h"

#include <cmath>
#include <cstdio>

#include "format/date_format.h"
#include "format/oracle_number.h"
#include "functions/sql_functions.h"

namespace ociw32 {

// This only sets the result, so the caller still has to return. SQLite copies the message, which
// lets the buffer be local.
void RaiseOracle(sqlite3_context* context, OraCode code) {
    char text[200];
    FormatMessage(code, text, sizeof text);
    sqlite3_result_error(context, text, -1);
}

// The view points into memory SQLite owns, so it must not outlive the function call. Numbers and
// NULL give an empty view and are not converted to text.
std::string_view ValueBytes(sqlite3_value* value) {
    int type = sqlite3_value_type(value);
    if (type == SQLITE_BLOB) {
        const void* data = sqlite3_value_blob(value);
        return {static_cast<const char*>(data), static_cast<size_t>(sqlite3_value_bytes(value))};
    }
    if (type == SQLITE_TEXT) {
        // The pointer is fetched before the size because sqlite3_value_text may convert the
        // encoding, which changes the byte count.
        const unsigned char* data = sqlite3_value_text(value);
        return {reinterpret_cast<const char*>(data),
                static_cast<size_t>(sqlite3_value_bytes(value))};
    }
    return {};
}

// Only NULL gives nullopt; an empty text gives an empty string. A BLOB becomes two capital hex
// digits per byte, high half first, so the byte 31 is "1F".
std::optional<std::string> ValueText(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return std::nullopt;
        case SQLITE_INTEGER: {
            char text[kNumberTextRoom];
            return std::string(text, FormatInteger(sqlite3_value_int64(value), text));
        }
        case SQLITE_FLOAT:
            return NumberText(sqlite3_value_double(value));
        case SQLITE_BLOB: {
            std::string_view bytes = ValueBytes(value);
            static constexpr char kHex[] = "0123456789ABCDEF";
            std::string hex;
            hex.reserve(bytes.size() * 2);
            for (unsigned char c : bytes) {
                hex += kHex[c >> 4];
                hex += kHex[c & 15];
            }
            return hex;
        }
        default:
            return std::string(ValueBytes(value));
    }
}

// False has two meanings, told apart by *invalid: unset for NULL, set for a text that is no
// number. Empty text counts as invalid, and a BLOB's bytes are read as characters, not as hex.
bool ValueNumber(sqlite3_value* value, double* out, bool* invalid) {
    *invalid = false;
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER:
            *out = static_cast<double>(sqlite3_value_int64(value));
            return true;
        case SQLITE_FLOAT:
            *out = sqlite3_value_double(value);
            return true;
        default:
            if (!ParseNumber(ValueBytes(value), out)) {
                *invalid = true;
                return false;
            }
            return true;
    }
}

// The type test keeps numbers from being taken for dates, which TRUNC, ROUND and TO_CHAR rely on
// to choose between their date and number forms.
bool ValueDate(sqlite3_value* value, DateTime* out) {
    if (sqlite3_value_type(value) != SQLITE_TEXT) return false;
    return ParseStoredDate(ValueBytes(value), out);
}

// When this returns false the result is already set, to NULL or to an error, so callers simply
// return.
bool DateArgument(sqlite3_context* context, sqlite3_value* value, DateTime* out) {
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return false;
    }
    // The stored form is tried first, so a stored date reads the same whatever the session's
    // format is.
    if (ValueDate(value, out)) return true;
    // NULL was ruled out above, so the optional holds a value. A number is parsed through its
    // digits.
    auto text = ValueText(value);
    OraCode code = ContextOf(context).sessionDateFormat->Parse(*text, out);
    if (code == ora::kSuccess) return true;
    RaiseOracle(context, code);
    return false;
}

// Oracle treats an empty string as NULL, so an empty result becomes NULL here for every caller.
void ResultText(sqlite3_context* context, std::string_view text) {
    if (text.empty()) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* context, double value) {
    // 3.0 is returned as the integer 3, while 2.5 stays a double. The bound lies just under 2^63
    // and keeps the cast defined; infinity fails it, and NaN fails the comparison before it.
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18) {
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
    } else {
        sqlite3_result_double(context, value);
    }
}

void ResultDate(sqlite3_context* context, const DateTime& value) {
    char text[kStoredDateLength];
    FormatStoredDate(value, text);
    // The length is passed explicitly, and SQLITE_TRANSIENT makes SQLite copy the local buffer
    // before it goes away.
    sqlite3_result_text(context, text, static_cast<int>(kStoredDateLength), SQLITE_TRANSIENT);
}

const FunctionContext& ContextOf(sqlite3_context* context) {
    return *static_cast<const FunctionContext*>(sqlite3_user_data(context));
}

// Stops at the first failure and leaves the entries before it registered. An entry stands for one
// name with one argument count, so TO_DATE needs two.
int AddFunctions(sqlite3* db, FunctionContext* context, const FunctionEntry* begin,
                 const FunctionEntry* end) {
    for (const FunctionEntry* e = begin; e != end; ++e) {
        // The flag lets SQLite reuse a result for equal arguments, so it must stay off where the
        // result depends on the session or the clock.
        int flags = SQLITE_UTF8 | (e->deterministic ? SQLITE_DETERMINISTIC : 0);
        // No destructor is passed: SQLite keeps the bare context pointer, which must stay valid as
        // long as the functions can be called.
        int rc = sqlite3_create_function_v2(db, e->name, e->arguments, flags, context, e->function,
                                            nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

int RegisterOracleFunctions(sqlite3* db, FunctionContext* context) {
    int rc = RegisterTextFunctions(db, context);
    if (rc == SQLITE_OK) rc = RegisterDateFunctions(db, context);
    if (rc == SQLITE_OK) rc = RegisterGeneralFunctions(db, context);
    if (rc == SQLITE_OK) rc = RegisterNumberFunctions(db, context);
    if (rc == SQLITE_OK) rc = RegisterCalendarFunctions(db, context);
    if (rc == SQLITE_OK) rc = RegisterCharacterFunctions(db, context);
    if (rc == SQLITE_OK) rc = RegisterSequenceFunctions(db, context);
    return rc;
}

}  // namespace ociw32
