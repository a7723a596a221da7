// used_field_names.h: the names handed out to the fields of the table being created.
//
// One list for the process, kept in the library state (LibraryState::usedFieldNames): a table
// creation appends each field's name and empties the list when it ends, so that it is
// empty between creations. Unguarded: one table is created at a time.
#ifndef QUEX_FRAME_USED_FIELD_NAMES_H
#define QUEX_FRAME_USED_FIELD_NAMES_H

#include <cstddef>

namespace quex {

// How many characters of a described name an Xbase field name keeps, and the longest name a
// dBASE field can have.
constexpr std::size_t kXbaseNameBase = 8;
constexpr std::size_t kXbaseNameMax = 10;

class UsedFieldNames {
public:
    constexpr UsedFieldNames() = default;
    ~UsedFieldNames() { Clear(); }
    UsedFieldNames(const UsedFieldNames&) = delete;
    UsedFieldNames& operator=(const UsedFieldNames&) = delete;

    // True when a listed name equals name without regard to case: dBASE readers look fields
    // up so, and two names that differ only in case would be one field to them.
    bool Taken(const char* name) const;
    // Lists name (cut to kXbaseNameMax characters). False when it cannot be listed
    // (allocation).
    bool Append(const char* name);
    void Clear();
    bool Empty() const { return head_ == nullptr; }

private:
    struct Node {
        Node* next;
        char name[kXbaseNameMax + 1];
    };
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
};

}  // namespace quex

#endif  // QUEX_FRAME_USED_FIELD_NAMES_H
