// function_support.h: helpers shared by the files that implement the Oracle SQL functions.
#ifndef OCIW32_FUNCTION_SUPPORT_H
#define OCIW32_FUNCTION_SUPPORT_H

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "format/date_time.h"
#include "oracle_errors.h"

namespace ociw32 {

struct FunctionContext;

// Fails the function with "ORA-nnnnn: words".
void RaiseOracle(sqlite3_context* context, OraCode code);

// The value as Oracle turns it into text: numbers in Oracle's form, RAW as hexadecimal;
// nullopt for NULL.
std::optional<std::string> ValueText(sqlite3_value* value);
// The bytes of a text or blob value without conversion (the empty view for other values).
std::string_view ValueBytes(sqlite3_value* value);

// A number from a value: integers and doubles as they are, text converted. False for NULL;
// *invalid is set when a text holds no number (ORA-01722).
bool ValueNumber(sqlite3_value* value, double* out, bool* invalid);
// Reads a stored date from a text value.
bool ValueDate(sqlite3_value* value, DateTime* out);
// A DATE argument as Oracle converts one: the stored form, or any other text (a number too) read
// through the session's date format. False when the function is done: the argument is NULL (the
// result is set to NULL) or the text is no date in that format (the error is raised).
bool DateArgument(sqlite3_context* context, sqlite3_value* value, DateTime* out);

// Sets a text result; the empty text becomes NULL as in Oracle.
void ResultText(sqlite3_context* context, std::string_view text);
// Sets a number result, as an integer when it is one.
void ResultNumber(sqlite3_context* context, double value);
void ResultDate(sqlite3_context* context, const DateTime& value);

const FunctionContext& ContextOf(sqlite3_context* context);

// Registration of one group of functions; each returns SQLITE_OK or an error code.
int RegisterTextFunctions(sqlite3* db, FunctionContext* context);
int RegisterDateFunctions(sqlite3* db, FunctionContext* context);
int RegisterGeneralFunctions(sqlite3* db, FunctionContext* context);
int RegisterNumberFunctions(sqlite3* db, FunctionContext* context);
int RegisterCalendarFunctions(sqlite3* db, FunctionContext* context);
int RegisterCharacterFunctions(sqlite3* db, FunctionContext* context);
int RegisterSequenceFunctions(sqlite3* db, FunctionContext* context);

// One scalar function; deterministic ones may be folded by SQLite. -1 arguments: any number.
struct FunctionEntry {
    const char* name;
    int arguments;
    bool deterministic;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
};

// Registers the entries [begin, end). SQLITE_OK or the first failure.
int AddFunctions(sqlite3* db, FunctionContext* context, const FunctionEntry* begin,
                 const FunctionEntry* end);

}  // namespace ociw32

#endif  // OCIW32_FUNCTION_SUPPORT_H
