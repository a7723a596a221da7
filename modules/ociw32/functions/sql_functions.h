// sql_functions.h: the Oracle SQL functions the client adds to its SQLite connections.
//
// Oracle's built-in functions become SQLite application functions of the same names
// (TO_DATE, TO_CHAR, TO_NUMBER, NVL, DECODE, SUBSTR, INSTR, UPPER, LOWER, LTRIM, RTRIM, TRUNC,
// ROUND, SYSDATE, LIKE, ...), replacing SQLite's own where the names meet, so that a statement
// computes what it would on Oracle: texts are single-byte characters, the empty text is NULL,
// LIKE respects case, dates are stored 'YYYY-MM-DD HH:MM:SS' texts. A function fails with a text
// "ORA-nnnnn" that the client turns back into the code. Two functions serve the rewrite and
// the tests: OCIW32_CONCAT (the || operator) and OCIW32_RAISE(condition, code).
//
// Oracle's pseudo-columns without parentheses (SYSDATE, USER, UID) are functions of no argument
// here: the translation writes SYSDATE(), USER() and UID() for them. A sequence's NAME.NEXTVAL
// and NAME.CURRVAL are OCIW32_NEXTVAL('NAME') and OCIW32_CURRVAL('NAME') (sequence_store.h;
// sql/sequence_references.h writes them).
#ifndef OCIW32_SQL_FUNCTIONS_H
#define OCIW32_SQL_FUNCTIONS_H

#include <cstdint>
#include <map>
#include <string>

struct sqlite3;

namespace ociw32 {

class DateFormat;

// The date format in force for functions without a format argument; the session owns it and
// keeps it alive as long as the connection.
struct FunctionContext {
    const DateFormat* sessionDateFormat = nullptr;
    // USER: the account of the operating system that runs the client, in capitals, as Oracle
    // names an account that the system identifies; an embedded database has that one user,
    // whose UID is 1.
    std::string userName;
    int userId = 1;
    // CURRVAL: the value the session's last NEXTVAL of each sequence gave.
    std::map<std::string, std::int64_t> currentValues;
    // Set while the client runs a statement only to measure its values (describe): NEXTVAL
    // then gives the value it would give without moving the sequence on.
    bool measuring = false;
};

// Adds every function to db. Returns SQLite's result code (SQLITE_OK on success).
int RegisterOracleFunctions(sqlite3* db, FunctionContext* context);

}  // namespace ociw32

#endif  // OCIW32_SQL_FUNCTIONS_H
