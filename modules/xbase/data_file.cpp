// data_file.cpp: reading, checking and appending to a dBASE data file.
#include "data_file.h"

#include <cstring>

#include "byte_order.h"
#include "calendar.h"
#include "dbf_format.h"
#include "failure.h"
#include "foxpro_format.h"

namespace quex::xbase {

// Builds the whole header in memory and writes it in one piece together with the end mark. Nothing
// is checked here, so the fields must already keep the limits of dbf_format.h: a longer name would
// run over the type byte, and the header and record lengths must fit in 16 bits.
std::int32_t DataFile::Create(const char* path, const std::vector<Field>& fields, bool memo,
                              bool productionIndex) {
    const std::uint32_t headerLength = dbf::HeaderLength(static_cast<int>(fields.size()));
    // The 1 is the deletion byte. Fields of widths 10 and 8 give a record length of 1 + 10 + 8 =
    // 19.
    std::uint32_t recordLength = 1;
    for (const Field& f : fields) recordLength += static_cast<std::uint32_t>(f.width);

    // The zero fill pads the names with NUL. The extra byte holds the end mark: two fields give a
    // header length of 32 + 2 x 32 + 1 = 97, so the buffer has 98 bytes, with 0x0D at 96 and 0x1A
    // at 97.
    std::vector<std::uint8_t> bytes(headerLength + 1, 0);
    std::uint8_t* h = bytes.data();
    h[dbf::kVersionAt] = memo ? dbf::kVersionWithMemo : dbf::kVersionNoMemo;
    StoreDate(h + dbf::kDateAt, Today());
    Store32(h + dbf::kRecordCountAt, 0);
    Store16(h + dbf::kHeaderLengthAt, static_cast<std::uint16_t>(headerLength));
    Store16(h + dbf::kRecordLengthAt, static_cast<std::uint16_t>(recordLength));
    h[dbf::kProductionIndexAt] = productionIndex ? 1 : 0;
    h[dbf::kLanguageDriverAt] = dbf::kLanguageDriverAnsi;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::uint8_t* d = h + dbf::kHeaderSize + i * dbf::kDescriptorSize;
        const Field& f = fields[i];
        std::memcpy(d + dbf::kNameAt, f.name.data(), f.name.size());
        d[dbf::kTypeAt] = static_cast<std::uint8_t>(f.type);
        d[dbf::kWidthAt] = static_cast<std::uint8_t>(f.width);
        d[dbf::kDecimalsAt] = static_cast<std::uint8_t>(f.decimals);
        d[dbf::kIndexFlagAt] = f.indexed ? 1 : 0;
    }
    h[headerLength - 1] = dbf::kHeaderTerminator;
    h[headerLength] = dbf::kEndOfFile;

    File file;
    SystemError error;
    if (!file.Create(path, &error)) {
        return Fail(kCannotCreate, "cannot create data file", path, error.reason);
    }
    if (!file.WriteAt(0, bytes.data(), bytes.size(), &error)) {
        return Fail(kCannotWrite, "cannot write data file", path, error.reason);
    }
    if (!file.Sync(&error)) {
        return Fail(kCannotFlush, "cannot flush data file to the device", path, error.reason);
    }
    return kOk;
}

