// saved_messages.h: the library's own failure texts of the saved-data entries, for failures
// that neither the Oracle client nor the Xbase driver can explain. They reach the host through
// LibraryMessagePath (frame/message_paths.h).
#ifndef QUEX_SAVED_SAVED_MESSAGES_H
#define QUEX_SAVED_SAVED_MESSAGES_H

namespace quex {

inline constexpr char kNoSavedDataHandleText[] = "No saved-data handle was given.";
inline constexpr char kBadDescriptorText[] =
    "No saved-data descriptor was given, or its data path does not end within its 260 "
    "characters.";
inline constexpr char kNoQueryHandleText[] = "No query handle was given.";
inline constexpr char kNoFieldMapText[] =
    "The saved data has no field layout: create or refresh it first.";
inline constexpr char kTableWithoutFieldsText[] =
    "The saved-data table has no fields, not even the RecordNum field.";
inline constexpr char kTooManyColumnsText[] =
    "The query has more result columns than saved data can hold (at most 32766).";
inline constexpr char kRecordTooLongText[] =
    "The result columns make a saved-data record longer than 65535 bytes.";
inline constexpr char kFieldBeyondOffsetText[] =
    "A field of the saved-data record would start beyond byte 32767, past what a host's "
    "field map can hold.";

}  // namespace quex

#endif  // QUEX_SAVED_SAVED_MESSAGES_H
