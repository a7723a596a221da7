// used_field_names.h: the base names handed out to the fields of the table being created.
//
// One list for the process, kept in the library state (LibraryState::usedFieldNames): a table
// creation appends each field's base name and empties the list when it ends, so that it is
// empty between creations. Unguarded: one table is created at a time.
#ifndef QUEX_FRAME_USED_FIELD_NAMES_H
#define QUEX_FRAME_USED_FIELD_NAMES_H

#include <cstddef>

namespace quex {

// How many characters of a described name an Xbase field name keeps.
constexpr std::size_t kXbaseNameBase = 8;

class UsedFieldNames {
public:
    constexpr UsedFieldNames() = default;
    ~UsedFieldNames() { Clear(); }
    UsedFieldNames(const UsedFieldNames&) = delete;
    UsedFieldNames& operator=(const UsedFieldNames&) = delete;

    // The number of listed names equal to name (case-sensitive), after which name (cut to
    // kXbaseNameBase characters) is appended. -1 when it cannot be appended (allocation).
    int CountAndAppend(const char* name);
    void Clear();
    bool Empty() const { return head_ == nullptr; }

private:
    struct Node {
        Node* next;
        char name[kXbaseNameBase + 1];
    };
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
};

}  // namespace quex

#endif  // QUEX_FRAME_USED_FIELD_NAMES_H