std::int32_t DataFile::Open(const char* path, bool writable) {
    path_ = path;
    writable_ = writable;
    // The object can be opened again after Abandon, which leaves these two as they were. A stale
    // appended_ would make Flush write to a table with no new records, and a stale writtenBack_
    // would delay the early writing.
    appended_ = false;
    writtenBack_ = 0;
    SystemError error;
    if (!file_.Open(path, writable, &error)) {
        return Fail(kCannotOpen, "cannot open data file", path, error.reason);
    }
    // The lock is taken before the size and header are read, so the count that Append goes on from
    // cannot be moved meanwhile by another writer that takes the lock.
    bool busy = false;
    if (writable && !file_.TryLock(&busy, &error)) {
        file_.Close();
        if (busy) {
            return Fail(kInUse, "cannot open the table for writing", path,
                        "the data file is in use by another writer");
        }
        return Fail(kCannotOpen, "cannot lock data file", path, error.reason);
    }
    std::uint64_t size = 0;
    if (!file_.Size(&size, &error)) {
        return Fail(kCannotRead, "cannot read data file", path, error.reason);
    }
    std::uint8_t h[dbf::kHeaderSize];
    // The smallest table has 32 header bytes, one 32-byte descriptor and the terminator, 65 bytes
    // in all.
    if (size < dbf::kHeaderSize + dbf::kDescriptorSize + 1) {
        return Fail(kDamagedTable, "data file is too short for a dBASE table", path);
    }
    if (!file_.ReadExactly(0, h, sizeof h, &error)) {
        return Fail(kCannotRead, "cannot read data file", path, error.reason);
    }
    version_ = h[dbf::kVersionAt];
    // The mask lets the memo versions through as well: 0x83 and 0x8B both give 3 in their low
    // three bits.
    if ((version_ & dbf::kVersionFamilyMask) != dbf::kVersionFamily && !fpt::IsFoxPro(version_)) {
        return FailFormat(
            kDamagedTable, path,
            "data file is not a dBASE III or IV, FoxPro or Visual FoxPro table (version byte "
            "0x%02X)",
            version_);
    }
    count_ = Load32(h + dbf::kRecordCountAt);
    headerLength_ = Load16(h + dbf::kHeaderLengthAt);
    recordLength_ = Load16(h + dbf::kRecordLengthAt);
    productionIndex_ = h[dbf::kProductionIndexAt] == 1;
    // The lower bound keeps the subtraction below from wrapping and leaves at least 33 bytes for
    // descriptors; the upper bound keeps the read inside the file.
    if (headerLength_ < dbf::HeaderLength(1) || headerLength_ > size) {
        return FailFormat(kDamagedTable, path, "data file header length %u disagrees with the file",
                          headerLength_);
    }

    std::vector<std::uint8_t> descriptors(headerLength_ - dbf::kHeaderSize);
    if (!file_.ReadExactly(dbf::kHeaderSize, descriptors.data(), descriptors.size(), &error)) {
        return Fail(kCannotRead, "cannot read data file", path, error.reason);
    }
    // The descriptors end with 0x0D; the header length leaves room for them and it.
    fields_.clear();
    // Field offsets count from the start of the record, where byte 0 is the deletion byte.
    std::uint32_t offset = 1;
    int flagsOffset = -1;
    int flagsWidth = 0;
    // Counts the flag bits handed out so far; they are numbered across all fields in descriptor
    // order.
    int bits = 0;
    for (std::size_t at = 0;; at += dbf::kDescriptorSize) {
        if (at >= descriptors.size()) {
            return Fail(kDamagedTable, "data file header has no end of its field list", path);
        }
        if (descriptors[at] == dbf::kHeaderTerminator) break;
        // A descriptor must leave at least one byte after it for the terminator. With 33 bytes,
        // the one at 0 passes (32 < 33), and byte 32 must then be 0x0D.
        if (at + dbf::kDescriptorSize >= descriptors.size()) {
            return Fail(kDamagedTable, "data file header has no end of its field list", path);
        }
        const std::uint8_t* d = descriptors.data() + at;
        Field f;
        std::size_t nameLength = 0;
        while (nameLength < dbf::kNameBytes && d[dbf::kNameAt + nameLength] != 0) ++nameLength;
        if (nameLength > static_cast<std::size_t>(dbf::kMaxNameLength)) {
            nameLength = dbf::kMaxNameLength;
        }
        f.name.assign(reinterpret_cast<const char*>(d + dbf::kNameAt), nameLength);
        f.type = static_cast<char>(d[dbf::kTypeAt]);
        f.width = d[dbf::kWidthAt];
        f.decimals = d[dbf::kDecimalsAt];
        f.indexed = d[dbf::kIndexFlagAt] == 1;
        f.offset = static_cast<int>(offset);
        if (f.width == 0) {
            return FailFormat(kDamagedTable, path, "data file field %u has width 0",
                              static_cast<unsigned>(fields_.size() + 1));
        }
        // Added before the null flags field is skipped, because its bytes are part of the record
        // and count in the length check after the loop.
        offset += static_cast<std::uint32_t>(f.width);
        if (fpt::IsFoxPro(version_)) {
            if (f.type == fpt::kNullFlagsType) {
                flagsOffset = f.offset;
                flagsWidth = f.width;
                continue;
            }
            const std::uint8_t flags = d[fpt::kFieldFlagsAt];
            // The length bit comes before the null bit of the same field. If the first field is a
            // nullable 'V', it takes bits 0 and 1, and the next nullable field of another type
            // takes bit 2.
            if ((f.type == 'V' || f.type == 'Q') && IsVisualFoxPro()) f.lengthBit = bits++;
            if ((flags & fpt::kFieldNullable) != 0 && IsVisualFoxPro()) f.nullBit = bits++;
            if (!FoxProStorage(&f)) {
                return FailFormat(kDamagedTable, path, "data file field %s of type %c has width %d",
                                  f.name.c_str(), f.type, f.width);
            }
        }
        fields_.push_back(std::move(f));
    }
    if (fields_.empty()) return Fail(kDamagedTable, "data file has no fields", path);
    // Without a flags field the width is 0, so a single bit in use is already too many. Nine bits
    // need a flags field of two bytes.
    if (bits > 0 && bits > flagsWidth * 8) {
        return Fail(kDamagedTable, "data file has no room for the null flags of its fields", path);
    }
    // Set after the loop because the flags field may be described after the fields that use it.
    for (Field& f : fields_) f.flagsOffset = flagsOffset;
    if (offset != recordLength_) {
        return FailFormat(kDamagedTable, path,
                          "data file record length %u disagrees with its fields (%u)",
                          recordLength_, offset);
    }
    // Computed in 64 bits, since count times record length can pass 32 bits. A longer file is
    // accepted: the end mark follows the records, and a table that was never flushed may not have
    // been cut to them.
    const std::uint64_t needed = headerLength_ + static_cast<std::uint64_t>(count_) * recordLength_;
    if (needed > size) {
        return FailFormat(kDamagedTable, path,
                          "data file record count %u disagrees with the file size", count_);
    }
    return kOk;
}

