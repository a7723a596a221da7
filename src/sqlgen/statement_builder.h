// statement_builder.h: turns a query description into the text of one Oracle SELECT statement.
//
// The build orders the links (two or more), converts the date values of the written conditions
// and runs the clause writers twice: a measure pass that counts the characters, then an emit
// pass into a block of exactly that size. The description is changed in the three ways that
// BuildSQLQuery documents (quex.h) and in no other; the builder keeps nothing between calls.
#ifndef QUEX_SQLGEN_STATEMENT_BUILDER_H
#define QUEX_SQLGEN_STATEMENT_BUILDER_H

#include <cstddef>

#include "quex/quex.h"
#include "sqlgen/build_context.h"

namespace quex::sqlgen {

// Builds the statement for description, which must be valid as quex.h describes and not be
// built concurrently. On QUEX_OK *text receives the statement, which the caller owns and gives
// back to ReleaseStatement, and *length (when not null) its length. On QUEX_STATUS_NO_MEMORY
// neither is written, the date values hold the host's texts again and nothing is leaked (the
// links may be ordered). The substitute character is text 106 of the string table.
// The build orders the links itself; a caller must not order them again beforehand (a second
// ordering looks links up in the new order and may give other depths).
QuexStatus BuildStatement(QueryDescription& description, char** text,
                          std::size_t* length = nullptr) noexcept;

// The same with a given substitute character ('\0' counts as '_').
QuexStatus BuildStatementWith(QueryDescription& description, char substitute, char** text,
                              std::size_t* length) noexcept;

// Releases a statement from BuildStatement. Does nothing for null.
void ReleaseStatement(char* text) noexcept;

// One pass of the clause writers over description, putting through context.
void RunPass(BuildContext& context, QueryDescription& description);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_STATEMENT_BUILDER_H
