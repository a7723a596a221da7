// stored_literals.h: the date and date-time literals a build stores into the host's values.
//
// At the start of the measure pass every value of a written condition whose field has data type
// 9 (date) or 10 (date-time) is converted to its literal, and the value's text pointer is set
// to that literal; the clause writers then write it unchanged. Converting all of them before
// anything is counted, and each value once however many conditions share it, keeps the measured
// length equal to the written text.
//
// StoredLiterals remembers, for one build, each value it changed and the host's text it
// replaced. Unless the build keeps them, its destructor puts every host text back and releases
// the literals, so a failed build leaves the description's values as they were and leaks
// nothing. Kept literals belong to no one: the host's values point at them from then on.
#ifndef QUEX_SQLGEN_STORED_LITERALS_H
#define QUEX_SQLGEN_STORED_LITERALS_H

#include "quex/quex.h"

namespace quex::sqlgen {

struct StoredLiteralRecord;

class StoredLiterals {
public:
    StoredLiterals() = default;
    ~StoredLiterals();
    StoredLiterals(const StoredLiterals&) = delete;
    StoredLiterals& operator=(const StoredLiterals&) = delete;

    // Converts the date and date-time values of every condition that the build writes: the
    // WHERE and HAVING conditions of the selection list and, when its flag is set, the
    // conditions of the grouped selection list. False when a literal could not be allocated.
    bool ConvertDateValues(const QueryDescription& description);

    // The build succeeded: the literals stay in the host's values.
    void Keep() noexcept;

private:
    bool ConvertCondition(const Condition& condition);
    bool Converted(const ConditionValue* value) const noexcept;

    StoredLiteralRecord* records_ = nullptr;  // newest first
};

// Releases a literal that a build stored into a ConditionValue. Hosts have no such call (the
// literals stay with the description); tests use it to account for their memory.
void ReleaseStoredLiteral(char* literal) noexcept;

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_STORED_LITERALS_H
