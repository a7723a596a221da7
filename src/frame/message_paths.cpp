// message_paths.cpp: failure texts from the Xbase driver and the library's own.
#include "frame/message_paths.h"

#include <cstdio>
#include <cstring>

#include "frame/xbase_driver.h"

namespace quex {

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
    if (found == 0 && message != nullptr) {
        // A failed call stays a failure when the driver has no text for it: a transfer that
        // ended here as success would look like the end of the rows.
        std::snprintf(message, QUEX_MESSAGE_BUFFER_SIZE,
                      "The Xbase driver failed with code %ld and gave no text for it.",
                      static_cast<long>(code));
    }
    return QUEX_STATUS_FAILED;
}

QuexStatus LibraryMessagePath(const char* text, char* message) {
    if (message != nullptr) {
        std::size_t length = std::strlen(text);
        if (length > QUEX_MESSAGE_BUFFER_SIZE - 1) length = QUEX_MESSAGE_BUFFER_SIZE - 1;
        std::memcpy(message, text, length);
        message[length] = '\0';
    }
    return QUEX_STATUS_FAILED;
}

}  // namespace quex
