// failure.cpp: the texts of the driver's failure codes.
#include "failure.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quex::xbase {
namespace {

// Keeps one message buffer per failure code and fills it when something fails, so that the code
// alone is enough to fetch the explanation later. Fail and FailFormat look up the code's entry,
// build the text in place through Compose and Composer, and hand the code back; MessageFor copies
// the text out. The table is shared by the whole process: a later failure under the same code
// overwrites the earlier text, and reading a text does not clear it.
struct Entry {
    Failure code;
    const char* general;  // the text when no failure of this code was recorded
    char last[kMaxMessage + 1];
};

Entry g_entries[] = {
    {kBadArgument, "Xbase driver: invalid argument", {}},
    {kNotOpen, "Xbase driver: the table is not open", {}},
    {kOutOfMemory, "Xbase driver: out of memory", {}},
    {kTooManyTables, "Xbase driver: too many open tables", {}},
    {kCannotCreate, "Xbase driver: cannot create a file", {}},
    {kCannotOpen, "Xbase driver: cannot open a file", {}},
    {kCannotRead, "Xbase driver: cannot read a file", {}},
    {kCannotWrite, "Xbase driver: cannot write a file", {}},
    {kCannotRemove, "Xbase driver: cannot remove a file", {}},
    {kCannotFlush, "Xbase driver: cannot flush a file to the device", {}},
    {kInUse, "Xbase driver: the table is in use by another writer", {}},
    {kDamagedTable, "Xbase driver: the data file is damaged or not a dBASE table", {}},
    {kDamagedMemo, "Xbase driver: the memo file is damaged or not a dBASE memo file", {}},
    {kDamagedIndex, "Xbase driver: the index file is damaged or not a dBASE IV index", {}},
    {kIndexMismatch, "Xbase driver: the index does not belong to the table", {}},
    {kBadField, "Xbase driver: invalid field definition", {}},
    {kBadTag, "Xbase driver: invalid index tag definition", {}},
    {kBadFieldIndex, "Xbase driver: no such field", {}},
    {kBadValue, "Xbase driver: the value does not suit the field", {}},
    {kNoMemoFile, "Xbase driver: the table has no memo file", {}},
    {kBadMemoReference, "Xbase driver: invalid memo reference", {}},
    {kReadOnly, "Xbase driver: the table is open for reading only", {}},
    {kBadRecordNumber, "Xbase driver: invalid record number", {}},
    {kInternal, "Xbase driver: internal failure", {}},
};

// Null for a code without an entry, kOk among them.
Entry* Find(std::int32_t code) {
    for (Entry& e : g_entries) {
        if (e.code == code) return &e;
    }
    return nullptr;
}

// Writes "<what><beforePath>\"<path>\": <reason>" into out within kMaxMessage characters.
// The reason keeps at most 100 characters; a path that does not fit keeps its end behind
// "...", so the file name stays readable.
class Composer {
public:
    explicit Composer(char* out) : out_(out) {}
    void Add(const char* text, std::size_t n) {
        // used_ never passes kMaxMessage, so the subtraction cannot wrap. Excess text is cut
        // silently, which leaves the last byte of the buffer for the terminator Finish writes.
        if (n > kMaxMessage - used_) n = kMaxMessage - used_;
        std::memcpy(out_ + used_, text, n);
        used_ += n;
    }
    void Add(const char* text) { Add(text, std::strlen(text)); }
    std::size_t Room() const { return kMaxMessage - used_; }
    void Finish() { out_[used_] = '\0'; }

private:
    char* out_;
    std::size_t used_ = 0;
};

void Compose(char* out, const char* what, const char* path, const char* reason,
             const char* beforePath = " ") {
    constexpr std::size_t kReasonMax = 100;
    Composer c(out);
    c.Add(what);
    const std::size_t reasonLen = reason ? std::min(std::strlen(reason), kReasonMax) : 0;
    const std::size_t reasonCost = reason ? 2 + reasonLen : 0;
    const std::size_t around = std::strlen(beforePath) + 2;  // and the two quotes
    // The reason has its room set aside first and the path gets the rest. With 20 characters of
    // what, a 30-character reason and the default beforePath, the budget is 234 - 32 - 3 = 199.
    // When nothing is left for the path, it is dropped together with its quotes.
    if (path && c.Room() > reasonCost + around) {
        const std::size_t budget = c.Room() - reasonCost - around;  // room for the path itself
        const std::size_t pathLen = std::strlen(path);
        c.Add(beforePath);
        c.Add("\"");
        if (pathLen <= budget) {
            c.Add(path, pathLen);
        } else if (budget > 3) {
            c.Add("...");
            // With a budget of 199, a 250-character path becomes "..." and its last 196
            // characters.
            c.Add(path + pathLen - (budget - 3), budget - 3);
        }
        c.Add("\"");
    }
    if (reason && c.Room() > 2) {
        c.Add(": ");
        c.Add(reason, reasonLen);
    }
    c.Finish();
}

}  // namespace

std::int32_t Fail(Failure code, const char* what, const char* path, const char* reason) {
    Entry* e = Find(code);
    // A code without an entry is recorded and returned as kInternal, so the returned code still
    // leads MessageFor to the text.
    if (!e) e = Find(kInternal);
    Compose(e->last, what ? what : e->general, path, reason);
    return e->code;
}

std::int32_t FailFormat(Failure code, const char* path, const char* format, ...) {
    char what[kMaxMessage + 1];
    va_list args;
    va_start(args, format);
    // Cuts the formatted text at kMaxMessage; a text that long leaves Compose no room for the
    // path.
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    Entry* e = Find(code);
    if (!e) e = Find(kInternal);
    Compose(e->last, what, path, nullptr, ", file ");
    return e->code;
}

std::int32_t MessageFor(std::int32_t code, char* out) {
    const Entry* e = Find(code);
    if (!e || !out) return 0;
    const char* text = e->last[0] ? e->last : e->general;
    std::size_t n = std::strlen(text);
    std::memcpy(out, text, n + 1);
    // Zero is reserved for an unknown code, so a known one gives at least 1. The terminator is
    // copied but not counted.
    return static_cast<std::int32_t>(n > 0 ? n : 1);
}

}  // namespace quex::xbase
