// saved_messages.h: the library's own failure texts of the saved-data entries, for failures
// that neither the Oracle client nor the Xbase driver can explain.
#ifndef QUEX_SAVED_SAVED_MESSAGES_H
#define QUEX_SAVED_SAVED_MESSAGES_H

#include "quex/quex.h"

namespace quex {

inline constexpr char kNoSavedDataHandleText[] = "No saved-data handle was given.";
inline constexpr char kNoQueryHandleText[] = "No query handle was given.";
inline constexpr char kNoFieldMapText[] =
    "The saved data has no field layout: create or refresh it first.";
inline constexpr char kTableWithoutFieldsText[] =
    "The saved-data table has no fields, not even the RecordNum field.";
inline constexpr char kTooManyColumnsText[] =
    "The query has more result columns than saved data can hold (at most 32766).";
inline constexpr char kRecordTooLongText[] =
    "The result columns make a saved-data record longer than 65535 bytes.";

// Writes text into the host's message buffer (when there is one), cut to the buffer's size.
// Always QUEX_STATUS_FAILED.
QuexStatus LibraryMessagePath(const char* text, char* message);

}  // namespace quex

#endif  // QUEX_SAVED_SAVED_MESSAGES_H
