// used_field_names.cpp: the list of base names of the table being created.
#include "frame/used_field_names.h"

#include <cctype>
#include <cstring>

#include "frame/allocation.h"

namespace quex {

namespace {

bool SameWithoutCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // At least one name has ended here, so they are equal only if both have: "NAME" against
    // "NAME1" compares the terminator with '1' and fails.
    return *a == *b;
}

}  // namespace

bool UsedFieldNames::Taken(const char* name) const {
    for (const Node* node = head_; node != nullptr; node = node->next) {
        if (SameWithoutCase(node->name, name)) return true;
    }
    return false;
}

bool UsedFieldNames::Append(const char* name) {
    Node* node = NewObject<Node>();
    if (node == nullptr) return false;
    std::strncpy(node->name, name, kXbaseNameMax);
    // strncpy writes no terminator when name has kXbaseNameMax characters or more.
    node->name[kXbaseNameMax] = '\0';
    if (tail_ == nullptr) {
        head_ = node;
    } else {
        tail_->next = node;
    }
    tail_ = node;
    return true;
}

void UsedFieldNames::Clear() {
    while (head_ != nullptr) {
        Node* next = head_->next;
        delete head_;
        head_ = next;
    }
    // Append decides by tail_ whether the list is empty; a stale value would make it write through
    // a deleted node.
    tail_ = nullptr;
}

}  // namespace quex
