// field_names.cpp: short unique field names and expression names.
#include "saved/field_names.h"

#include <cstdio>
#include <cstring>

#include "frame/allocation.h"
#include "frame/library_state.h"

namespace quex {

UsedFieldNames& UsedNames() { return Library().usedFieldNames; }

char* MakeXbaseFieldName(const char* name) {
    char base[kXbaseNameBase + 1];
    std::strncpy(base, name, kXbaseNameBase);
    base[kXbaseNameBase] = '\0';
    int count = UsedNames().CountAndAppend(base);
    if (count < 0) return nullptr;
    char result[kXbaseNameBase + 16];
    if (count == 0) {
        std::snprintf(result, sizeof result, "%s", base);
    } else {
        std::snprintf(result, sizeof result, "%s%d", base, count);
    }
    return CopyText(result);
}

char* ExpressionName(int counter) {
    char result[32];
    std::snprintf(result, sizeof result, "Expr_%d", counter);
    return CopyText(result);
}

}  // namespace quex
