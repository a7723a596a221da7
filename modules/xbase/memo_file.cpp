// memo_file.cpp: writing dBASE IV memos and reading dBASE III and IV memos.
#include "memo_file.h"

#include <cstring>
#include <vector>

#include "byte_order.h"
#include "dbt_format.h"
#include "failure.h"
#include "foxpro_format.h"

namespace quex::xbase {
namespace {

constexpr std::size_t kSmallMemo = 65536;  // memos up to this size go out in one write

}  // namespace

std::int32_t MemoFile::Create(const char* path, const char* tableName) {
    std::uint8_t header[dbt::kBlockSize] = {};
    Store32(header + dbt::kNextFreeBlockAt, 1);
    std::size_t n = std::strlen(tableName);
    std::memcpy(header + dbt::kTableNameAt, tableName,
                n < dbt::kTableNameBytes ? n : dbt::kTableNameBytes);
    Store16(header + dbt::kBlockLengthAt, dbt::kBlockSize);
    File file;
    SystemError error;
    if (!file.Create(path, &error)) {
        return Fail(kCannotCreate, "cannot create memo file", path, error.reason);
    }
    if (!file.WriteAt(0, header, sizeof header, &error)) {
        return Fail(kCannotWrite, "cannot write memo file", path, error.reason);
    }
    if (!file.Sync(&error)) {
        return Fail(kCannotFlush, "cannot flush memo file to the device", path, error.reason);
    }
    return kOk;
}

std::int32_t MemoFile::Open(const char* path, bool writable, Kind kind) {
    path_ = path;
    writable_ = writable && kind != Kind::kFoxPro;
    written_ = false;
    dbase3_ = kind == Kind::kDbase3;
    foxPro_ = kind == Kind::kFoxPro;
    SystemError error;
    if (!file_.Open(path, writable, &error)) {
        return Fail(kCannotOpen, "cannot open memo file", path, error.reason);
    }
    if (!file_.Size(&size_, &error)) {
        return Fail(kCannotRead, "cannot read memo file", path, error.reason);
    }
    writtenBack_ = size_;
    std::uint8_t header[dbt::kBlockLengthAt + 2];
    if (size_ < dbt::kBlockSize) return Fail(kDamagedMemo, "memo file is too short", path);
    if (!file_.ReadExactly(0, header, sizeof header, &error)) {
        return Fail(kCannotRead, "cannot read memo file", path, error.reason);
    }
    if (foxPro_) {
        blockSize_ = static_cast<std::uint32_t>(header[fpt::kBlockSizeAt] << 8 |
                                                header[fpt::kBlockSizeAt + 1]);
        if (blockSize_ == 0) {
            return Fail(kDamagedMemo, "memo file has block size 0", path);
        }
        return kOk;
    }
    blockSize_ = dbase3_ ? dbt::kBlockSize : Load16(header + dbt::kBlockLengthAt);
    if (blockSize_ == 0) blockSize_ = dbt::kBlockSize;
    if (blockSize_ % dbt::kBlockSize != 0 || blockSize_ > dbt::kMaxBlockSize) {
        return FailFormat(kDamagedMemo, path, "memo file has an unusable block length (%u)",
                          blockSize_);
    }
    // New memos go after everything in the file, whatever the header says: blocks written
    // by a process that died before it counted them are then simply left alone.
    const std::uint64_t blocks = (size_ + blockSize_ - 1) / blockSize_;
    nextBlock_ = blocks > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(blocks);
    return kOk;
}

std::int32_t MemoFile::Write(const void* data, std::size_t n, std::uint32_t* block) {
    if (!writable_) return Fail(kReadOnly, "memo file is open for reading only", path_.c_str());
    // dBASE IV: an 8-byte block header, the data and 0x1F. dBASE III: the data and 0x1A 0x1A.
    const std::size_t headSize = dbase3_ ? 0 : dbt::kMemoHeaderSize;
    const std::size_t endSize = dbase3_ ? 2 : 1;
    const std::uint64_t total = headSize + static_cast<std::uint64_t>(n) + endSize;
    const std::uint64_t blocks = (total + blockSize_ - 1) / blockSize_;
    // References are positive 32-bit numbers and lengths 32-bit counts.
    if (total > UINT32_MAX || nextBlock_ + blocks > INT32_MAX) {
        return Fail(kCannotWrite, "memo does not fit the memo file", path_.c_str());
    }
    const std::uint64_t at = static_cast<std::uint64_t>(nextBlock_) * blockSize_;
    const auto tail = static_cast<std::size_t>(blocks * blockSize_ - total + endSize);
    std::uint8_t head[dbt::kMemoHeaderSize];
    std::memcpy(head, dbt::kMemoSignature, sizeof dbt::kMemoSignature);
    Store32(head + dbt::kMemoLengthAt, static_cast<std::uint32_t>(dbt::kMemoHeaderSize + n));
    std::vector<std::uint8_t> end(tail, 0);
    if (dbase3_) {
        end[0] = end[1] = dbt::kDbase3MemoEnd;
    } else {
        end[0] = dbt::kDataEnd;
    }

    SystemError error;
    bool ok = false;
    if (n <= kSmallMemo) {
        std::vector<std::uint8_t> all(static_cast<std::size_t>(blocks * blockSize_));
        std::memcpy(all.data(), head, headSize);
        if (n > 0) std::memcpy(all.data() + headSize, data, n);
        std::memcpy(all.data() + headSize + n, end.data(), tail);
        ok = file_.WriteAt(at, all.data(), all.size(), &error);
    } else {
        ok = (headSize == 0 || file_.WriteAt(at, head, headSize, &error)) &&
             file_.WriteAt(at + headSize, data, n, &error) &&
             file_.WriteAt(at + headSize + n, end.data(), tail, &error);
    }
    std::uint8_t next[4];
    Store32(next, nextBlock_ + static_cast<std::uint32_t>(blocks));
    if (!ok || !file_.WriteAt(dbt::kNextFreeBlockAt, next, sizeof next, &error)) {
        return Fail(kCannotWrite, "cannot write memo file", path_.c_str(), error.reason);
    }
    written_ = true;
    *block = nextBlock_;
    nextBlock_ += static_cast<std::uint32_t>(blocks);
    size_ = static_cast<std::uint64_t>(nextBlock_) * blockSize_;
    // A memo is written once, so all but the header's page may go to the device at once.
    if (size_ >= writtenBack_ + kWritebackStep) {
        const std::uint64_t from = writtenBack_ > kFirstPageEnd ? writtenBack_ : kFirstPageEnd;
        file_.StartWriteback(from, size_ - from);
        writtenBack_ = size_;
    }
    return kOk;
}

std::int32_t MemoFile::Read(std::uint32_t block, MemoData* memo) {
    if (foxPro_) return ReadFoxPro(block, memo);
    const std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize_;
    if (block == 0 || at >= size_) {
        return FailFormat(kDamagedMemo, path_.c_str(),
                          "memo block %u lies past the end of the memo file", block);
    }
    std::uint8_t head[dbt::kMemoHeaderSize] = {};
    std::size_t got = 0;
    SystemError error;
    if (!file_.ReadSome(at, head, sizeof head, &got, &error)) {
        return Fail(kCannotRead, "cannot read memo file", path_.c_str(), error.reason);
    }
    if (got < sizeof head || std::memcmp(head, dbt::kMemoSignature, 4) != 0) {
        return ReadDbase3(at, memo);
    }
    const std::uint32_t length = Load32(head + dbt::kMemoLengthAt);
    if (length < dbt::kMemoHeaderSize || at + length > size_) {
        return FailFormat(kDamagedMemo, path_.c_str(),
                          "memo at block %u runs past the end of the memo file", block);
    }
    return ReadData(at + dbt::kMemoHeaderSize, length - dbt::kMemoHeaderSize, memo);
}

// n bytes from at, which lie inside the file, and a terminator.
std::int32_t MemoFile::ReadData(std::uint64_t at, std::size_t n, MemoData* memo) {
    memo->bytes.reset(new (std::nothrow) std::uint8_t[n + 1]);
    if (!memo->bytes) return Fail(kOutOfMemory, "out of memory reading memo", path_.c_str());
    SystemError error;
    if (!file_.ReadExactly(at, memo->bytes.get(), n, &error)) {
        return Fail(kCannotRead, "cannot read memo file", path_.c_str(), error.reason);
    }
    memo->bytes[n] = 0;
    memo->size = n;
    return kOk;
}

// An .fpt memo: its type and length, big-endian, then its data. Blocks inside the header hold
// no memo.
std::int32_t MemoFile::ReadFoxPro(std::uint32_t block, MemoData* memo) {
    const std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize_;
    if (at < fpt::kHeaderSize || at + fpt::kMemoHeaderSize > size_) {
        return FailFormat(kDamagedMemo, path_.c_str(),
                          "memo block %u lies outside the memo file's memos", block);
    }
    std::uint8_t head[fpt::kMemoHeaderSize];
    SystemError error;
    if (!file_.ReadExactly(at, head, sizeof head, &error)) {
        return Fail(kCannotRead, "cannot read memo file", path_.c_str(), error.reason);
    }
    const std::uint8_t* l = head + fpt::kMemoLengthAt;
    const std::uint32_t length = static_cast<std::uint32_t>(l[0]) << 24 |
                                 static_cast<std::uint32_t>(l[1]) << 16 |
                                 static_cast<std::uint32_t>(l[2]) << 8 | l[3];
    if (length > size_ - at - fpt::kMemoHeaderSize) {
        return FailFormat(kDamagedMemo, path_.c_str(),
                          "memo at block %u runs past the end of the memo file", block);
    }
    return ReadData(at + fpt::kMemoHeaderSize, length, memo);
}

// A dBASE III memo runs from its block to its first 0x1A, or to the end of the file.
std::int32_t MemoFile::ReadDbase3(std::uint64_t at, MemoData* memo) {
    std::vector<std::uint8_t> text;
    std::uint8_t chunk[dbt::kBlockSize];
    SystemError error;
    for (std::uint64_t p = at; p < size_; p += sizeof chunk) {
        std::size_t got = 0;
        if (!file_.ReadSome(p, chunk, sizeof chunk, &got, &error)) {
            return Fail(kCannotRead, "cannot read memo file", path_.c_str(), error.reason);
        }
        const void* stop = std::memchr(chunk, dbt::kDbase3MemoEnd, got);
        const std::size_t take =
            stop ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(stop) - chunk) : got;
        text.insert(text.end(), chunk, chunk + take);
        if (stop || got < sizeof chunk) break;
    }
    memo->bytes.reset(new (std::nothrow) std::uint8_t[text.size() + 1]);
    if (!memo->bytes) return Fail(kOutOfMemory, "out of memory reading memo", path_.c_str());
    if (!text.empty()) std::memcpy(memo->bytes.get(), text.data(), text.size());
    memo->bytes[text.size()] = 0;
    memo->size = text.size();
    return kOk;
}

std::int32_t MemoFile::Flush() {
    if (!written_) return kOk;
    SystemError error;
    if (!file_.Sync(&error)) {
        return Fail(kCannotFlush, "cannot flush memo file to the device", path_.c_str(),
                    error.reason);
    }
    written_ = false;
    return kOk;
}

void MemoFile::Close() { file_.Close(); }

}  // namespace quex::xbase
