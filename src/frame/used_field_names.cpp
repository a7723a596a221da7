// used_field_names.cpp: the list of base names of the table being created.
#include "frame/used_field_names.h"

#include <cstring>

#include "frame/allocation.h"

namespace quex {

int UsedFieldNames::CountAndAppend(const char* name) {
    int count = 0;
    for (const Node* node = head_; node != nullptr; node = node->next) {
        if (std::strcmp(node->name, name) == 0) ++count;
    }
    Node* node = NewObject<Node>();
    if (node == nullptr) return -1;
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

}  // namespace quex
