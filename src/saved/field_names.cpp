// field_names.cpp: short unique field names and expression names.
#include "saved/field_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/allocation.h"
#include "frame/library_state.h"

namespace quex {

UsedFieldNames& UsedNames() { return Library().usedFieldNames; }

char* MakeXbaseFieldName(const char* name) {
    char result[kXbaseNameMax + 1];
    std::strncpy(result, name, kXbaseNameBase);
    result[kXbaseNameBase] = '\0';
    UsedFieldNames& used = UsedNames();
    // A name already taken gets the first count that makes it free; the base gives way to
    // the count's digits so that the name stays within the dBASE limit.
    for (int count = 1; used.Taken(result); ++count) {
        char digits[16];
        const auto length = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%d", count));
        const std::size_t keep = std::min({std::strlen(name), kXbaseNameBase, kXbaseNameMax - length});
        std::memcpy(result, name, keep);
        std::memcpy(result + keep, digits, length + 1);
    }
    if (!used.Append(result)) return nullptr;
    return CopyText(result);
}

char* ExpressionName(int counter) {
    char result[32];
    std::snprintf(result, sizeof result, "Expr_%d", counter);
    return CopyText(result);
}

}  // namespace quex
