// pg_column_types.h: the server's column types as Oracle types, and its values in the form
// the client's conversions read.
//
//   smallint, integer, bigint        NUMBER(5), NUMBER(10), NUMBER(19) (NUMBER when an
//                                    expression gives them)
//   numeric(p,s) / numeric           NUMBER(p,s) / NUMBER
//   real, double precision           NUMBER (FLOAT)
//   varchar(n) / char(n)             VARCHAR2(n) / CHAR(n)
//   text of a table column           LONG
//   text of an expression, varchar   VARCHAR2 of the longest value
//   date, timestamp                  DATE
//   bytea                            LONG RAW
// Any other type (boolean, interval, time zones, arrays...) has no Oracle 7 type: describing
// or fetching it is ORA-00932.
#ifndef OCIW32_PG_PG_COLUMN_TYPES_H
#define OCIW32_PG_PG_COLUMN_TYPES_H

#include <sqlite3.h>

#include <string>

#include "column_shape.h"
#include "oracle_errors.h"

namespace ociw32 {

// How a value of the type is handed to the conversions.
enum class ValueForm { kInteger, kDecimal, kFloat, kText, kDate, kTimestamp, kBytes };

struct ServerColumnType {
    ValueForm form = ValueForm::kText;
    ColumnShape shape;
    bool measure = false;  // the longest value decides the size
};

// The Oracle view of a result column of type `oid` with modifier `typmod`; fromTable: the
// column is a table's column. False for a type without an Oracle type (*name gets its name).
bool MapServerType(unsigned oid, int typmod, bool fromTable, ServerColumnType* out);

// Binds the server's text of a value (its text output) to parameter `index` of stmt in the
// form the conversions read: numbers as SQLite numbers, dates as 'YYYY-MM-DD HH:MM:SS', bytea
// as bytes. 0, or the code of a value the client cannot carry (ORA-01722, ORA-01841).
OraCode BindServerValue(sqlite3_stmt* stmt, int index, ValueForm form, const char* text,
                        int length);

}  // namespace ociw32

#endif  // OCIW32_PG_PG_COLUMN_TYPES_H
