// data_file.h: a dBASE data file (.dbf): its header, its fields and its records.
//
// Open reads and checks the header against itself and against the file (see dbf_format.h
// and foxpro_format.h); a file that is not a dBASE III or IV, FoxPro or Visual FoxPro table,
// or whose header disagrees with its size, fails with kDamagedTable. The fields of a FoxPro
// table are described by their nearest dBASE letters where theirs would be taken for another
// (a Visual FoxPro double 'B' is 'F'), and its null flags field is not among them. Append writes
// each record through an AppendMap and counts it in the header at once, so every record appended
// survives the death of the process; Flush sets the date, cuts the file to its records, ends it
// with 0x1A and writes the records to the device before the header that counts them.
//
// A data file opened for writing holds the writer lock (file.h) until it closes; when another
// opening holds it, Open fails with kInUse.
#ifndef QUEX_XBASE_DATA_FILE_H
#define QUEX_XBASE_DATA_FILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "append_map.h"
#include "file.h"

namespace quex::xbase {

// How a field keeps its value in a record (see foxpro_format.h for the binary ones).
enum class Storage : std::uint8_t {
    kText,         // dBASE: text, numbers as digits, memo blocks as digits
    kInteger,      // 32-bit little-endian integer
    kCurrency,     // 64-bit little-endian ten-thousandths
    kDouble,       // 8-byte little-endian double
    kDateTime,     // Julian day and milliseconds
    kBinaryBlock,  // a memo's block as a 32-bit little-endian number
};

struct Field {
    std::string name;  // at most 10 characters
    char type = 'C';   // the letter as described: 'C', 'N', 'F', 'M', 'B', 'D', 'L', 'I', ...
    int width = 1;
    int decimals = 0;
    int offset = 0;  // where the field starts in a record (the deletion byte is at 0)
    bool indexed = false;
    Storage storage = Storage::kText;
    // Visual FoxPro's null flags: where they are in the record (-1: none), and this field's
    // bits there (-1: none).
    int flagsOffset = -1;
    int nullBit = -1;
    int lengthBit = -1;
};

class DataFile {
public:
    // Writes a table with these fields and no record. memo selects version 0x8B;
    // productionIndex sets the flag that tells readers to open the .mdx.
    static std::int32_t Create(const char* path, const std::vector<Field>& fields, bool memo,
                               bool productionIndex);

    std::int32_t Open(const char* path, bool writable);
    // Reads record (from 1, at most RecordCount()) into record[0, RecordLength()).
    std::int32_t Read(std::uint32_t record, std::uint8_t* bytes);
    // Reads count records from first on into bytes (count x RecordLength()).
    std::int32_t ReadRun(std::uint32_t first, std::uint32_t count, std::uint8_t* bytes);
    // Appends a record of RecordLength() bytes; gives its number.
    std::int32_t Append(const std::uint8_t* bytes, std::uint32_t* record);
    // Makes the appended records durable (see above); nothing when none was appended.
    std::int32_t Flush();
    // Flushes and closes. On failure the table stays open, so that the close can be tried again.
    std::int32_t Close();
    void Abandon();  // closes without writing anything more

    const std::vector<Field>& fields() const { return fields_; }
    std::uint32_t RecordCount() const { return count_; }
    std::uint32_t RecordLength() const { return recordLength_; }
    std::uint8_t version() const { return version_; }
    bool FoxPro() const;  // a FoxPro or Visual FoxPro table, with an .fpt memo file
    bool ProductionIndex() const { return productionIndex_; }
    bool writable() const { return writable_; }
    const std::string& path() const { return path_; }
    File& file() { return file_; }

    // Appended records are handed to the device (File::StartWriteback) in steps of this many
    // bytes, once they are a whole step and kAppendWindow behind the end; never the first page.
    static constexpr std::uint64_t kWritebackStep = 8u << 20;

private:
    bool IsVisualFoxPro() const;
    bool FoxProStorage(Field* f) const;

    File file_;
    AppendMap map_;
    std::string path_;
    std::vector<Field> fields_;
    std::uint8_t version_ = 0;
    bool productionIndex_ = false;
    bool writable_ = false;
    bool appended_ = false;
    std::uint64_t writtenBack_ = 0;  // records before this offset were handed to the device
    std::uint32_t headerLength_ = 0;
    std::uint32_t recordLength_ = 0;
    std::uint32_t count_ = 0;
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_DATA_FILE_H
