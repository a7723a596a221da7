// message_paths.h: the two paths through which an entry point explains a failure in the
// host's message buffer.
#ifndef QUEX_FRAME_MESSAGE_PATHS_H
#define QUEX_FRAME_MESSAGE_PATHS_H

#include <cstdint>

#include "oracle/cursor.h"
#include "quex/quex.h"

namespace quex {

// The Oracle message path: empties the message buffer, then has the cursor ask the Oracle
// client for the text of its last return code (1001, "not connected", when the cursor is not
// connected) with a size of QUEX_MESSAGE_BUFFER_SIZE. Always QUEX_STATUS_FAILED.
QuexStatus OracleMessagePath(Cursor& cursor, char* message);

// The Xbase message path: asks the driver for the text of its failure code. QUEX_STATUS_FAILED
// when the driver's lookup returns non-zero, else QUEX_OK.
QuexStatus XbaseMessagePath(std::int32_t code, char* message);

}  // namespace quex

#endif  // QUEX_FRAME_MESSAGE_PATHS_H
