// dml_translator.h: the expressions of INSERT ... VALUES, UPDATE and DELETE through the typed
// tree.
//
// The statement's table is the scope of its expressions. A DELETE's or UPDATE's WHERE clause is
// translated as a query's is; the values of UPDATE ... SET and INSERT ... VALUES are converted
// to the declared types of their columns as Oracle converts them on store (a text into a DATE
// column read through the session's date format, a text into a NUMBER column read as a
// number, a DATE into a text column written in the session's format, a value into a CHAR
// column padded with blanks to the column's length). The rows of INSERT ... query and of
// SET (a, b) = (query) are converted the same way, the query being typed as describe types it
// (select_describer.h). A table behind a database link is left to the query-level rewrite.
#ifndef OCIW32_DML_TRANSLATOR_H
#define OCIW32_DML_TRANSLATOR_H

#include "oracle_errors.h"
#include "sql/clause_translator.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

// Translates *nodes, a DML statement, in place. *handled is false when the statement has a
// form this translation leaves alone (nodes are then unchanged). 0 or an Oracle code.
OraCode TranslateDml(Nodes* nodes, const TranslationContext& context, bool* handled);

}  // namespace ociw32

#endif  // OCIW32_DML_TRANSLATOR_H
