// pg_dml.h: INSERT, UPDATE and DELETE written for a PostgreSQL server.
//
// A value stored into a column is converted as Oracle converts it on store, by the client
// while it writes the statement: a text into a DATE column is read in the session's date
// format (ORA-01858 and its kin when it does not match), '' is NULL, TO_DATE of literals is
// read by the client, SYSDATE is the server's local time to the second, NAME.NEXTVAL and
// NAME.CURRVAL are the server sequence's nextval and currval, a DATE into a text column is
// written in the session's format. Numbers and texts go as written: the server reads a text
// stored into a number column as a number (ORA-01722 when it is none) and pads a CHAR(n)
// value with blanks to n, as Oracle does. A qualified column after SET loses its qualifier,
// and DELETE without FROM gets one. A value of any other form is the select item of SELECT
// value FROM the table (DUAL for INSERT) as the query translation writes it, stored only when
// the server's type of it is its column's kind (else the server would convert it by its rules).
//
// The query of INSERT ... SELECT is translated as any query; a WHERE condition as the one of
// SELECT 1 FROM the table WHERE condition, when the translation keeps that form (else the
// statement is refused with ORA-03001).
#ifndef OCIW32_PG_PG_DML_H
#define OCIW32_PG_PG_DML_H

#include <functional>
#include <string>
#include <vector>

#include "format/date_format.h"
#include "oracle_errors.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// How a value stored into a column of the server is converted.
enum class StoreKind { kUnknown, kNumber, kText, kDate, kBytes };

struct TargetColumn {
    std::string name;  // as the server names it
    StoreKind kind = StoreKind::kUnknown;
};

// The columns of a table (named as the statement writes it), in their order; empty when the
// server has no such table (the statement then fails there as it should).
using TableColumns = std::function<std::vector<TargetColumn>(const std::string& table)>;

// Writes an Oracle query (tokenized) as the server's SQL: 0, or the code with *detail.
using QueryWriter =
    std::function<OraCode(const Nodes& query, std::string* sql, std::string* detail)>;

// The kind of the one column a query (the server's SQL) gives, kUnknown when it cannot tell.
using ResultKind = std::function<StoreKind(const std::string& sql)>;

struct DmlContext {
    TableColumns columns;
    QueryWriter query;
    ResultKind kindOf;
    const DateFormat* sessionFormat = nullptr;
};

// Writes the DML statement `nodes` for the server into *sql. 0, or the code with *detail.
OraCode TranslateDmlForServer(const Nodes& nodes, const DmlContext& context, std::string* sql,
                              std::string* detail);

}  // namespace ociw32

#endif  // OCIW32_PG_PG_DML_H
