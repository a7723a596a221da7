// file.cpp: the parts of File that do not depend on the system.
#include "file.h"

#include <cstdio>

namespace quex::xbase {

void SystemError::Set(const char* text) {
    std::snprintf(reason, sizeof reason, "%s", text ? text : "unknown reason");
}

File::~File() { Close(); }

File::File(File&& other) noexcept : native_(other.native_) { other.native_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        native_ = other.native_;
        other.native_ = -1;
    }
    return *this;
}

bool File::ReadExactly(std::uint64_t offset, void* buffer, std::size_t n, SystemError* error) {
    std::size_t read = 0;
    if (!ReadSome(offset, buffer, n, &read, error)) return false;
    if (read != n) {
        error->Set("unexpected end of file");
        return false;
    }
    return true;
}

}  // namespace quex::xbase