bool DataFile::FoxPro() const { return fpt::IsFoxPro(version_); }

bool DataFile::IsVisualFoxPro() const { return fpt::IsVisualFoxPro(version_); }

// How a FoxPro field keeps its value; false when its width does not suit that.
bool DataFile::FoxProStorage(Field* f) const {
    auto fixed = [f](Storage storage, int width) {
        f->storage = storage;
        return f->width == width;
    };
    switch (f->type) {
        case 'I':
            return fixed(Storage::kInteger, 4);
        case 'Y':
            return fixed(Storage::kCurrency, 8);
        case 'T':
            return fixed(Storage::kDateTime, 8);
        case 'B':
            // Outside Visual FoxPro the field keeps its letter and text storage, at whatever
            // width.
            if (!IsVisualFoxPro()) return true;
            f->type = 'F';  // a double, not dBASE's binary memo
            return fixed(Storage::kDouble, 8);
        case 'M':
        case 'G':
        case 'P':
            // Width 4 is a binary block number and width 10 is the block number in digits, which
            // stays kText; other widths are refused.
            if (f->width == 4) f->storage = Storage::kBinaryBlock;
            return f->width == 4 || f->width == 10;
        default:
            return true;
    }
}

std::int32_t DataFile::Read(std::uint32_t record, std::uint8_t* bytes) {
    return ReadRun(record, 1, bytes);
}

std::int32_t DataFile::ReadRun(std::uint32_t first, std::uint32_t count, std::uint8_t* bytes) {
    // Records count from 1, so first must not be 0, and the range is not checked against count_
    // here. With a header of 97 bytes and records of 19, record 3 starts at 97 + 2 x 19 = 135.
    const std::uint64_t at = headerLength_ + static_cast<std::uint64_t>(first - 1) * recordLength_;
    SystemError error;
    if (!file_.ReadExactly(at, bytes, static_cast<std::size_t>(count) * recordLength_, &error)) {
        return Fail(kCannotRead, "cannot read data file", path_.c_str(), error.reason);
    }
    return kOk;
}

