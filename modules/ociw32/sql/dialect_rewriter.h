// dialect_rewriter.h: an Oracle 7 statement rewritten as the SQLite statement that gives the
// same rows.
//
// The rewrite runs on the statement's nodes in this order:
//   1. DDL forms (ddl_rewriter.h), for DDL only;
//   2. the lexical rewrites (lexical_rewriter.h);
//   2a. for DDL, its CHECK and DEFAULT expressions through the typed tree (ddl_expressions.h);
//   3. for every SELECT block, outermost first (subqueries as they are met):
//      - the expressions of its clauses through the typed tree (clause_translator.h), written
//        for SQLite (sqlite_emitter.h);
//      - an owner before a table name (SCOTT.EMP) is dropped: a connection is one schema; a
//        database link (T@LINK) reads the database attached under the link's name (CREATE
//        DATABASE LINK, ddl_rewriter.h), else it is ORA-02019;
//      - "(+)" outer joins become LEFT JOINs (outer_join_rewriter.h);
//      - ORDER BY sorts nulls last when ascending and first when descending, as Oracle does;
//      - UNIQUE becomes DISTINCT, MINUS becomes EXCEPT;
//   4. for DML, the text outside SELECT blocks has / and || rewritten by tokens.
// Functions keep their names: the client defines Oracle's (sql_functions.h), and DUAL is a
// view of every connection.
#ifndef OCIW32_DIALECT_REWRITER_H
#define OCIW32_DIALECT_REWRITER_H

#include <string>
#include <vector>

#include "format/date_format.h"
#include "oracle_errors.h"
#include "sql/expression.h"
#include "sql/expression_emitter.h"
#include "sql/hierarchical_query.h"
#include "sql/schema_lookup.h"
#include "sql/sql_tokens.h"
#include "sql/statement_kind.h"

namespace ociw32 {

// Rewrites nodes in place and renders the SQLite text into *sql; text literals met as dates
// are read in dateFormat. *itemTypes, when given, gets the types the typed tree gave the
// select items of a query's first block (empty when it did not read them). 0 or an Oracle
// code; *reason, when given, says why the tree refused a form (empty when it gave no reason).
OraCode RewriteDialect(Nodes* nodes, StatementKind kind, SchemaLookup* schema,
                       const DateFormat& dateFormat, std::string* sql,
                       std::vector<ValueType>* itemTypes = nullptr, std::string* reason = nullptr);

// A query (kind kQuery) rewritten in the same steps for another target, whose emitter writes
// the expressions: a clause part the typed tree cannot read is refused with ORA-03001 rather
// than kept as text, and the refusal's reason, when there is one, is in *reason. tree writes
// the target's part of a hierarchical query (null: such a query is refused).
OraCode RewriteQueryFor(Nodes* nodes, SchemaLookup* schema, ExpressionEmitter* emitter,
                        HierarchyTarget* tree, std::string* sql, std::string* reason,
                        std::vector<ValueType>* itemTypes = nullptr);

}  // namespace ociw32

#endif  // OCIW32_DIALECT_REWRITER_H
