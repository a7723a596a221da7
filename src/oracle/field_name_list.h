// field_name_list.h: the process-wide list of the field names of the last statement that
// BuildAndExecuteSQLQuery built.
//
// The list is one terminated text: the chosen name of every select field of the query
// description, in select-list order, separated by one line feed, with none after the last.
// The saved-data table creation takes its lines as the names of the result columns of the
// query handle that built it, and of no other. It lives in the library state
// (LibraryState::fieldNameList): the next build replaces it and any CloseSQLQuery releases it.
#ifndef QUEX_ORACLE_FIELD_NAME_LIST_H
#define QUEX_ORACLE_FIELD_NAME_LIST_H

#include "quex/quex.h"

namespace quex {

// The name a select field is known by: its heading when that is present and not empty,
// otherwise its text ("" when both are missing).
const char* ChosenFieldName(const SelectField& field);

// Replaces the list with the names of description's select fields, for the handle owner.
// False when the new list cannot be allocated; the list then stays as it was.
bool BuildFieldNameList(const QueryDescription& description, const QueryHandle* owner);

// The list, or null when there is none.
const char* FieldNameList();

// The list when owner built it, else null.
const char* FieldNameListOf(const QueryHandle* owner);

// Releases the list; there is none afterwards.
void ReleaseFieldNameList();

}  // namespace quex

#endif  // QUEX_ORACLE_FIELD_NAME_LIST_H