std::int32_t DataFile::Append(const std::uint8_t* bytes, std::uint32_t* record) {
    if (!writable_) return Fail(kReadOnly, "data file is open for reading only", path_.c_str());
    // One more record would wrap the 32-bit count to 0.
    if (count_ == UINT32_MAX) return Fail(kCannotWrite, "data file is full", path_.c_str());
    SystemError error;
    // The mapping starts with the first append, and again with the first one after a Flush, which
    // stops it. Its header part covers the 8 bytes up to the end of the record count.
    if (!map_.Active()) {
        if (!map_.Start(&file_, dbf::kRecordCountAt + 4, &error)) {
            return Fail(kCannotWrite, "cannot map data file", path_.c_str(), error.reason);
        }
        StoreDate(map_.Header() + dbf::kDateAt, Today());
    }
    // The new record starts where the old end mark stood and overwrites it; the span has one more
    // byte for the new mark.
    const std::uint64_t at = headerLength_ + static_cast<std::uint64_t>(count_) * recordLength_;
    std::uint8_t* span = map_.Span(at, recordLength_ + 1, &error);
    if (!span) return Fail(kCannotWrite, "cannot write data file", path_.c_str(), error.reason);
    std::memcpy(span, bytes, recordLength_);
    span[recordLength_] = dbf::kEndOfFile;
    // The count goes up only once the whole record is in place.
    Store32(map_.Header() + dbf::kRecordCountAt, ++count_);
    appended_ = true;
    *record = count_;
    // Records well behind the end go to the device meanwhile, so that the flush at the close
    // finds little left to write. The first page, whose count changes with every record,
    // waits for the close; so do the pages the window may still map (it starts less than
    // kAppendWindow before the record), since writing a mapped page write-protects it and the
    // next store into it faults.
    if (at >= writtenBack_ + kWritebackStep + kAppendWindow) {
        const std::uint64_t from = writtenBack_ > kFirstPageEnd ? writtenBack_ : kFirstPageEnd;
        const std::uint64_t behind = at - kAppendWindow;
        // Rounded down to a whole step: if behind is 20 MiB, to is 16 MiB and the last 4 MiB wait.
        // The condition above guarantees that this moves writtenBack_ forward by at least one
        // step.
        const std::uint64_t to = behind - behind % kWritebackStep;
        file_.StartWriteback(from, to - from);
        writtenBack_ = to;
    }
    return kOk;
}

// The records (and the count the mapped header kept with them) reach the device first, and
// only then the header written here: a device that loses power in between leaves at most a
// header older than the records, which still counts only whole records.
std::int32_t DataFile::Flush() {
    // Also keeps a table opened for reading only from being written at its close.
    if (!appended_) return kOk;
    SystemError error;
    if (!map_.FlushViews(&error)) {
        return Fail(kCannotFlush, "cannot flush data file to the device", path_.c_str(),
                    error.reason);
    }
    // The mapping has to end before the file is cut: Windows refuses to shorten a mapped file, and
    // on POSIX touching a mapped page past the end faults.
    map_.Stop();
    const std::uint64_t end = headerLength_ + static_cast<std::uint64_t>(count_) * recordLength_;
    // Only the first 8 bytes are rewritten (version, date and count); the lengths, flags and
    // descriptors stay as they are on disk.
    std::uint8_t header[dbf::kRecordCountAt + 4];
    header[dbf::kVersionAt] = version_;
    StoreDate(header + dbf::kDateAt, Today());
    Store32(header + dbf::kRecordCountAt, count_);
    const std::uint8_t eof = dbf::kEndOfFile;
    // Resize drops what lies past the last record, then the end mark is written there, so the file
    // ends one byte after its records.
    if (!file_.Resize(end, &error) || !file_.WriteAt(end, &eof, 1, &error)) {
        return Fail(kCannotWrite, "cannot write data file", path_.c_str(), error.reason);
    }
    if (!file_.Sync(&error)) {
        return Fail(kCannotFlush, "cannot flush data file to the device", path_.c_str(),
                    error.reason);
    }
    if (!file_.WriteAt(0, header, sizeof header, &error)) {
        return Fail(kCannotWrite, "cannot write data file", path_.c_str(), error.reason);
    }
    if (!file_.Sync(&error)) {
        return Fail(kCannotFlush, "cannot flush data file to the device", path_.c_str(),
                    error.reason);
    }
    // Cleared only once every step has succeeded, so a later Flush or Close after a failure does
    // not return early as if nothing were left to do.
    appended_ = false;
    return kOk;
}

std::int32_t DataFile::Close() {
    std::int32_t rc = Flush();
    if (rc != kOk) return rc;
    Abandon();
    return kOk;
}

// The mapping was started on file_, so it is stopped before the file closes. The file is not cut
// to its records here.
void DataFile::Abandon() {
    map_.Stop();
    file_.Close();
}

}  // namespace quex::xbase
