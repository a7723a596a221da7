// failure.h: the driver's failure codes and the texts that explain them.
//
// Every failure is a negative code. The function that fails records the text of that
// failure (what failed, the file, the system's reason) under its code with Fail(); the
// caller then asks for it with XDBGetMsgFromResource, which copies the text recorded last for
// that code, or a general text when none was recorded. Texts are at most kMaxMessage
// characters, so that they fit the host's 255-character buffer with their terminator.
#ifndef QUEX_XBASE_FAILURE_H
#define QUEX_XBASE_FAILURE_H

#include <cstddef>
#include <cstdint>

namespace quex::xbase {

constexpr std::size_t kMaxMessage = 254;

enum Failure : std::int32_t {
    kOk = 0,
    kBadArgument = -1,  // a null pointer, a count or a kind the function cannot take
    kNotOpen = -2,      // a handle that names no open table
    kOutOfMemory = -3,
    kTooManyTables = -4,
    kCannotCreate = -10,  // a file cannot be created
    kCannotOpen = -11,    // a file cannot be opened
    kCannotRead = -12,
    kCannotWrite = -13,
    kCannotRemove = -14,
    kCannotFlush = -15,    // a file's data cannot be written to the device
    kInUse = -16,          // another writer holds the table
    kDamagedTable = -20,   // the data file is not a dBASE table or disagrees with itself
    kDamagedMemo = -21,    // the memo file is not a dBASE memo file or a memo is out of it
    kDamagedIndex = -22,   // the index file is not a dBASE IV index or its tree is broken
    kIndexMismatch = -23,  // the index does not belong to the table
    kBadField = -30,       // a field definition the driver cannot create
    kBadTag = -31,         // a tag definition the driver cannot create
    kBadFieldIndex = -32,
    kBadValue = -33,  // a value that does not suit its field
    kNoMemoFile = -34,
    kBadMemoReference = -35,
    kReadOnly = -36,  // a table opened for reading only cannot be written
    kBadRecordNumber = -37,
    kInternal = -99,
};

// Records the text "<what> \"<path>\": <reason>" for code and returns code. path and reason
// may be null. A long path is shortened at its start so that the file name stays readable.
std::int32_t Fail(Failure code, const char* what, const char* path = nullptr,
                  const char* reason = nullptr);

// Records "<text>, file \"<path>\"" (or the text alone when path is null) for code, the
// text made from a printf-style format; returns code.
std::int32_t FailFormat(Failure code, const char* path, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// Copies the text for code into out (at least kMaxMessage + 1 bytes) and returns its length;
// returns 0 and writes nothing for a code the driver does not know.
std::int32_t MessageFor(std::int32_t code, char* out);

}  // namespace quex::xbase

#endif  // QUEX_XBASE_FAILURE_H
