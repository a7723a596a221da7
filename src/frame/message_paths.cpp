// message_paths.cpp: failure texts from the Oracle client and from the Xbase driver.
#include "frame/message_paths.h"

#include <cstring>

#include "saved/xbase_driver.h"

namespace quex {

QuexStatus OracleMessagePath(Cursor& cursor, char* message) {
    message[0] = '\0';
    cursor.GetErrorText(message, QUEX_MESSAGE_BUFFER_SIZE);
    return QUEX_STATUS_FAILED;
}

QuexStatus XbaseMessagePath(std::int32_t code, char* message) {
    std::int32_t found = code == xdb::kFunctionMissing
                             ? xdb::kFunctionMissing
                             : xdb::GetMsgFromResource(code, message);
    if (found == xdb::kFunctionMissing) {
        // The driver cannot explain a call it never received; say so ourselves.
        static constexpr char kText[] =
            "The Xbase driver module is not loaded or lacks a function the library calls.";
        std::memcpy(message, kText, sizeof kText);
        return QUEX_STATUS_FAILED;
    }
    return found != 0 ? QUEX_STATUS_FAILED : QUEX_OK;
}

}  // namespace quex
