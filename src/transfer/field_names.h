// field_names.h: the names of saved-data fields.
//
// The table's fields get short driver names (MakeXbaseFieldName), unique within one table
// creation thanks to UsedFieldNames; the field map keeps the names the host shows. Columns
// without a described name are "Expr_" + a counter in both.
#ifndef QUEX_TRANSFER_FIELD_NAMES_H
#define QUEX_TRANSFER_FIELD_NAMES_H

#include <cstddef>

namespace quex {

// How many characters of a described name an Xbase field name keeps.
constexpr std::size_t kXbaseNameBase = 8;

// The process-wide list of base names handed out during the table creation under way; empty
// between table creations. Unguarded: one table is created at a time.
class UsedFieldNames {
public:
    constexpr UsedFieldNames() = default;
    ~UsedFieldNames() { Clear(); }
    UsedFieldNames(const UsedFieldNames&) = delete;
    UsedFieldNames& operator=(const UsedFieldNames&) = delete;

    // The number of listed names equal to name (case-sensitive), after which name is
    // appended. -1 when it cannot be appended (allocation).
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

UsedFieldNames& UsedNames();

// The Xbase field name of a described column name: its first 8 characters, followed by the
// number of earlier uses of those 8 characters in this creation when there were any. A new[]
// text, or null when an allocation fails.
char* MakeXbaseFieldName(const char* name);

// "Expr_" followed by counter in decimal, as a new[] text, or null.
char* ExpressionName(int counter);

}  // namespace quex

#endif  // QUEX_TRANSFER_FIELD_NAMES_H
