// memo_file.h: a memo file (.dbt): texts and bytes too long for a record.
//
// Write appends a memo at the end of the file (a dBASE IV memo, or a dBASE III one ended by
// 0x1A 0x1A in a dBASE III memo file) and then records the new next free block in the header; the
// record that refers to the memo is appended only afterwards, so a process that dies leaves at most
// blocks that nothing refers to. Read takes dBASE IV memos (with their block header and length) and
// dBASE III memos (ended by 0x1A), and FoxPro .fpt memos; a block outside the file or a length
// that runs past it fails with kDamagedMemo. Memos written go to the device in steps of
// kWritebackStep while the table is written (never the first page, which holds the header), so
// that Flush has little left to wait for.
#ifndef QUEX_XBASE_MEMO_FILE_H
#define QUEX_XBASE_MEMO_FILE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "file.h"

namespace quex::xbase {

// The content of one memo: size bytes followed by a terminating zero.
struct MemoData {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

class MemoFile {
public:
    static std::int32_t Create(const char* path, const char* tableName);

    enum class Kind { kDbase4, kDbase3, kFoxPro };
    // kDbase3 reads the file as dBASE III wrote it (512-byte blocks, memos ended by 0x1A);
    // kFoxPro as an .fpt file (foxpro_format.h), which is never written.
    std::int32_t Open(const char* path, bool writable, Kind kind);
    // Appends n bytes as a memo and gives its first block.
    std::int32_t Write(const void* data, std::size_t n, std::uint32_t* block);
    std::int32_t Read(std::uint32_t block, MemoData* memo);
    // Writes the memos written since the last flush to the device.
    std::int32_t Flush();
    void Close();

    const std::string& path() const { return path_; }

    static constexpr std::uint64_t kWritebackStep = 8u << 20;

private:
    std::int32_t ReadDbase3(std::uint64_t at, MemoData* memo);
    std::int32_t ReadFoxPro(std::uint32_t block, MemoData* memo);
    std::int32_t ReadData(std::uint64_t at, std::size_t n, MemoData* memo);

    File file_;
    std::string path_;
    bool writable_ = false;
    bool written_ = false;  // memos written since the last flush
    bool dbase3_ = false;
    bool foxPro_ = false;
    std::uint32_t blockSize_ = 512;
    std::uint32_t nextBlock_ = 1;
    std::uint64_t size_ = 0;
    std::uint64_t writtenBack_ = 0;  // memos before this offset were handed to the device
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_MEMO_FILE_H
