// sqlite_errors.h: SQLite failures as the Oracle codes a client of Oracle 7 would see.
//
// The client's own functions fail with "ORA-nnnnn" texts, which give their code back. Other
// failures are read from SQLite's result code and message: a missing table is 942, a missing
// column or function 904, an ambiguous column 918, a constraint 1, 1400 or 1401, a busy
// database 54, and so on. A syntax error becomes what Oracle says for the same place: 921 at
// the end of the text, 936 where an expression was due (after an operator, a comma, an opening
// parenthesis or a keyword), otherwise 933.
#ifndef OCIW32_SQLITE_ERRORS_H
#define OCIW32_SQLITE_ERRORS_H

#include <string_view>

#include "oracle_errors.h"

struct sqlite3;

namespace ociw32 {

// The code for the failure rc of db; sql is the text SQLite was given (for syntax errors).
OraCode MapSqliteFailure(sqlite3* db, int rc, std::string_view sql);

}  // namespace ociw32

#endif  // OCIW32_SQLITE_ERRORS_H
