// expression_typer.h: the Oracle type of every node of an expression tree.
//
// Columns take their declared types from the tables of the FROM list they belong to (a
// qualified column from the table of that alias, an unqualified one from the one table that
// has it); literals are NUMBER or CHAR; functions give the types Oracle's do (TO_DATE,
// SYSDATE, ADD_MONTHS: DATE; TO_CHAR, SUBSTR: VARCHAR2; NVL, DECODE, MIN, MAX: the type of the
// value they give). DATE + or - a NUMBER is a DATE, DATE - DATE a NUMBER. What cannot be
// told (a column of a subquery, an outer query's column, an unknown function) stays kUnknown.
#ifndef OCIW32_EXPRESSION_TYPER_H
#define OCIW32_EXPRESSION_TYPER_H

#include <string>
#include <string_view>
#include <vector>

#include "column_shape.h"
#include "sql/expression.h"
#include "sql/schema_lookup.h"

namespace ociw32 {

// One table of a FROM list: the name it is referred to by, and where its columns are.
struct ScopeTable {
    std::string alias;     // the alias, or the table's name
    std::string table;     // empty for a subquery
    std::string database;  // a database link's attached database, or empty
    // A subquery's columns by name, typed from its select list; without them (derived
    // false) its columns are not known here.
    struct Column {
        std::string name;
        ValueType type = ValueType::kUnknown;
        std::int32_t size = 0;
        ColumnShape shape;  // as describe gives it; oracleType 0 when not told
    };
    bool derived = false;
    std::vector<Column> columns;
};

// The type of a column declared `declared` (declared_type.h), as the tree sees it.
ValueType DeclaredValueType(std::string_view declared);

// The type of a value of the internal type oracleType (kUnknown for one the tree has not).
ValueType OracleValueType(std::int16_t oracleType);

// Types `expr` and everything under it.
void TypeExpression(Expr* expr, const std::vector<ScopeTable>& scope, SchemaLookup* schema);

}  // namespace ociw32

#endif  // OCIW32_EXPRESSION_TYPER_H
