// field_names.h: the names of saved-data fields.
//
// The table's fields get short driver names (MakeXbaseFieldName), unique within one table
// creation thanks to the used-name list of the library state; the field map keeps the names the host shows. Columns
// without a described name are "Expr_" + a counter in both.
#ifndef QUEX_SAVED_FIELD_NAMES_H
#define QUEX_SAVED_FIELD_NAMES_H

#include "frame/used_field_names.h"

namespace quex {

// The used-name list of the table creation under way (LibraryState::usedFieldNames).
UsedFieldNames& UsedNames();

// The Xbase field name of a described column name: its first 8 characters, or, when a field
// of this creation has that name already (without regard to case), followed by the first
// count from 1 that gives a name not yet taken. A new[] text, or null when an allocation
// fails.
char* MakeXbaseFieldName(const char* name);

// "Expr_" followed by counter in decimal, as a new[] text, or null.
char* ExpressionName(int counter);

}  // namespace quex

#endif  // QUEX_SAVED_FIELD_NAMES_H
