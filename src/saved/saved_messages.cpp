// saved_messages.cpp: the library's own failure texts.
#include "saved/saved_messages.h"

#include <cstring>

namespace quex {

// Copies text into message unless that is null, and gives back the failed status either way.
QuexStatus LibraryMessagePath(const char* text, char* message) {
    if (message != nullptr) {
        std::size_t length = std::strlen(text);
        // A longer text is cut so that its terminator still fits.
        if (length > QUEX_MESSAGE_BUFFER_SIZE - 1) length = QUEX_MESSAGE_BUFFER_SIZE - 1;
        std::memcpy(message, text, length);
        message[length] = '\0';
    }
    return QUEX_STATUS_FAILED;
}

}  // namespace quex
