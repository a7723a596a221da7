// build_context.h: what the clause writers share during one pass of a statement build.
//
// A context lives for one pass (measure or emit) and is discarded at its end. It refers to the
// pass's TextWriter, which must outlive it. Writers add text only through Put; apart from the
// alias cleaning of the emit pass (name_formatter.h) none of them asks which pass runs.
#ifndef QUEX_SQLGEN_BUILD_CONTEXT_H
#define QUEX_SQLGEN_BUILD_CONTEXT_H

#include <cstddef>
#include <string_view>

#include "sqlgen/text_writer.h"

namespace quex::sqlgen {

struct BuildContext {
    BuildContext(TextWriter& writer, char substitute) noexcept
        : writer(writer), substitute(substitute) {}

    void Put(std::string_view piece) noexcept { writer.Put(piece); }
    bool measuring() const noexcept { return writer.measuring(); }

    TextWriter& writer;
    // The character that replaces blanks and dots in aliases, read once for the whole build so
    // that both passes clean (and count) every alias alike.
    const char substitute;

    // Select fields whose aggregate is not 0, counted by the select-list writer.
    std::size_t summaryFieldCount = 0;
    // Selection-list entries that are WHERE conditions, and those that are HAVING conditions.
    std::size_t whereConditionCount = 0;
    std::size_t havingConditionCount = 0;
    // Sort entries written in ORDER BY (direction not 2).
    std::size_t orderByItemCount = 0;
    // Set before the WHERE conditions of the selection list and before the HAVING conditions;
    // cleared by the first condition written, which gets no separator.
    bool firstConditionPending = false;
};

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_BUILD_CONTEXT_H
