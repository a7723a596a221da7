// field_names.cpp: short unique field names and expression names.
#include "transfer/field_names.h"

#include <cstdio>
#include <cstring>

#include "frame/allocation.h"

namespace quex {

// Tells repeated field names apart by listing each shortened name handed out and numbering later
// uses by how many equal ones are listed. MakeXbaseFieldName shortens the name before it asks, so
// names that differ only after the eighth character count as equal. The list outlives a call, so
// it has to be cleared between tables or the old names would still be counted.
int UsedFieldNames::CountAndAppend(const char* name) {
    int count = 0;
    for (const Node* node = head_; node != nullptr; node = node->next) {
        if (std::strcmp(node->name, name) == 0) ++count;
    }
    Node* node = NewObject<Node>();
    if (node == nullptr) return -1;
    // strncpy adds no terminator when the name has 8 or more characters.
    std::strncpy(node->name, name, kXbaseNameBase);
    node->name[kXbaseNameBase] = '\0';
    if (tail_ == nullptr) {
        head_ = node;
    } else {
        tail_->next = node;
    }
    tail_ = node;
    return count;
}

void UsedFieldNames::Clear() {
    while (head_ != nullptr) {
        Node* next = head_->next;
        delete head_;
        head_ = next;
    }
    tail_ = nullptr;
}

UsedFieldNames& UsedNames() {
    static constinit UsedFieldNames names;
    return names;
}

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
        // CUSTOMER_ID and then CUSTOMER_NO both shorten to CUSTOMER, giving CUSTOMER and
        // CUSTOMER1.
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
