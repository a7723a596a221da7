// cursor_message.h: the Oracle message path for a failure on a query's cursor.
#ifndef QUEX_TRANSFER_CURSOR_MESSAGE_H
#define QUEX_TRANSFER_CURSOR_MESSAGE_H

#include "frame/message_paths.h"
#include "oracle/cursor.h"

namespace quex {

// The client's text for the cursor's last return code (for 1001 when the cursor is not
// connected) in message. Always QUEX_STATUS_FAILED.
inline QuexStatus CursorMessagePath(const Cursor& cursor, char* message) {
    return OracleMessagePath(cursor.GetLoginArea(), cursor.ReturnCode(), cursor.IsConnected(),
                             message);
}

}  // namespace quex

#endif  // QUEX_TRANSFER_CURSOR_MESSAGE_H
