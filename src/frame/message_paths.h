// message_paths.h: the three paths through which an entry point explains a failure in the
// host's message buffer: the Oracle client's text, the Xbase driver's text, or one of the
// library's own.
#ifndef QUEX_FRAME_MESSAGE_PATHS_H
#define QUEX_FRAME_MESSAGE_PATHS_H

#include <cstdint>

#include "quex/quex.h"

namespace quex {

// The Oracle message path: empties the message buffer, then has the cursor ask the Oracle
// client for the text of its last return code (1001, "not connected", when the cursor is not
// connected) with a size of QUEX_MESSAGE_BUFFER_SIZE. Always QUEX_STATUS_FAILED. Any cursor
// with GetErrorText(char*, int) will do, so that this layer needs none of the Oracle side.
template <class CursorLike>
QuexStatus OracleMessagePath(CursorLike& cursor, char* message) {
    message[0] = '\0';
    cursor.GetErrorText(message, QUEX_MESSAGE_BUFFER_SIZE);
    return QUEX_STATUS_FAILED;
}

// The Xbase message path: asks the driver for the text of its failure code, or, when the
// driver has none, writes one naming the code. Always QUEX_STATUS_FAILED.
QuexStatus XbaseMessagePath(std::int32_t code, char* message);

// The library's own path: writes text into the host's message buffer (when there is one), cut
// to the buffer's size. Always QUEX_STATUS_FAILED.
QuexStatus LibraryMessagePath(const char* text, char* message);

// The text of an entry refusing a null pointer it would write a result through.
inline constexpr char kNoResultPlaceText[] =
    "No place was given for a result of the call: a pointer it writes through is null.";

// The library's path for such a refusal: QUEX_STATUS_FAILED with kNoResultPlaceText.
inline QuexStatus NoResultPlace(char* message) {
    return LibraryMessagePath(kNoResultPlaceText, message);
}

}  // namespace quex

#endif  // QUEX_FRAME_MESSAGE_PATHS_H
